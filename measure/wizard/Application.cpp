#include "measure/wizard/Application.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QSettings>

#include <QSocketNotifier>

#include <csignal>
#include <new>

#include <sys/socket.h>
#include <unistd.h>

#include "measure/main/FileJob.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::wizard {

namespace {

// The profile of the program under its organisation: ~/.config/TERVANE/Measure.conf.
QSettings Profile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TERVANE"),
                     QStringLiteral("Measure"));
}

const QString kRecentGroup = QStringLiteral("Recent File List");

// The write end of the pair on which the signal handler reports; the GUI thread reads the
// other end. Only async-signal-safe calls are made in the handler.
int gSignalPair[2] = {-1, -1};

extern "C" void OnSignal(int number)
{
    char byte = char(number);
    [[maybe_unused]] ssize_t written = ::write(gSignalPair[1], &byte, 1);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("TERVANE"));
    setApplicationName(QStringLiteral("Measure"));
    setDesktopFileName(QStringLiteral("measure"));
    _WatchTerminateSignals();
}

void Application::_WatchTerminateSignals()
{
    if (gSignalPair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPair) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPair[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(gSignalPair[0], &byte, 1) == 1)
            _OnTerminateSignal();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

void Application::_OnTerminateSignal()
{
    if (mMainFrame)
        mMainFrame->close();
    else
        quit();
}

Application::~Application() { delete mMainFrame; }

bool Application::InitInstance()
{
    main::MainFrame* frame = CreateDocTemplateClasses();
    if (!frame)
        return false;
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    mMainFrame = frame;
    frame->installEventFilter(this);
    frame->show();
    return true;
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || watched != mMainFrame || !mMainFrame->MdiArea())
        return QApplication::eventFilter(watched, event);
    // While a picture is opened or saved the program is not closed under it: the close comes
    // again once that is done, so a save always ends whole.
    if (main::FileJob::Busy()) {
        main::FileJob::WhenIdle([frame = QPointer<QWidget>(mMainFrame)] {
            if (frame)
                frame->close();
        });
        event->ignore();
        return true;
    }
    // Each picture is closed in turn, and the first that stays open (Cancel at its save
    // question, or a save that did not happen) ends the quit: the pictures after it are not
    // asked about, and the program goes on.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* child : mMainFrame->MdiArea()->subWindowList())
        children << child;
    for (const QPointer<QMdiSubWindow>& child : children) {
        if (child && child->isVisible() && !child->close()) {
            event->ignore();
            return true;
        }
    }
    return QApplication::eventFilter(watched, event);
}

int Application::ExitInstance()
{
    delete mMainFrame;
    mMainFrame = nullptr;
    return 0;
}

int Application::Run()
{
    int code = InitInstance() ? exec() : 0;
    int exit = ExitInstance();
    return code ? code : exit;
}

main::MainFrame* Application::MainWindow() const { return mMainFrame; }

main::MainFrame* Application::CreateDocTemplateClasses() { return new (std::nothrow) main::MainFrame(); }

QStringList Application::RecentFileList() const
{
    QSettings profile = Profile();
    profile.beginGroup(kRecentGroup);
    QStringList files;
    for (int i = 1; i <= kRecentFiles; ++i) {
        QString file = profile.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

void Application::AddToRecentFileList(const QString& path)
{
    QStringList files = RecentFileList();
    files.removeAll(path);
    files.prepend(path);
    _StoreRecentFiles(files);
}

QPrinter& Application::Printer()
{
    // Lives to the end of the process, as the settings a user chose for printing do.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

void Application::RemoveFromRecentFileList(const QString& path)
{
    QStringList files = RecentFileList();
    if (files.removeAll(path) > 0)
        _StoreRecentFiles(files);
}

void Application::_StoreRecentFiles(QStringList files)
{
    while (files.size() > kRecentFiles)
        files.removeLast();
    QSettings profile = Profile();
    profile.beginGroup(kRecentGroup);
    profile.remove(QString());
    for (int i = 0; i < files.size(); ++i)
        profile.setValue(QStringLiteral("File%1").arg(i + 1), files[i]);
}

}  // namespace zel::measure::wizard
