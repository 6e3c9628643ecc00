#pragma once

// The program's application object: it brings the family's services up in their order
// (single-instance lock, locale, object factory, drawing factory, environment, calibration
// manager, measure setting, default binarisation, server connector), sets up the framework
// and the main frame, offers the libraries the IApplication services, opens images as
// documents, and ends everything in the reverse order.
//
// One object per process, made by main() on its stack; constructing it registers it as the
// IApplication singleton. GUI thread only.

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "interface/IApplication.h"
#include "interface/container/sptr.h"
#include "measure/wizard/Application.h"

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
    // command line to the running one).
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
    // read; null then. Otherwise the new document, shown in its own frame. The picture is
    // decoded on a worker while the window goes on (FileJob); an open the user cancels in
    // its progress window gives null and leaves nothing open.
    Q_INVOKABLE zel::measure::main::Document* OpenDocumentFile(const QString& path);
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

    // The single-instance lock: "Measure.lock" in the user's runtime folder.
    static QString InstanceLockPath();
    // True when this process holds the lock.
    bool OwnsInstance() const { return mOwnsInstance; }
    // What a second start asked for: the frame comes to the front, then the path (when there
    // is one) opens as one the user opened here, with the same refusals.
    void OpenFromSecondStart(const QString& path);

protected:
    // The services this process makes; a test makes its own.
    virtual IFactory* _CreateFactory();
    virtual IEnvironment* _CreateEnvironment();
    // Shows a refusal or failure text (a message key) to the user; the text's %1, %2, ...
    // take the arguments in order.
    virtual void _Message(const wchar_t* key, const QStringList& arguments);
    void _Message(const wchar_t* key) { _Message(key, {}); }
    // Where the single-instance lock lies (InstanceLockPath()).
    virtual QString _InstanceLockPath() const { return InstanceLockPath(); }
    // Where the running instance listens for second starts (InstanceChannel::SocketPath()).
    virtual QString _InstanceSocketPath() const;
    // The manual of the user's language: manual/vistrel_jp.pdf or vistrel_en.pdf in the
    // program folder.
    virtual QString _ManualPath() const;
    // Hands a file to the desktop's viewer; false when none took it.
    virtual bool _OpenUrl(const QUrl& url);

private:
    void _StartServices();
    void _ConnectFileLists();
    void _ListenForSecondStarts();
    void _EndServices();

    std::unique_ptr<QLockFile> mMutex;
    std::unique_ptr<InstanceChannel> mChannel;
    bool mOwnsInstance = false;
    // Set once the services are up: they are ended at exit even when the lock could not be
    // had for another reason than a running instance.
    bool mServicesStarted = false;
    tools::container::sptr<IServerConnector> mServerConnector;
    tools::container::sptr<ICalibrationManager> mCalibrationManager;
    tools::container::sptr<IMeasureSetting> mMeasureSetting;
};

}  // namespace zel::measure::main
