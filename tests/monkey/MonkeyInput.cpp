/*
 * Supplies the monkey's field texts and file paths, all drawn from one referenced mt19937_64 so a
 * seed repeats its choices when the source files are the same. The constructor copies the corpus
 * and example files into a temporary folder under "good", then MakeDamagedFiles builds damaged
 * files in "open" and creates the "save" and "read-only" folders. Index and Chance are the
 * primitives that Value, OpenPath and SavePath build on.
 */
#include "MonkeyInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Texts Value picks uniformly when it does not generate a number: plain, huge, tiny, negative,
// malformed, unit-suffixed and non-numeric input.
const char* const kValues[] = {"30.72",
                               "61.44",
                               "122.88",
                               "245.76",
                               "3",
                               "7.68",
                               "15.36",
                               "128",
                               "64",
                               "0.1",
                               "0.5",
                               "1",
                               "20",
                               "40",
                               "-3",
                               "-80",
                               "0",
                               "0.0001",
                               "1e6",
                               "1e9",
                               "1e300",
                               "-1e300",
                               "1e-300",
                               "nan",
                               "inf",
                               "-inf",
                               "abc",
                               "",
                               " ",
                               "1,5",
                               "12M",
                               "5k",
                               "2G",
                               "30.72 MHz",
                               "0x10",
                               "1e",
                               "--1",
                               "+2",
                               "99999999999999999999",
                               "-0",
                               "3.",
                               ".5",
                               "1e+308",
                               "4294967296",
                               "-2147483649",
                               "\xe2\x88\x9a"
                               "2",
                               "%s%n",
                               "12345678901234567890123456789012345678901234567890"};

// Save extensions; the empty one gives a name with no extension.
const char* const kSaveExtensions[] = {".ftr", ".png", ".svg", ".pdf", ".txt", ".config",
                                       ".jpg", ".bmp", ".csv", ".xyz", "",     ".PNG"};

} // namespace

// m_folder is taken from m_dir, which is declared before it, so the temporary folder exists by
// then.
MonkeyInput::MonkeyInput(const QString& corpus, const QString& examples, std::mt19937_64& random)
    : m_random(random), m_folder(m_dir.path()) {
    // The monkey's dialogs may create folders and save where a file was opened: it works on
    // copies, so the corpus and the project's examples are never written to.
    QDir(m_folder).mkpath("good");
    int n = 0;
    for (const QString& folder : {corpus, examples}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo original(files.next());
            // The running prefix keeps names from colliding when both folders hold a file of the
            // same name; n advances even when a copy fails.
            const QString copy = m_folder + QString("/good/%1-").arg(n++) + original.fileName();
            // Only copies that succeeded are offered as good files.
            if (QFile::copy(original.filePath(), copy)) m_goodFiles << copy;
        }
    }
    MakeDamagedFiles();
}

void MonkeyInput::MakeDamagedFiles() {
    QDir(m_folder).mkpath("open");
    QDir(m_folder).mkpath("save");
    QDir(m_folder).mkpath("read-only");
    // 0555 gives read and execute but no write permission, so saves into it are refused.
    chmod(QFile::encodeName(m_folder + "/read-only").constData(), 0555);
    const QString open = m_folder + "/open/";
    int n = 0;
    for (const QString& good : m_goodFiles) {
        QFile in(good);
        if (!in.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = in.readAll();
        // Keeps the original suffix; a file without one gives a name such as "truncated3.".
        QFile out(open + QString("truncated%1").arg(n++) + QFileInfo(good).suffix().prepend('.'));
        // Keeps Index(size + 1) leading bytes: a 10-byte file gives 0 to 10 bytes, so sometimes
        // the whole file and sometimes none.
        if (out.open(QIODevice::WriteOnly)) out.write(bytes.left(Index(int(bytes.size()) + 1)));
    }
    QByteArray binary;
    // The 4096 bytes come from the seeded generator, so they are the same for a given seed.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>(m_random()));
    for (const char* name : {"binary.ftr", "binary.txt"}) {
        QFile out(open + name);
        if (out.open(QIODevice::WriteOnly)) out.write(binary);
    }
    // Opening for writing creates the empty file; the temporary QFile closes it at once.
    QFile(open + "empty.ftr").open(QIODevice::WriteOnly);
    QFile longLine(open + "long-line.ftr");
    if (longLine.open(QIODevice::WriteOnly)) longLine.write(QByteArray(1 << 20, '7'));
    // Lists everything now in "open": the truncated, binary, empty and long-line files.
    QDirIterator damaged(open, QDir::Files);
    while (damaged.hasNext())
        m_badFiles << damaged.next();
    // Adds a folder, a path that does not exist and a path beneath a regular file.
    m_badFiles << open << m_folder + "/missing.ftr" << open + "empty.ftr/inside.ftr";
}

int MonkeyInput::Index(int count) {
    // count must be above zero; the result is the remainder of a 64-bit draw, in 0 to count - 1.
    return static_cast<int>(m_random() % static_cast<unsigned>(count));
}

bool MonkeyInput::Chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p;
}

QString MonkeyInput::Value() {
    if (Chance(0.3)) {
        const double value = std::uniform_real_distribution<double>(-100.0, 300.0)(m_random);
        // Precision 1 to 8 significant digits in 'g' format, so 123.456 at precision 2 becomes
        // "1.2e+02".
        return QString::number(value, 'g', 1 + Index(8));
    }
    return QString::fromUtf8(kValues[Index(std::size(kValues))]);
}

QString MonkeyInput::OpenPath() {
    // A good file six times in ten when there are any; otherwise a damaged or impossible path.
    if (!m_goodFiles.isEmpty() && Chance(0.6)) return m_goodFiles[Index(int(m_goodFiles.size()))];
    return m_badFiles[Index(int(m_badFiles.size()))];
}

QString MonkeyInput::SavePath() {
    // Names run from out0 to out4 so later saves can overwrite earlier ones.
    const QString name =
        QString("out%1%2").arg(Index(5)).arg(kSaveExtensions[Index(std::size(kSaveExtensions))]);
    // (Not /proc: the file dialog would read its files, some of which block for ever.)
    switch (Index(5)) {
    case 0:
        return m_folder + "/read-only/" + name;
    case 1:
        return m_folder + "/open/empty.ftr/" + name; // a folder that is a file
    default:
        return m_folder + "/save/" + name;
    }
}
