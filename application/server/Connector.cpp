#include "application/server/Connector.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QThread>

#include "application/window/ConnectionEvent.h"
#include "application/window/dialog/Backup.h"
#include "application/window/dialog/Login.h"
#include "application/window/dialog/ServerSetting.h"
#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "control/window/MessageBoxW.h"
#include "interface/ICSocket.h"
#include "interface/ICalibrationManager.h"
#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IFolderTree.h"
#include "interface/ITelegram.h"
#include "tools/thread/handoff.h"

namespace zel::application::server {

using control::ToQString;
using tools::string;

namespace {

void Log(const wchar_t* line)
{
    if (IEnvironment* environment = IEnvironment::Instance())
        environment->Log(line);
}

bool IsPictureExtension(const QString& extension)
{
    static const QStringList pictures = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff"};
    return pictures.contains(extension, Qt::CaseInsensitive);
}

}  // namespace

Connector::Connector() : mContext(std::make_unique<QObject>())
{
}

Connector::~Connector()
{
    // The receive worker calls back into this object: it is joined (by the socket's own
    // destructor) while everything it reaches still exists.
    if (mSocket)
        mSocket->Close();
    // A folder listing may still be asking on a worker of its own, holding the telegram: the
    // socket goes only once no request uses it (closed, it ends them at once).
    if (mTelegram)
        mTelegram->Socket(nullptr);
    mSocket.reset();
    mTelegram.reset();
    mContext.reset();
}

template <class F>
void Connector::_OnGuiThread(F call)
{
    QObject* context = mContext.get();
    if (!context)
        return;
    if (QThread::currentThread() == context->thread())
        call();
    else
        tools::thread::PostCall(context, std::move(call));
}

void Connector::Initialize()
{
    IFactory* factory = IFactory::Instance();
    Log(L"Connector CreateClientSocket");
    mSocket.reset(factory ? factory->CreateClientSocket() : nullptr);
    Log(L"Connector CreateTelegram");
    mTelegram.reset(factory ? factory->CreateTelegram() : nullptr);
    Log(L"Connector register receiver");
    if (mSocket)
        mSocket->Receiver(this);
    Log(L"Connector register client");
    if (mTelegram)
        mTelegram->Socket(mSocket.get());
}

void Connector::Terminate()
{
    if (mSocket)
        mSocket->Close();
    mTree = nullptr;
    mList = nullptr;
    mWindow = nullptr;
    mWindowWidget = nullptr;
}

void Connector::Control(control::custom::ShellTree* tree, control::custom::ShellList* list)
{
    mShellTree = tree;
    mShellList = list;
    if (!tree)
        return;
    tree->SetRelatedList(list);
    if (tree->currentIndex().isValid())
        tree->scrollTo(tree->currentIndex());
    const string path = tree->MakePath();
    tree->SetPath(path.Safe());
}

void Connector::Control(control::custom::FolderTree* tree, control::custom::FileList* list)
{
    mTree = tree;
    mList = list;
    if (list)
        list->Tree(tree);
    if (tree) {
        tree->List(list);
        tree->SelectLocaRoot();
    }
    if (list)
        list->SetTelegram(mTelegram.get());
}

void Connector::FolderTree(IFolderTree* window)
{
    mWindow = window;
    mWindowWidget = window ? window->QueryInterfaceWindow() : nullptr;
}

void Connector::Connect()
{
    IEnvironment* environment = IEnvironment::Instance();
    if (!mSocket || !environment) {
        _Message(L"接続に失敗しました");
        return;
    }
    const string address = environment->GetLocalXmlStr(L"LOCAL/SERVER/ADDRESS");
    const auto port = static_cast<unsigned short>(environment->GetLocalXmlInt(L"LOCAL/SERVER/PORT") & 0xFFFF);
    if (!mSocket->Open(address.Safe(), port))
        _Message(L"接続に失敗しました");
}

void Connector::Disconnect()
{
    mRequested.store(true);
    if (mSocket)
        mSocket->Close();
}

void Connector::Setting()
{
    window::dialog::etc::ServerSetting dialog(nullptr);
    dialog.exec();
}

void Connector::Capture()
{
    if (mTelegram)
        mTelegram->Capture();
}

void Connector::Backup()
{
    if (!mTelegram)
        return;
    window::dialog::etc::Backup dialog(mTelegram, nullptr);
    dialog.exec();
}

void Connector::GetCalibrationFile(ICalibrationManager* manager)
{
    GetCalibrationFile(manager, nullptr);
}

void Connector::GetCalibrationFile(ICalibrationManager* manager, CalibrationDone done)
{
    mManager = manager;
    mCalibrationDone = nullptr;
    if (!mTelegram)
        return;
    mCalibrationRequested = manager != nullptr;
    if (mCalibrationRequested)
        mCalibrationDone = std::move(done);
    mTelegram->GetCalibrationFile();
}

void Connector::CancelCalibrationFile()
{
    mCalibrationRequested = false;
    mCalibrationDone = nullptr;
}

void Connector::OnConnect()
{
    if (!mTelegram || !mSocket)
        return;
    // Without the version the fields of every later command and listing may be split at the
    // wrong separator: no connection is better than one that lists nothing.
    if (mTelegram->Version() == ITelegram::eNoAnswer) {
        _Message(L"接続に失敗しました");
        mSocket->Close();
        return;
    }
    const ITelegram::eResult access = mTelegram->UserAccess();
    if (access == ITelegram::eNoAnswer) {
        _Message(L"接続に失敗しました");
        mSocket->Close();
        return;
    }
    if (access == ITelegram::eTrue) {
        window::dialog::etc::Login login(mTelegram.get(), nullptr);
        if (login.exec() != QDialog::Accepted) {
            mSocket->Close();
            return;
        }
    }
    // The device may have closed the link while the login dialog was open: its end has
    // then been reported already, and the device must not come back into the tree.
    if (!mSocket->IsConnect())
        return;
    // Connected whether or not a tree shows it, so that IsConnect tells the truth.
    mConnect.store(true);
    mRequested.store(false);
    if (mTree)
        mTree->Login(access == ITelegram::eTrue, mTelegram);
    _PostConnection(true, false);
}

void Connector::OnDisconnect()
{
    mConnect.store(false);
    const bool requested = mRequested.exchange(false);
    _OnGuiThread([this, requested] { _Disconnected(requested); });
}

void Connector::_Disconnected(bool requested)
{
    if (mTree)
        mTree->Logout();
    if (mList)
        mList->Clear();
    _PostConnection(false, requested);
}

void Connector::_PostConnection(bool connected, bool requested)
{
    if (mWindow && mWindowWidget)
        tools::thread::PostEvent(mWindowWidget, new window::ConnectionEvent(connected, requested));
}

void Connector::OnReceiveText(const wchar_t* text)
{
    if (!text)
        return;
    const std::wstring word(text);
    const wchar_t* key = nullptr;
    if (word == L"MAXCONNECTION")
        key = L"接続数が最大に達しています。";
    else if (word == L"BUSY")
        key = L"現在処理中です。";
    if (!key) {
        // Texts that answer no request are dropped; one line in the log tells of them.
        _LogOnce(mLoggedText, L"Connector dropped a text that answers no request");
        return;
    }
    // The box waits for the user on the GUI thread; the receive thread goes on reading.
    _OnGuiThread([key] { _Message(key); });
}

tools::string Connector::CurrentFolder()
{
    if (mTelegram && mTelegram->IsBackup())
        return mTelegram->BackupFolder();
    IEnvironment* environment = IEnvironment::Instance();
    return (environment ? environment->TempFolder() : string()) + L"thumbnail/";
}

tools::string Connector::FolderFor(const wchar_t* name)
{
    string folder;
    if (mTelegram && !mTelegram->FileFolder(name, folder)) {
        _LogOnce(mLoggedFile, L"Connector dropped a file that no request asked for");
        return string();
    }
    if (!folder.IsEmpty())
        return folder;
    // Asked for outside the backup (a download or thumbnail while a backup runs, too).
    IEnvironment* environment = IEnvironment::Instance();
    return (environment ? environment->TempFolder() : string()) + L"thumbnail/";
}

void Connector::OnReceiveFile(const wchar_t* path)
{
    if (!path)
        return;
    const string copy(path);
    const QString name = QFileInfo(ToQString(copy)).fileName();
    const ITelegram::eFile kind = mTelegram ? mTelegram->FileArrived(name.toStdWString().c_str(), true)
                                            : ITelegram::eFileThumbnail;
    // A backup file is already where it belongs; a file nobody asked for is left alone.
    if (kind == ITelegram::eFileBackup || kind == ITelegram::eFileNone)
        return;
    const bool download = kind == ITelegram::eFileDownload;
    _OnGuiThread([this, copy, download] { _Received(copy, download); });
}

const wchar_t* Connector::RefusalKey(eRefusal why)
{
    switch (why) {
    case eTooLarge:
        return L"受信ファイルが大きすぎます";
    case eNoSpace:
        return L"受信ファイルを保存する空き容量がありません";
    case eNameTooLong:
        return L"受信ファイルの名前が長すぎます";
    default:
        return L"受信ファイルを保存できませんでした";
    }
}

void Connector::OnRefuseFile(const wchar_t* name, eRefusal why)
{
    const string copy(name ? name : L"");
    const ITelegram::eFile kind = mTelegram ? mTelegram->FileArrived(copy.Safe(), false) : ITelegram::eFileNone;
    if (IEnvironment* environment = IEnvironment::Instance())
        environment->Log(string(L"Connector refused file ") + copy);
    if (kind == ITelegram::eFileBackup)
        return;
    const wchar_t* key = RefusalKey(why);
    _OnGuiThread([key, copy] {
        const QString text = control::Lookup(key) + QStringLiteral("\n") + ToQString(copy);
        control::window::MessageBoxW(text.toStdWString().c_str(), control::window::MB_OK);
    });
}

void Connector::_LogOnce(std::atomic<bool>& done, const wchar_t* line)
{
    if (done.exchange(true))
        return;
    Log(line);
}

Connector::eFileKind Connector::Classify(const wchar_t* path, bool isDownload, bool calibrationRequested)
{
    const QFileInfo file(ToQString(path));
    if (!file.exists() || file.isDir())
        return eFileKind::eNone;
    const QString extension = file.suffix();
    if (IsPictureExtension(extension))
        return isDownload ? eFileKind::eDownload : eFileKind::eThumbnail;
    if (extension.compare("cal", Qt::CaseInsensitive) == 0 && calibrationRequested)
        return eFileKind::eCalibration;
    return eFileKind::eNone;
}

void Connector::_Received(const tools::string& path, bool download)
{
    if (!mList)
        return;
    switch (Classify(path.Safe(), download, mCalibrationRequested && mManager)) {
    case eFileKind::eDownload:
        mDownload = path;
        QMetaObject::invokeMethod(mList.data(), "OnDownloadFile", Qt::QueuedConnection,
                                  Q_ARG(QString, ToQString(path)));
        break;
    case eFileKind::eThumbnail:
        mList->UpdateThumbnail(path.Safe());
        break;
    case eFileKind::eCalibration:
        // One request, one import: a further ".cal" the device sends on its own is left.
        mCalibrationRequested = false;
        {
            const bool imported = mManager->Import(path.Safe());
            // Taken out first: done may ask for another file.
            CalibrationDone done = std::move(mCalibrationDone);
            mCalibrationDone = nullptr;
            if (done)
                done(imported);
        }
        break;
    case eFileKind::eNone:
        break;
    }
}

void Connector::_Message(const wchar_t* key)
{
    control::window::MessageBoxW(control::Lookup(key).toStdWString().c_str(), control::window::MB_OK);
}

}  // namespace zel::application::server
