#pragma once

#include <QByteArray>
#include <QImage>

#include <string>
#include <utility>
#include <vector>

// A dialog a worker window needs: the view shows it on the main thread and answers with a
// CWDialogResult message carrying the same requestId. The worker never waits for it.
struct CWDialogRequest {
    enum Kind : int {
        SaveFile = 1, // file dialog; the result carries the name and filter
        OpenFile = 2,
        Custom = 100, // kinds from here on belong to a view subclass
    };
    int requestId = 0;
    int kind = SaveFile;
    std::string caption;
    std::string defaultName;
    std::vector<std::pair<std::string, std::string>> filters; // text, pattern ("*.png")
    int selectedFilter = 0;
    std::vector<double> values; // input of a subclass's dialog
    QByteArray picture;         // a recorded QPicture (QPicture::data) for a print dialog
};

// A picture for the clipboard, put there by the view as one item holding both formats.
struct CWClipboardPicture {
    QImage bitmap;
    QByteArray svg; // image/svg+xml
};
