#pragma once

// The desktop's spreadsheet program, as the report reaches it: a written workbook is handed
// to the program the desktop opens such files with. GUI thread only.

#include <functional>

#include <QString>
#include <QUrl>

namespace zel::application::report::excel {

class Application {
public:
    using Opener = std::function<bool(const QUrl&)>;

    // Opens the file in the desktop's program for its kind; false when none could be started.
    static bool Open(const QString& path);
    // Replaces how files are opened (the desktop's own way when empty); gives the previous.
    static Opener SetOpener(Opener opener);
};

}  // namespace zel::application::report::excel
