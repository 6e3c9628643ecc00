#pragma once

// The program's application object: it brings the family's services up in their order
// (single-instance lock, locale, object factory, drawing factory, environment, calibration
// manager, measure setting, default binarisation, server connector), sets up the framework
// and the main frame, offers the libraries the IApplication services, opens images as
// documents, and ends everything in the reverse order.
//
// One object per process, made by main() on its stack; constructing it registers it as the
// IApplication singleton. GUI thread only.

#include <QElapsedTimer>
#include <QLockFile>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "interface/IApplication.h"
#include "interface/container/sptr.h"
#include "measure/wizard/Application.h"

class QTimer;
class QUrl;

namespace zel {
class IEnvironment;
class IFactory;
}  // namespace zel

namespace zel::measure::main {

class Document;
class InstanceChannel;

class Application : public wizard::Application, public IApplication, public control::custom::CommandTarget {
    Q_OBJECT
public:
    // How many images may be open at a time.
    static constexpr int kMaxDocuments = 4;

    Application(int& argc, char** argv);
    ~Application() override;

    // The start-up; false ends the program (a second instance ends here, once it handed its
    // command line to the running one). The files named on the command line open once the
    // window stands, as handed-over files do.
    bool InitInstance() override;
    // The shut-down of what InitInstance brought up, in the reverse order.
    int ExitInstance() override;

    // The object lives on main()'s stack and ends when main returns: the singleton's
    // Terminate must not delete it.
    void Terminate() override {}

    // IApplication
    ICalibrationManager* CalibrationManager() override;
    IServerConnector* ServerConnector() override;
    IMeasureSetting* MeasureSetting() override;
    QWidget* ActiveView() override;
    ICameraView* ActiveCameraView() override;
    void Image(tools::direct2d::wic picture) override;
    tools::direct2d::wic Image() override;
    tools::direct2d::wic ReportImage() override;
    void Lock(bool on) override;
    ICameraView* CameraView(Document* document) override;
    void LockFrame(bool on) override;
    void ShowProperties(bool show) override;
    void UpdateRibbon() override;
    void UpdateRibbonProperty() override;
    void UpdateManualCountGroup() override;
    void UpdateZoomNavi() override;
    IOutputList* MeasureList() override;
    IOutputList* StatisticsList() override;
    IProperties* Properties() override;
    void ResetMode() override;
    QDialog* ChangeMode(IShape::eType type) override;
    QDialog* CurrentDialog() override;

    // Every road that opens an image ends here (File Open, dropped files, the file and shell
    // lists, the recent files). Refuses, with a message, a missing path or a folder, a name
    // without an image extension, an empty file, a fifth image and a picture that cannot be
    // read; null then. Otherwise the new document, shown in its own frame. Every read of the
    // picture's bytes, its size included, runs on a worker while the window goes on
    // (FileJob); an open the user cancels in its progress window gives null and leaves
    // nothing open.
    Q_INVOKABLE zel::measure::main::Document* OpenDocumentFile(const QString& path);
    // The most a picture's header is read for its size before it is decoded.
    static constexpr qint64 kProbeBytes = qint64(4) << 20;
    // The size a picture's header gives, read from its first kProbeBytes bytes at most;
    // invalid when they do not tell. It reads the file: not on the GUI thread.
    static QSize DeclaredSize(const QString& path);
    // True when the text after the last "." is bmp, jpg, jpeg, png, gif, tif or tiff, in any case.
    static bool IsImageFileName(const QString& path);
    // The size of a file; 0 for a missing path or a folder.
    static qint64 FileSize64(const QString& path);

    // The recent file at a place of the list (0 the newest), opened as File Open opens a
    // file; one that no longer exists is refused with the usual message and leaves the list.
    Document* OpenRecentFile(int index);

    // The application's commands: File Open, About and the manual.
    void OnFileOpen();
    void OnAppAbout();
    void OnHelpManual();
    // Printer set-up: the desktop's page set-up dialog on the printer every print starts from;
    // without a printer installed that is said instead.
    void OnFilePrintSetup();
    // The last stop of the frame's command routing (view, frame, application).
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, control::custom::CommandState& state) override;
    // The Open dialog's filters: every picture the program opens, each kind, all files.
    static QString OpenFilter();
    static constexpr unsigned kFileOpen = control::command::kCmdFileOpen;
    static constexpr unsigned kAppAbout = control::command::kCmdAbout;
    static constexpr unsigned kHelpManual = control::command::kCmdHelpManual;
    static constexpr unsigned kFilePrintSetup = control::command::kCmdFilePrintSetup;
    // The recent files, newest first: kRecentFile + 0 to kRecentFile + 9.
    static constexpr unsigned kRecentFile = control::command::kCmdRecentFile;

    // True when this process holds the single-instance lock.
    bool OwnsInstance() const { return mOwnsInstance; }
    // What a second start asked for: the frame comes to the front, then the path (when there
    // is one) opens as one the user opened here, with the same refusals. Files handed over
    // in a burst open one after the other; when more than one is refused, one message names
    // them all.
    void OpenFromSecondStart(const QString& path);
    // The most handed-over files that wait for their turn; more are dropped.
    static constexpr int kMaxHanded = 64;
    // The most refused files one message names; the others are counted.
    static constexpr int kMaxNamed = 10;
    // Handed-over files are gathered before they open until none came for kGatherHanded
    // milliseconds, or for kGatherLongest at most.
    static constexpr int kGatherHanded = 200;
    static constexpr int kGatherLongest = 2000;

protected:
    // The services this process makes; a test makes its own.
    virtual IFactory* _CreateFactory();
    virtual IEnvironment* _CreateEnvironment();
    // Shows a refusal or failure text (a message key) to the user: the text's %1, %2, ... take
    // the arguments in order, and `detail` stands below it when there is one.
    virtual void _Message(const wchar_t* key, const QStringList& arguments, const QString& detail);
    void _Message(const wchar_t* key) { _Message(key, {}, {}); }
    // The user's own folder of the single-instance lock and of the socket second starts
    // hand their files to (InstanceChannel::Folder()); empty when there is none.
    virtual QString _InstanceFolder() const;
    // The command line's arguments after the program's name: the files to open.
    virtual QStringList _Arguments() const;
    // The manual of the user's language: manual/vistrel_jp.pdf or vistrel_en.pdf in the
    // program folder.
    virtual QString _ManualPath() const;
    // Hands a file to the desktop's viewer; false when none took it.
    virtual bool _OpenUrl(const QUrl& url);

private:
    // Why a file did not open: a message key with its %1, %2, ... arguments; no key when it
    // opened or the user cancelled.
    struct Refusal {
        const wchar_t* key = nullptr;
        QStringList arguments;
        explicit operator bool() const { return key != nullptr; }
    };

    void _StartServices();
    void _ConnectFileLists();
    bool _HandOver();
    void _ListenForSecondStarts();
    void _OpenCommandLine();
    void _OpenHanded();
    void _ScheduleHanded();
    Document* _Open(const QString& path, Refusal& refusal);
    void _EndServices();

    std::unique_ptr<QLockFile> mMutex;
    std::unique_ptr<InstanceChannel> mChannel;
    bool mOwnsInstance = false;
    // Set once the services are up: they are ended at exit even when the lock could not be
    // had for another reason than a running instance.
    bool mServicesStarted = false;
    // Handed-over files waiting for their turn, and whether they are being opened.
    QStringList mHanded;
    bool mOpeningHanded = false;
    size_t mDropped = 0;  // came while kMaxHanded waited
    QTimer* mGather = nullptr;
    QElapsedTimer mGathering;
    // A second start whose files no running instance took ends with 1.
    int mExitCode = 0;
    tools::container::sptr<IServerConnector> mServerConnector;
    tools::container::sptr<ICalibrationManager> mCalibrationManager;
    tools::container::sptr<IMeasureSetting> mMeasureSetting;
};

}  // namespace zel::measure::main
