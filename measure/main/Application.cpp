#include "measure/main/Application.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <clocale>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

#include "control/custom/FileList.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellList.h"
#include "control/window/MessageBoxW.h"
#include "interface/ICalibrationManager.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IFileList.h"
#include "interface/ILanguage.h"
#include "interface/IMeasureSetting.h"
#include "interface/IServerConnector.h"
#include "interface/IZoomNavi.h"
#include "interface/filter/IBinarization.h"
#include "measure/d3d10/direct3d.h"
#include "measure/main/ChildFrame.h"
#include "measure/main/Document.h"
#include "measure/main/FileJob.h"
#include "measure/main/ImageView.h"
#include "measure/main/InstanceChannel.h"
#include "measure/main/MainFrame.h"
#include "measure/main/local/environment.h"
#include "tools/direct2d/wic.h"
#include "measure/main/local/factory.h"
#include "measure/wizard/About.h"
#include "tools/direct2d/factory.h"

namespace zel::measure::main {

namespace {

// Views being set up by an open, not yet among the frame's documents (GUI thread).
int gSettingUp = 0;

// One turn of the GUI thread's event loop between two steps of a long piece of its work:
// paints, timers and the workers' queued calls are served; user input waits for the end of
// the work (it is not lost), as it does while a picture is decoded.
void NextTurn() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

IEnvironment* Environment() { return IEnvironment::Instance(); }

void Log(const wchar_t* text)
{
    if (IEnvironment* environment = Environment())
        environment->Log(text);
}

// The text of a message key in the user's language, its %1, %2, ... filled in order.
QString Text(const wchar_t* key, const QStringList& arguments = {})
{
    QString text = control::Lookup(key);
    for (const QString& argument : arguments)
        text = text.arg(argument);
    return text;
}

// The open pictures share the memory the reader's limit is made from.
static_assert(Application::kMaxDocuments == tools::direct2d::wic::kOpenPictures);

// What the refusal of a picture too large to open tells: its width and height, the MB its
// pixels would take and the MB one picture may take.
QStringList TooLargeArguments(const QSize& size)
{
    constexpr int64_t kMB = int64_t(1) << 20;
    const int64_t needed = int64_t(size.width()) * size.height() * 4;
    return {QString::number(size.width()), QString::number(size.height()),
            QString::number((needed + kMB - 1) / kMB), QString::number(tools::direct2d::wic::MaxBytes() / kMB)};
}

}  // namespace

Application::Application(int& argc, char** argv) : wizard::Application(argc, argv) {}

Application::~Application() = default;

QString Application::_InstanceFolder() const { return InstanceChannel::Folder(); }

QStringList Application::_Arguments() const { return QCoreApplication::arguments().mid(1); }

bool Application::InitInstance()
{
    // One instance at a time. The lock is taken before anything touches the document folder,
    // so a second start never changes the running instance's log or settings. A lock left by
    // a process that died is taken over; a running instance's lock is never stale by age.
    const QString folder = _InstanceFolder();
    const QString lockPath = InstanceChannel::LockPath(folder);
    QString lockFailure;
    QString lockNote;
    if (folder.isEmpty()) {
        lockFailure = QStringLiteral("Application has no folder of the user's own for the single-instance lock");
        qWarning("%s", qPrintable(lockFailure));
    } else {
        // Only the user's own lock stands for an instance of the user's.
        if (InstanceChannel::Look(lockPath, false) == InstanceChannel::eFound::Foreign) {
            ::unlink(QFile::encodeName(lockPath).constData());
            lockNote = QStringLiteral("Application removed a single-instance lock that was not the user's: %1").arg(lockPath);
        }
        mMutex = std::make_unique<QLockFile>(lockPath);
        mMutex->setStaleLockTime(0);
        if (mMutex->tryLock(0)) {
            mOwnsInstance = true;
        } else if (mMutex->error() == QLockFile::LockFailedError) {
            mMutex.reset();
            // The running instance opens the files named here and comes to the front.
            if (!_HandOver()) {
                std::fprintf(stderr, "Measure: the running program did not take the files named here\n");
                mExitCode = 1;
            }
            return false;
        } else {
            lockFailure = QStringLiteral("Application cannot take the single-instance lock %1 (error %2)")
                              .arg(lockPath)
                              .arg(int(mMutex->error()));
            qWarning("%s", qPrintable(lockFailure));
            mMutex.reset();
        }
    }

    std::setlocale(LC_ALL, "");
    _StartServices();
    for (const QString& line : {lockNote, lockFailure})
        if (!line.isEmpty())
            Log(line.toStdWString().c_str());
    Log(L"Application InitInstance");
    if (!wizard::Application::InitInstance())
        return false;
    _ConnectFileLists();
    _ListenForSecondStarts();
    _OpenCommandLine();
    // Whether the views may draw with OpenGL is found by making a context of the driver's (a
    // third of a second for a software driver, on the GUI thread). It is asked as the event
    // loop first turns, with the window up, so that the first picture's open does not wait
    // for it. So are the native windows that a view's OpenGL window needs of the document
    // area and the frame around it (Qt makes every parent of a native window native, and
    // their siblings): made by the first open, they were a round trip to the X server each
    // while its picture's window showed.
    QTimer::singleShot(0, this, [this] {
        if (!zel::d3d10::direct3d::Available())
            return;
        if (MainFrame* frame = MainWindow(); frame && frame->MdiArea())
            frame->MdiArea()->viewport()->setAttribute(Qt::WA_NativeWindow);
    });
    return true;
}

bool Application::_HandOver()
{
    QStringList arguments = _Arguments();
    if (arguments.isEmpty())
        arguments.append(QString());
    const QString socket = InstanceChannel::SocketPath(_InstanceFolder());
    const QString here = QDir::currentPath();
    // One message for each file; the first waits for a running instance that is still
    // starting, the others find it listening (where the first found none, so would they).
    for (const QString& argument : arguments)
        if (!InstanceChannel::Send(socket, InstanceChannel::Message(argument, here)))
            return false;
    return true;
}

void Application::_ListenForSecondStarts()
{
    // Only the instance that holds the lock listens: without it, another one may be running.
    if (mOwnsInstance) {
        mChannel = std::make_unique<InstanceChannel>();
        connect(mChannel.get(), &InstanceChannel::Received, this, &Application::OpenFromSecondStart);
        const QString socket = InstanceChannel::SocketPath(_InstanceFolder());
        if (mChannel->Listen(socket))
            return;
        Log(QStringLiteral("Application cannot listen for second starts at %1").arg(socket).toStdWString().c_str());
        mChannel.reset();
    }
    // A file opened from elsewhere (the desktop's Open with, a second start) would go
    // nowhere; the user is told once the window stands.
    QTimer::singleShot(0, this, [this] { _Message(L"APPLICATION_MSG_NO_HAND_OVER"); });
}

void Application::_OpenCommandLine()
{
    // The files the program was started with open as handed-over ones do, with the usual
    // refusals.
    const QString here = QDir::currentPath();
    for (const QString& argument : _Arguments()) {
        const QString path = InstanceChannel::AbsolutePath(argument, here);
        if (!path.isEmpty() && mHanded.size() < kMaxHanded)
            mHanded.append(path);
    }
    _ScheduleHanded();
}

void Application::_ScheduleHanded()
{
    // A burst of handed-over files (a selection opened with the program, or a flood) is
    // gathered before the first opens, so that its refusals are told together.
    if (mOpeningHanded || mHanded.isEmpty())
        return;
    if (!mGather) {
        mGather = new QTimer(this);
        mGather->setSingleShot(true);
        connect(mGather, &QTimer::timeout, this, &Application::_OpenHanded);
    }
    // Until the burst pauses, but not for ever.
    if (!mGather->isActive())
        mGathering.start();
    if (mGathering.elapsed() < kGatherLongest)
        mGather->start(kGatherHanded);
}

void Application::OpenFromSecondStart(const QString& path)
{
    MainFrame* frame = MainWindow();
    if (!frame)
        return;
    frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    frame->show();
    frame->raise();
    frame->activateWindow();
    if (path.isEmpty())
        return;
    if (mHanded.size() >= kMaxHanded) {
        ++mDropped;
        return;
    }
    mHanded.append(path);
    // Files that come while others open (an open turns the event loop) wait for their turn.
    _ScheduleHanded();
}

void Application::_OpenHanded()
{
    if (mOpeningHanded)
        return;
    mOpeningHanded = true;
    std::vector<std::pair<QString, Refusal>> refused;
    while (!mHanded.isEmpty()) {
        const QString path = mHanded.takeFirst();
        MainFrame* frame = MainWindow();
        if (!frame)
            break;
        Refusal refusal;
        // A dialog that holds the interface locked keeps it to its picture.
        if (frame->IsLocked())
            refusal.key = L"APPLICATION_MSG_LOCKED_OPEN";
        else
            _Open(path, refusal);
        if (refusal)
            refused.emplace_back(path, std::move(refusal));
    }
    // Those that came while too many waited are counted with the refused.
    const size_t dropped = std::exchange(mDropped, 0);
    // One refusal is told as when the user opened the file here; more in one message, not
    // one box over the other.
    if (refused.size() == 1 && !dropped) {
        _Message(refused.front().second.key, refused.front().second.arguments, {});
    } else if (!refused.empty() || dropped) {
        QStringList lines;
        const size_t named = std::min(refused.size(), size_t(kMaxNamed));
        for (size_t i = 0; i < named; ++i)
            lines << refused[i].first + QStringLiteral(": ") + Text(refused[i].second.key, refused[i].second.arguments);
        if (const size_t more = refused.size() - named + dropped)
            lines << Text(L"APPLICATION_MSG_AND_MORE").arg(more);
        _Message(L"APPLICATION_MSG_NOT_OPENED", {}, lines.join(u'\n'));
    }
    mOpeningHanded = false;
    // Files handed over while the others opened or the message was up.
    _ScheduleHanded();
}

void Application::_ConnectFileLists()
{
    // Dropped files and a double-click on a picture in either list of the file window open it
    // here.
    MainFrame* frame = MainWindow();
    if (!frame)
        return;
    auto open = [this](const QString& path) { OpenDocumentFile(path); };
    // Files dropped on the frame outside its bars and panes.
    connect(frame, &MainFrame::OpenFile, this, open);
    IFileList* window = frame->FileList();
    if (!window)
        return;
    connect(&window->ListCtrl(), &control::custom::FileList::OpenDocument, this, open);
    connect(&window->ShellList(), &control::custom::ShellList::OpenDocument, this, open);
}

void Application::_StartServices()
{
    // Registers the IFactory singleton.
    _CreateFactory();
    if (auto* drawing = new (std::nothrow) tools::direct2d::factory())
        drawing->Initialize(tools::direct2d::factory::multi_threaded);
    if (IEnvironment* environment = _CreateEnvironment())
        environment->Initialize();
    mServicesStarted = true;

    IFactory* factory = IFactory::Instance();
    Log(L"Calibration Initilize");
    mCalibrationManager = factory ? factory->CreateCalibrationManager() : nullptr;
    if (mCalibrationManager)
        mCalibrationManager->Initialize();

    Log(L"MeasureSetting Initilize");
    mMeasureSetting = factory ? factory->CreateMeasureSetting() : nullptr;
    if (mMeasureSetting)
        mMeasureSetting->Initialize();

    Log(L"Binarization Initilize");
    IBinarization::Initialize();

    Log(L"ServerConnecter Initilize");
    mServerConnector = factory ? factory->CreateServerConnector() : nullptr;
    if (mServerConnector)
        mServerConnector->Initialize();
}

int Application::ExitInstance()
{
    // A picture still being decoded for an open that was cancelled is waited for: its worker
    // must not outlive what it runs in.
    FileJob::EndAll();
    // The frame, its panes and dialogs write their settings into local.xml as they go; the
    // environment's end below is what stores the file.
    int code = wizard::Application::ExitInstance();
    if (mServicesStarted)
        _EndServices();
    // No second start is taken once the frame is gone.
    mChannel.reset();
    if (mMutex) {
        mMutex->unlock();
        mMutex.reset();
    }
    mOwnsInstance = false;
    return mExitCode ? mExitCode : code;
}

void Application::_EndServices()
{
    mServicesStarted = false;
    Log(L"Application ExitInstance");
    // Each service is deleted right after it ends, while the environment and the factory it
    // may still use stand.
    Log(L"ServerConnector terminate");
    if (mServerConnector)
        mServerConnector->Terminate();
    mServerConnector.Release();

    Log(L"Binarization terminate");
    IBinarization::Terminate();

    Log(L"MeasureSetting terminate");
    if (mMeasureSetting)
        mMeasureSetting->Terminate();
    mMeasureSetting.Release();

    Log(L"Calibration terminate");
    if (mCalibrationManager)
        mCalibrationManager->Terminate();
    mCalibrationManager.Release();

    Log(L"Environment terminate");
    if (IEnvironment* environment = Environment()) {
        // Said while the language stands (the environment's end takes it): the settings of
        // this run are lost, and a log line alone would leave the user believing them kept.
        if (!environment->SaveSettings())
            _Message(L"設定を保存できません");
        // Tries once more, and logs, when the save above failed.
        environment->Terminate();
    }
    tools::direct2d::factory::Terminate();
    if (IFactory* factory = IFactory::Instance())
        factory->Terminate();
}

IFactory* Application::_CreateFactory() { return new (std::nothrow) local::factory(); }
IEnvironment* Application::_CreateEnvironment() { return new (std::nothrow) local::environment(); }

void Application::_Message(const wchar_t* key, const QStringList& arguments, const QString& detail)
{
    QString text = Text(key, arguments);
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    control::window::MessageBoxW(text.toStdWString().c_str(), control::window::MB_OK);
}

// ---- IApplication

ICalibrationManager* Application::CalibrationManager() { return mCalibrationManager.Get(); }
IServerConnector* Application::ServerConnector() { return mServerConnector.Get(); }
IMeasureSetting* Application::MeasureSetting() { return mMeasureSetting.Get(); }

QWidget* Application::ActiveView()
{
    MainFrame* frame = MainWindow();
    return frame ? frame->ActiveView() : nullptr;
}

ICameraView* Application::ActiveCameraView()
{
    auto* view = qobject_cast<ImageView*>(ActiveView());
    return view ? view->CameraView() : nullptr;
}

void Application::Image(tools::direct2d::wic picture)
{
    if (auto* view = qobject_cast<ImageView*>(ActiveView()))
        view->Image(picture);
}

tools::direct2d::wic Application::Image()
{
    ICameraView* camera = ActiveCameraView();
    return camera ? camera->Image().Clone() : tools::direct2d::wic();
}

tools::direct2d::wic Application::ReportImage()
{
    ICameraView* camera = ActiveCameraView();
    IEnvironment* environment = Environment();
    tools::direct2d::wic picture;
    if (!camera || !environment)
        return picture;
    tools::string path = environment->TempFolder() + L"excel.bmp";
    if (!camera->SaveImage(1, path.Safe(), tools::direct2d::sizef{0, 0}))
        return picture;
    try {
        picture.Load(path.Safe());
    } catch (const std::exception&) {
        return tools::direct2d::wic();
    }
    return picture;
}

void Application::Lock(bool on)
{
    if (MainFrame* frame = MainWindow())
        frame->Lock(on ? frame->ActiveView() : nullptr);
}

ICameraView* Application::CameraView(Document* document) { return document ? document->CameraView() : nullptr; }

void Application::LockFrame(bool on)
{
    if (MainFrame* frame = MainWindow())
        frame->LockFrame(on);
}

void Application::ShowProperties(bool show)
{
    if (MainFrame* frame = MainWindow())
        frame->ShowProperties(show);
}

void Application::UpdateRibbon()
{
    if (MainFrame* frame = MainWindow())
        frame->UpdateRibbon();
}

void Application::UpdateRibbonProperty()
{
    // The active view's overlay controls and the panels of its selection.
    if (auto* view = qobject_cast<ImageView*>(ActiveView()))
        view->UpdateRibbonProperty();
}

void Application::UpdateManualCountGroup()
{
    if (MainFrame* frame = MainWindow())
        frame->UpdateManualCountGroup();
}

void Application::UpdateZoomNavi()
{
    MainFrame* frame = MainWindow();
    if (IZoomNavi* navigator = frame ? frame->ZoomNavi() : nullptr)
        navigator->Update();
}

IOutputList* Application::MeasureList()
{
    MainFrame* frame = MainWindow();
    return frame ? frame->MeasureList() : nullptr;
}

IOutputList* Application::StatisticsList()
{
    MainFrame* frame = MainWindow();
    return frame ? frame->StatisticsList() : nullptr;
}

IProperties* Application::Properties()
{
    MainFrame* frame = MainWindow();
    return frame ? frame->Properties() : nullptr;
}

void Application::ResetMode()
{
    if (MainFrame* frame = MainWindow())
        frame->SelectShapePanel(0);
    ImageView::LastShapeCommand(0);
}

QDialog* Application::ChangeMode(IShape::eType type)
{
    MainFrame* frame = MainWindow();
    return frame ? frame->ChangeMode(type) : nullptr;
}

QDialog* Application::CurrentDialog()
{
    MainFrame* frame = MainWindow();
    return frame ? frame->CurrentDialog() : nullptr;
}

// ---- documents

bool Application::IsImageFileName(const QString& path)
{
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = path.mid(dot + 1);
    for (const char* known : {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff"})
        if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 Application::FileSize64(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return 0;
    return info.size();
}

QSize Application::DeclaredSize(const QString& path)
{
    // Some decoders read a damaged file to its end looking for the size (a JPEG without its
    // frame header): the header is read from a bounded copy of the file's beginning.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    QByteArray head = file.read(kProbeBytes);
    QBuffer buffer(&head);
    if (!buffer.open(QIODevice::ReadOnly))
        return QSize();
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    return reader.size();
}

namespace {

// What an open's worker decoded.
struct Decoded {
    IImageFile file;
    tools::direct2d::wic overview;
    qint64 key = 0;  // of the pixels the overview was made from
};

// The refusal of a path that is no picture file to open, or null.
const wchar_t* FileRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return L"ファイルが存在しません。";
    if (!Application::IsImageFileName(path))
        return L"画像ファイルではありません";
    if (Application::FileSize64(path) <= 0)
        return L"ファイルが壊れています";
    return nullptr;
}

// Another open may have ended while this one read its file, or be setting up its view.
bool Full(MainFrame& frame)
{
    return frame.Documents().size() + size_t(gSettingUp) >= size_t(Application::kMaxDocuments);
}

// The picture's declared size, read on a worker; nothing when the user cancelled.
std::optional<QSize> Probe(const QString& file)
{
    auto declared = std::make_shared<QSize>();
    const auto probe = [declared, file](const std::atomic<bool>&) { *declared = Application::DeclaredSize(file); };
    if (FileJob::Run(L"画像を開いています", FileJob::eCancel::Drop, probe) == FileJob::eEnd::Cancelled)
        return std::nullopt;
    return *declared;
}

// The picture decoded on a worker: a large picture takes a second or more, in which the
// window goes on drawing and answering. The navigator's reduced copy of `overview` pixels is
// made there too, from pixels no other thread sees yet. Null when the user cancelled; what
// the worker decodes after all goes with its job.
std::shared_ptr<Decoded> Decode(const QString& file, QSize declared, QSize overview)
{
    auto decoded = std::make_shared<Decoded>();
    const auto decode = [decoded, overview, declared, name = file.toStdWString()](const std::atomic<bool>&) {
        decoded->file.Load(name.c_str());
        const tools::direct2d::wic& picture = decoded->file.Image();
        if (overview.isEmpty() || picture.IsEmpty() || QSize(picture.Width(), picture.Height()) != declared)
            return;
        try {
            decoded->overview = picture.Overview(overview.width(), overview.height());
            decoded->key = picture.Image()->cacheKey();
        } catch (const std::exception&) {
            decoded->overview.Release();  // the navigator makes its own
        }
    };
    if (FileJob::Run(L"画像を開いています", FileJob::eCancel::Drop, decode) == FileJob::eEnd::Cancelled)
        return nullptr;
    return decoded;
}

// The decoded picture's document, view and frame. The view is set up in steps, each on a
// turn of the event loop of its own, so that the GUI thread goes on serving its paints and
// timers after the decode too: first the view and its scene, calibration and controller;
// then its frame, shown whole in one step (the lists, the maximised frame, its activation);
// last what nothing on screen waits for. The frame is closed under none of them, and user
// input waits for the end. Null, with the refusal when there is one, when it fails.
Document* Show(MainFrame& frame, const QString& file, std::shared_ptr<Decoded> decoded, QSize declared,
               IZoomNavi* navigator, const wchar_t*& refusal)
{
    const FileJob::Hold settingUp;
    const QPointer<MainFrame> owner(&frame);
    ++gSettingUp;
    auto* document = new Document(file);
    auto* view = new ImageView(document);
    document->SetView(view);
    // The overlays are placed once the view has the size of its shown frame.
    view->Camera().HoldDeferredSetup();
    const bool loaded = view->Load(decoded->file);
    if (loaded && navigator && frame.ZoomNavi() == navigator && !decoded->overview.IsEmpty())
        navigator->Overview(decoded->overview, decoded->key, declared);
    decoded.reset();
    if (loaded)
        NextTurn();
    --gSettingUp;
    if (!loaded || !owner) {
        delete view;
        delete document;
        if (!loaded)
            refusal = L"ファイルが壊れています";
        return nullptr;
    }
    auto* child = new ChildFrame(document, view, &frame);
    // A picture's window is shown maximized, as a tab; the area gives it its normal size too,
    // which the window goes back to behind the next picture's. At the small default size its
    // view would go through a size change that pushes the overlays into a corner of a tiny
    // picture, and they would come back piled on one another in the middle.
    child->resize(frame.MdiArea()->viewport()->size());
    frame.MdiArea()->addSubWindow(child);
    document->OnDocumentEvent(Document::eAfterOpenDocument, &frame);
    child->showMaximized();
    frame.MdiArea()->setActiveSubWindow(child);
    // Nothing closes the frame while the set-up holds the job; the pointers only make sure.
    const QPointer<Document> opened(document);
    const QPointer<ImageView> shown(view);
    NextTurn();
    if (shown)
        shown->Camera().ReleaseDeferredSetup();
    return opened.data();
}

}  // namespace

Document* Application::OpenDocumentFile(const QString& path)
{
    Refusal refusal;
    Document* document = _Open(path, refusal);
    if (refusal)
        _Message(refusal.key, refusal.arguments, {});
    return document;
}

Document* Application::_Open(const QString& path, Refusal& refusal)
{
    refusal.key = FileRefusal(path);
    MainFrame* frame = MainWindow();
    if (refusal || !frame || !frame->MdiArea())
        return nullptr;
    if (Full(*frame)) {
        refusal.key = L"これ以上開けません";
        return nullptr;
    }
    const QString file = QFileInfo(path).absoluteFilePath();
    const QPointer<MainFrame> owner(frame);

    const std::optional<QSize> declared = Probe(file);
    if (!declared || !owner)
        return nullptr;
    // A picture whose pixels would not fit is told as such, with its size, not as a damaged
    // file.
    if (declared->isValid() && !tools::direct2d::wic::Fits(declared->width(), declared->height())) {
        refusal = {L"画像が大きすぎます", TooLargeArguments(*declared)};
        return nullptr;
    }

    IZoomNavi* navigator = frame->ZoomNavi();
    const QSize overview = navigator && declared->isValid() ? navigator->OverviewSize(*declared) : QSize();
    std::shared_ptr<Decoded> decoded = Decode(file, *declared, overview);
    if (!decoded || !owner)
        return nullptr;
    if (decoded->file.Image().IsEmpty()) {
        refusal.key = L"ファイルが壊れています";
        return nullptr;
    }
    if (Full(*frame)) {
        refusal.key = L"これ以上開けません";
        return nullptr;
    }

    Document* document = Show(*frame, file, std::move(decoded), *declared, navigator, refusal.key);
    if (document)
        AddToRecentFileList(file);
    return document;
}

bool Application::OnCommand(unsigned id)
{
    switch (id) {
    case kFileOpen:
        OnFileOpen();
        return true;
    case kAppAbout:
        OnAppAbout();
        return true;
    case kHelpManual:
        OnHelpManual();
        return true;
    case kFilePrintSetup:
        OnFilePrintSetup();
        return true;
    default:
        if (id >= kRecentFile && id < kRecentFile + unsigned(kRecentFiles)) {
            OpenRecentFile(int(id - kRecentFile));
            return true;
        }
        return false;
    }
}

bool Application::OnUpdateCommand(unsigned id, control::custom::CommandState& state)
{
    if (id >= kRecentFile && id < kRecentFile + unsigned(kRecentFiles)) {
        state.enabled = int(id - kRecentFile) < RecentFileList().size();
        return true;
    }
    return id == kFileOpen || id == kAppAbout || id == kHelpManual || id == kFilePrintSetup;
}

Document* Application::OpenRecentFile(int index)
{
    const QStringList files = RecentFileList();
    if (index < 0 || index >= files.size())
        return nullptr;
    const QString path = files[index];
    Document* document = OpenDocumentFile(path);
    if (!document && !QFileInfo(path).isFile())
        RemoveFromRecentFileList(path);
    return document;
}

QString Application::OpenFilter()
{
    // Every picture the program opens first, then one kind at a time, then anything.
    const auto filter = [](const wchar_t* key, const char* patterns) {
        return control::Lookup(key) + QStringLiteral(" (") + QString::fromLatin1(patterns) + u')';
    };
    return QStringList{filter(L"画像ファイル (開く)", "*.jpg *.jpeg *.bmp *.tif *.tiff *.png *.gif"),
                       filter(L"JPEG画像", "*.jpg *.jpeg"),
                       filter(L"ビットマップ画像", "*.bmp"),
                       filter(L"TIFF画像", "*.tif *.tiff"),
                       filter(L"PNG画像", "*.png"),
                       filter(L"GIF画像", "*.gif"),
                       filter(L"すべてのファイル", "*")}
        .join(QStringLiteral(";;"));
}

void Application::OnFileOpen()
{
    QString path = QFileDialog::getOpenFileName(nullptr, QString(), QString(), OpenFilter());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void Application::OnAppAbout()
{
    wizard::About about(MainWindow());
    about.exec();
}

void Application::OnFilePrintSetup()
{
    QPrinter& printer = Printer();
    // The desktop's page set-up serves only its own printers, not the PDF writer Qt falls
    // back to when none is installed.
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        _Message(L"プリンターがありません。");
        return;
    }
    QPageSetupDialog dialog(&printer, MainWindow());
    dialog.exec();
}

QString Application::_ManualPath() const
{
    const IEnvironment* environment = IEnvironment::Instance();
    if (!environment)
        return QString();
    const ILanguage* language = environment->Language();
    const wchar_t* name = language && language->SelectLanguage() == 0 ? L"vistrel_jp.pdf" : L"vistrel_en.pdf";
    return control::ToQString(environment->ModuleFolder() + L"manual/" + name);
}

bool Application::_OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void Application::OnHelpManual()
{
    const QString path = _ManualPath();
    // A missing manual or a desktop without a PDF viewer is said, not passed over.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !_OpenUrl(QUrl::fromLocalFile(path)))
        _Message(L"マニュアルを開けません。");
}

}  // namespace zel::measure::main
