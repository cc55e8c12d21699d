#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <random>

// What the monkey types and which files it offers: good and bad numbers and text, the corpus
// files, damaged copies of them (truncated, binary, empty), a folder, missing paths, and save
// names in a temporary folder, a read-only one and a folder that is a file.
class MonkeyInput {
public:
    // corpus: the folder of real files (may be missing); examples: the project's examples.
    MonkeyInput(const QString& corpus, const QString& examples, std::mt19937_64& random);

    // A field's text: a number in range, a huge, tiny or negative one, units, text, empty, ...
    QString Value();
    // A path to open: a good file, a damaged one, a folder or a missing path.
    QString OpenPath();
    // A path to save to, with an extension that fits or not.
    QString SavePath();
    // A random index below count (count > 0).
    int Index(int count);
    // True with probability p.
    bool Chance(double p);

    const QString& Folder() const { return m_folder; }

private:
    void MakeDamagedFiles();

    std::mt19937_64& m_random;
    QTemporaryDir m_dir;
    QString m_folder;
    QStringList m_goodFiles;
    QStringList m_badFiles;
};
