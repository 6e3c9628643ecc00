#pragma once

// Connector: the one connection of the program to the microscope's file server. It owns the
// client socket and the telegram, connects on the user's command to the address and port of
// local.xml, runs the connection sequence with its login dialog, puts the device into the
// folder tree, routes every file the device sends, and opens the server-setting and backup
// dialogs.
//
// Threads: the IServerConnector operations and OnConnect run on the GUI thread (OnConnect
// runs inside Connect). OnDisconnect, OnReceiveText, OnReceiveFile and CurrentFolder run on
// the socket's receive thread; they touch no widget, tree, list or calibration catalogue
// there. What they have to do to those is handed to the GUI thread as a queued call carrying
// copies of its data, run against mContext (a QObject of the GUI thread, deleted with the
// connector, so a call still queued then is dropped) and against QPointers to the controls,
// so a control that went meanwhile is skipped.
//
// Ownership: the socket and the telegram are owned; the controls, the folder-tree window and
// the calibration manager belong to others.

#include <atomic>
#include <memory>

#include <QPointer>

#include "interface/IReceiver.h"
#include "interface/IServerConnector.h"

class QObject;
class QWidget;

namespace zel {
class ICSocket;
class ITelegram;
}  // namespace zel

namespace zel::control::custom {
class FolderTree;
class FileList;
class ShellTree;
class ShellList;
}  // namespace zel::control::custom

namespace zel::application::server {

class Connector : public IServerConnector, public IReceiver {
public:
    Connector();
    // Closes the socket and waits for its workers before anything they use goes.
    ~Connector() override;

    // IServerConnector
    void Initialize() override;
    void Terminate() override;
    void Control(control::custom::ShellTree* tree, control::custom::ShellList* list) override;
    void Control(control::custom::FolderTree* tree, control::custom::FileList* list) override;
    void FolderTree(IFolderTree* window) override;
    void Connect() override;
    void Disconnect() override;
    bool IsConnect() const override { return mConnect.load(); }
    void Setting() override;
    void Capture() override;
    void Backup() override;
    void GetCalibrationFile(ICalibrationManager* manager) override;
    void GetCalibrationFile(ICalibrationManager* manager, CalibrationDone done) override;
    void CancelCalibrationFile() override;

    // IReceiver
    void OnConnect() override;
    void OnDisconnect() override;
    void OnReceiveText(const wchar_t* text) override;
    void OnReceiveFile(const wchar_t* path) override;
    tools::string CurrentFolder() override;
    // A file no request asked for is not stored; a backup file goes to its request's folder.
    tools::string FolderFor(const wchar_t* name) override;
    // The user is told (the backup instead names the file among those it missed).
    void OnRefuseFile(const wchar_t* name, eRefusal why) override;

    // The message key of a refused file.
    static const wchar_t* RefusalKey(eRefusal why);

    // What a received file is taken for.
    enum class eFileKind { eNone, eDownload, eThumbnail, eCalibration };
    // The rule for a complete file outside a backup: an existing picture file is the asked-for
    // download when its name is the telegram's download name, else a thumbnail; an existing
    // ".cal" file is a calibration file only while one was asked for; anything else is left.
    static eFileKind Classify(const wchar_t* path, bool isDownload, bool calibrationRequested);

    // For the dialogs and the tests: the telegram, null before Initialize.
    const std::shared_ptr<ITelegram>& Telegram() const { return mTelegram; }
    ICSocket* Socket() const { return mSocket.get(); }
    // The path of the last downloaded picture.
    const tools::string& DownloadPath() const { return mDownload; }

protected:
    // Runs call on the GUI thread after the present event, unless the connector went.
    template <class F>
    void _OnGuiThread(F call);
    // GUI thread: the tree and the list forget the device; WM_APP+5 (0, requested).
    void _Disconnected(bool requested);
    // GUI thread: the routing of one received file.
    void _Received(const tools::string& path, bool download);
    // Writes line into the application log the first time only (any thread).
    void _LogOnce(std::atomic<bool>& done, const wchar_t* line);
    void _PostConnection(bool connected, bool requested);
    static void _Message(const wchar_t* key);

private:
    QPointer<control::custom::FolderTree> mTree;
    QPointer<control::custom::FileList> mList;
    QPointer<control::custom::ShellTree> mShellTree;
    QPointer<control::custom::ShellList> mShellList;
    IFolderTree* mWindow = nullptr;
    QPointer<QWidget> mWindowWidget;  // guards mWindow
    std::shared_ptr<ITelegram> mTelegram;
    std::unique_ptr<ICSocket> mSocket;
    ICalibrationManager* mManager = nullptr;
    // A calibration file was asked for and has not come yet (GUI thread).
    bool mCalibrationRequested = false;
    // Told about the import of the file asked for (GUI thread); empty when nobody waits.
    CalibrationDone mCalibrationDone;
    std::atomic<bool> mConnect{false};
    tools::string mDownload;
    std::atomic<bool> mRequested{false};
    std::atomic<bool> mLoggedText{false};
    std::atomic<bool> mLoggedFile{false};
    // Lives on the GUI thread; queued calls from the receive thread run against it.
    std::unique_ptr<QObject> mContext;
};

}  // namespace zel::application::server
