#pragma once

// The program's Qt application with the framework's set-up: the settings profile
// (organisation "TERVANE") with its ten recent files and the application look, the document
// classes and the main frame. The program's own start-up and shut-down derive from it.
// GUI thread only.

#include <QApplication>
#include <QStringList>

#include <memory>

#include "control/custom/CommandIds.h"

class QPrinter;

namespace zel::measure::main {
class MainFrame;
}

namespace zel::measure::wizard {

class Application : public QApplication {
    Q_OBJECT
public:
    // How many files the recent-file list keeps.
    static constexpr int kRecentFiles = int(control::command::kRecentFileCount);
    // The visual style's command id the profile holds when nothing was chosen.
    static constexpr int kDefaultLook = int(control::command::kCmdLookDark);

    Application(int& argc, char** argv);
    ~Application() override;

    // Start-up: true when the main frame stands and the message loop may run.
    virtual bool InitInstance();
    // Shut-down after the message loop (also after a failed start); the exit code.
    virtual int ExitInstance();
    // InitInstance, the message loop when it succeeded, then ExitInstance. The process's
    // exit code.
    int Run();

    // The main frame while it exists (null before InitInstance made it and after it went).
    main::MainFrame* MainWindow() const;

    // The command id of the visual style; the main frame sets it from the profile.
    int& ApplicationLook() { return mApplicationLook; }

    // The recent-file list, newest first, at most ten; a path opened again moves to the top.
    QStringList RecentFileList() const;
    void AddToRecentFileList(const QString& path);
    void RemoveFromRecentFileList(const QString& path);

    // The printer every print starts from: printer set-up edits it, and a print keeps what
    // its dialog chose. Made when first asked for (also without an application object).
    static QPrinter& Printer();

protected:
    // Closing the main frame first closes every document, each asking its save question;
    // a document that stays open keeps the frame open.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // SIGTERM, SIGINT or SIGHUP (the session ends, the terminal closes): the main window is
    // closed as the user closes it, so the shut-down runs and the settings are stored.
    virtual void _OnTerminateSignal();

    // The main frame the framework loads; null when it cannot be made.
    virtual main::MainFrame* CreateDocTemplateClasses();

private:
    void _WatchTerminateSignals();
    void _StoreRecentFiles(QStringList files);

    int mApplicationLook = 0;
    main::MainFrame* mMainFrame = nullptr;
};

}  // namespace zel::measure::wizard
