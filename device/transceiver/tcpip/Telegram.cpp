#include "device/transceiver/tcpip/Telegram.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QWidget>

#include "interface/IFactory.h"
#include "interface/info/I5169FileInfo.h"
#include "tools/converter.h"
#include "tools/file/path.h"
#include "tools/thread/worker.h"
#include "tools/thread/handoff.h"

namespace zel::device::transceiver::tcpip {

using tools::string;

namespace {

const string kEmpty;

// Makes a local folder; an existing one is fine.
bool CreateLocalFolder(const string& folder)
{
    const std::string path = string::converter::Mbcs(folder);
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    struct stat info{};
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

string WithSlash(string folder)
{
    if (folder.IsEmpty() || folder[folder.Length() - 1] != L'/')
        folder += L'/';
    return folder;
}

// The last part of a device folder path ("Public/sub/" gives "sub").
string LastPart(string path)
{
    while (!path.IsEmpty() && (path[path.Length() - 1] == L'/' || path[path.Length() - 1] == L'\\'))
        path = path.Left(path.Length() - 1);
    return tools::file::FileName(path);
}

}  // namespace

Telegram::Telegram() = default;
Telegram::~Telegram() = default;

void Telegram::Socket(ICSocket* socket)
{
    mSocket = socket;
}

bool Telegram::_IsArgument(const wchar_t* text) const
{
    if (!text)
        return false;
    const wchar_t separator = Separator();
    for (const wchar_t* c = text; *c; ++c)
        if (*c == separator || *c < 0x20 || *c == 0x7F)
            return false;
    return true;
}

string Telegram::_Command(const wchar_t* command, const wchar_t* first, const wchar_t* second) const
{
    string text(command);
    for (const wchar_t* argument : {first, second}) {
        if (!argument)
            continue;
        if (!_IsArgument(argument))
            return string();
        text += Separator();
        text += argument;
    }
    return text;
}

bool Telegram::_Send(const string& command, string& answer)
{
    if (!mSocket || command.IsEmpty())
        return false;
    return mSocket->SendText(command, answer);
}

void Telegram::_Post(const wchar_t* command, const wchar_t* argument)
{
    const string text = _Command(command, argument ? argument : L"");
    if (mSocket && !text.IsEmpty())
        mSocket->PostText(text);
}

Telegram::eResult Telegram::_Result(bool answered, const string& answer) const
{
    if (!answered)
        return eNoAnswer;
    if (answer == L"TRUE")
        return eTrue;
    if (answer == L"FALSE")
        return eFalse;
    if (answer == L"BACKUPSTART")
        return eBackupStart;
    if (answer == L"BACKUPEND")
        return eBackupEnd;
    return eInvalid;  // "INVALID" and every other answer
}

Telegram::eResult Telegram::_Ask(const wchar_t* command, const wchar_t* argument)
{
    const string text = argument ? _Command(command, argument) : string(command);
    if (text.IsEmpty())
        return eInvalid;
    string answer;
    const bool answered = _Send(text, answer);
    return _Result(answered, answer);
}

Telegram::eResult Telegram::Version()
{
    string answer;
    if (!_Send(string(L"VERSION"), answer))
        return eNoAnswer;
    if (string::converter::Int(answer) > 100)
        mSeparator.store(L'\t');
    return eTrue;
}

Telegram::eResult Telegram::UserAccess()
{
    return _Ask(L"USERACCESS", nullptr);
}

Telegram::eResult Telegram::Login(const wchar_t* user, const wchar_t* password)
{
    const string text = _Command(L"LOGIN", user ? user : L"", password ? password : L"");
    if (text.IsEmpty())
        return eInvalid;
    string answer;
    const bool answered = _Send(text, answer);
    return _Result(answered, answer);
}

Telegram::eResult Telegram::_Dir(const wchar_t* command, node_set& list, IBaseInfo* parent)
{
    string answer;
    if (command == nullptr || !*command)
        return eInvalid;
    if (!_Send(string(command), answer))
        return eNoAnswer;
    if (answer == L"FALSE")
        return eFalse;
    const wchar_t separator[2] = {Separator(), 0};
    int start = 0;
    for (int bar = answer.Find(L'|'); bar >= 0; bar = answer.Find(L'|', start)) {
        const string record = answer.Mid(start, bar - start);
        start = bar + 1;
        IBaseInfo* node = nullptr;
        if (IFactory* factory = IFactory::Instance())
            node = factory->Create5169FileInfo(this);
        if (!node)
            node = new I5169FileInfo(static_cast<ITelegram*>(this));
        if (!node->Tokenize(record, separator)) {
            delete node;
            continue;
        }
        node->Parent(parent);
        list.Add(node);
    }
    return eTrue;
}

Telegram::eResult Telegram::Dir(const wchar_t* path, node_set& list, IBaseInfo* parent)
{
    const string command = _Command(L"DIR", path ? path : L"");
    return command.IsEmpty() ? eInvalid : _Dir(command, list, parent);
}

Telegram::eResult Telegram::DirFolder(const wchar_t* path, node_set& list, IBaseInfo* parent)
{
    const string command = _Command(L"DIRFOLDER", path ? path : L"");
    return command.IsEmpty() ? eInvalid : _Dir(command, list, parent);
}

Telegram::eResult Telegram::DirFile(const wchar_t* path, node_set& list)
{
    const string command = _Command(L"DIRFILE", path ? path : L"");
    return command.IsEmpty() ? eInvalid : _Dir(command, list, nullptr);
}

Telegram::eResult Telegram::Current(const wchar_t* path)
{
    return _Ask(L"CURRENT", path ? path : L"");
}

Telegram::eResult Telegram::MakeFolder(const wchar_t* path)
{
    return _Ask(L"MAKEFOLDER", path ? path : L"");
}

void Telegram::Get(const wchar_t* path)
{
    {
        std::lock_guard lock(mMutex);
        mDownload = tools::file::FileName(path ? path : L"");
    }
    _Post(L"GET", path);
}

void Telegram::Thumbnail(const wchar_t* path, const wchar_t*)
{
    _Post(L"THUMBNAIL", path);
}

bool Telegram::IsDownloadFile(const wchar_t* name) const
{
    std::lock_guard lock(mMutex);
    return !mDownload.IsEmpty() && mDownload.CompareNoCase(name ? name : L"") == 0;
}

void Telegram::GetCalibrationFile()
{
    if (mSocket)
        mSocket->PostText(L"GETCALIBFILE");
}

void Telegram::Capture()
{
    if (mSocket)
        mSocket->PostText(L"CAPTURE");
}

Telegram::eResult Telegram::GetBackup(const wchar_t* path)
{
    return _Ask(L"GETBACKUP", path ? path : L"");
}

Telegram::eResult Telegram::BackupStart()
{
    return _Ask(L"BACKUPSTART", nullptr);
}

Telegram::eResult Telegram::BackupEnd()
{
    return _Ask(L"BACKUPEND", nullptr);
}

const string& Telegram::BackupFolder()
{
    const string* folder = mBackupFolder.load();
    return folder ? *folder : kEmpty;
}

void Telegram::_Folder(const string& folder)
{
    std::lock_guard lock(mMutex);
    for (const string& known : mFolders)
        if (known == folder) {
            mBackupFolder.store(&known);
            return;
        }
    mFolders.push_back(folder);
    mBackupFolder.store(&mFolders.back());
}

void Telegram::_Progress(QWidget* window, uintptr_t wParam, intptr_t lParam) const
{
    if (window)
        tools::thread::PostEvent(window, new BackupProgressEvent(wParam, lParam));
}

bool Telegram::_Stop(worker* w)
{
    if (mCancel.IsEnable()) {
        mCancel.Reset();
        mCancelled.store(true);
    }
    if (w && w->IsEnd())
        mCancelled.store(true);
    return mCancelled.load() || !mSocket || !mSocket->IsConnect();
}

bool Telegram::_Pause(worker* w)
{
    const bool cancelled = w ? w->Wait(mCancel, kRetryPause) != worker::WaitTimeout
                             : mCancel.Wait(kRetryPause);
    if (cancelled) {
        mCancel.Reset();
        mCancelled.store(true);
    }
    return !cancelled;
}

Telegram::eResult Telegram::Backup(string path, string local, worker* w, QWidget* window)
{
    mBackup.store(true);
    mCancelled.store(false);

    // The device may be busy: ask again once a second until it agrees, the user cancels, the
    // worker is told to end, or the device no longer answers at all.
    eResult started;
    while ((started = BackupStart()) != eBackupStart) {
        if (started == eNoAnswer || _Stop(w) || !_Pause(w))
            break;
    }
    if (started != eBackupStart) {
        mBackup.store(false);
        return mCancelled.load() ? eInvalid : eFalse;
    }

    eResult result = eFalse;
    const string name = LastPart(path);
    const string folder = WithSlash(WithSlash(local) + name);
    if (IBaseInfo::IsPlainName(name) && !local.IsEmpty() && CreateLocalFolder(folder)) {
        mBackupRoot = folder;
        _Folder(folder);
        node_set top;
        Dir(path, top, nullptr);
        _Progress(window, static_cast<uintptr_t>(top.Size()), 0);
        result = BackupRecursive(path, folder, w, window);
    }

    // End the device's backup even after a failure; a pause cut short by a cancel or an end
    // request stops asking.
    for (;;) {
        const eResult ended = BackupEnd();
        if (ended == eBackupEnd)
            break;
        if (ended == eNoAnswer) {
            if (result == eTrue)
                result = eFalse;
            break;
        }
        if (!_Pause(w)) {
            result = eInvalid;
            break;
        }
    }
    mBackup.store(false);
    return result;
}

Telegram::eResult Telegram::BackupRecursive(string path, string local, worker* w, QWidget* window)
{
    local = WithSlash(local);
    _Folder(local);
    bool failed = false;
    intptr_t handled = 0;

    node_set files;
    if (DirFile(path, files) == eNoAnswer)
        failed = true;
    for (int i = 0; i < files.Size(); ++i) {
        if (_Stop(w))
            return mCancelled.load() ? eInvalid : eFalse;
        const string& name = files[i]->Name();
        if (!IBaseInfo::IsPlainName(name) || files[i]->IsFolder()) {
            failed = true;
            continue;
        }
        if (GetBackup(path + L"\\" + name) != eTrue)
            failed = true;
        _Progress(window, 0, ++handled);
    }

    node_set folders;
    if (DirFolder(path, folders, nullptr) == eNoAnswer)
        failed = true;
    for (int i = 0; i < folders.Size(); ++i) {
        if (_Stop(w))
            return mCancelled.load() ? eInvalid : eFalse;
        const string& name = folders[i]->Name();
        const string sub = local + name + L"/";
        if (!IBaseInfo::IsPlainName(name) || !CreateLocalFolder(sub)) {
            failed = true;
            continue;
        }
        const eResult deeper = BackupRecursive(path + name + L"/", sub, w, window);
        _Folder(local);
        if (deeper == eInvalid)
            return eInvalid;
        if (deeper != eTrue)
            failed = true;
        _Progress(window, 0, ++handled);
    }
    if (_Stop(w)) {
        if (mCancelled.load())
            return eInvalid;
        failed = true;  // the connection went
    }
    return failed ? eFalse : eTrue;
}

}  // namespace zel::device::transceiver::tcpip
