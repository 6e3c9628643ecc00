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
    mTelegram->Version();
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
    if (!key)
        return;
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

void Connector::OnReceiveFile(const wchar_t* path)
{
    // A backup file is already where it belongs; the state is that of the file's arrival.
    if (!path || (mTelegram && mTelegram->IsBackup()))
        return;
    const string copy(path);
    _OnGuiThread([this, copy] { _Received(copy); });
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

void Connector::_Received(const tools::string& path)
{
    if (!mList)
        return;
    const QString name = QFileInfo(ToQString(path)).fileName();
    const bool download = mTelegram && mTelegram->IsDownloadFile(name.toStdWString().c_str());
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
