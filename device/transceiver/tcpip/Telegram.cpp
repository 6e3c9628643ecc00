#include "device/transceiver/tcpip/Telegram.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QWidget>

#include "interface/IEnvironment.h"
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

// Posts whose file never came are forgotten after this long, and beyond this many.
constexpr auto kPostLife = std::chrono::minutes(2);
constexpr size_t kMostPosts = 1024;

bool EndsWithCal(const string& name)
{
    const int n = name.Length();
    return n > 4 && name.Mid(n - 4).CompareNoCase(L".cal") == 0;
}

}  // namespace

Telegram::Telegram()
{
    if (const IEnvironment* environment = IEnvironment::Instance()) {
        const int wait = environment->GetLocalXmlInt(L"LOCAL/SERVER/FILEWAIT");
        if (wait > 0)
            mFileWait.store(wait);
        const int entries = environment->GetLocalXmlInt(L"LOCAL/SERVER/MAXENTRIES");
        if (entries > 0)
            mEntryLimit.store(entries);
    }
}

Telegram::~Telegram() = default;

void Telegram::Socket(ICSocket* socket)
{
    // A request under way on another thread still uses the old socket, which its owner may
    // destroy once this returns: wait for it (a closed socket ends its requests at once).
    std::unique_lock lock(mSocketMutex);
    mSocketIdle.wait(lock, [this] { return mSending == 0; });
    mSocket.store(socket);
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
    if (command.IsEmpty())
        return false;
    ICSocket* socket = nullptr;
    {
        std::lock_guard lock(mSocketMutex);
        socket = mSocket.load();
        if (!socket)
            return false;
        ++mSending;
    }
    const bool answered = socket->SendText(command, answer);
    {
        std::lock_guard lock(mSocketMutex);
        --mSending;
    }
    mSocketIdle.notify_all();
    return answered;
}

void Telegram::_Post(const wchar_t* command, const wchar_t* argument)
{
    const string text = _Command(command, argument ? argument : L"");
    if (ICSocket* socket = mSocket.load(); socket && !text.IsEmpty())
        socket->PostText(text);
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

Telegram::eResult Telegram::_Dir(const wchar_t* command, node_set& list, IBaseInfo* parent, int* dropped,
                                  bool* truncated)
{
    string answer;
    if (command == nullptr || !*command)
        return eInvalid;
    if (!_Send(string(command), answer))
        return eNoAnswer;
    if (answer == L"FALSE")
        return eFalse;
    if (answer == L"INVALID")
        return eInvalid;
    const wchar_t separator[2] = {Separator(), 0};
    const int limit = EntryLimit();
    // Nodes are gathered first and handed to the list in one step: the list grows its
    // storage in small fixed steps, which over a long listing would cost quadratic time.
    std::vector<IBaseInfo*> nodes;
    int start = 0;
    int records = 0;
    int unread = 0;
    bool cut = false;
    IFactory* factory = IFactory::Instance();
    for (int bar = answer.Find(L'|'); bar >= 0; bar = answer.Find(L'|', start)) {
        if (limit > 0 && static_cast<int>(nodes.size()) >= limit) {
            cut = true;
            break;
        }
        ++records;
        const string record = answer.Mid(start, bar - start);
        start = bar + 1;
        IBaseInfo* node = factory ? factory->Create5169FileInfo(this) : nullptr;
        if (!node)
            node = new I5169FileInfo(static_cast<ITelegram*>(this));
        if (!node->Tokenize(record, separator)) {
            delete node;
            ++unread;
            continue;
        }
        node->Parent(parent);
        nodes.push_back(node);
    }
    const int first = list.Size();
    list.Size(first + static_cast<int>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
        list[first + static_cast<int>(i)] = nodes[i];
    if (dropped)
        *dropped = unread;
    if (truncated)
        *truncated = cut;
    // Records none of which can be read are not an empty folder: the listing failed (a
    // device on the other separator, say).
    return records > 0 && unread == records ? eInvalid : eTrue;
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
    const string name = tools::file::FileName(path ? path : L"");
    {
        std::lock_guard lock(mMutex);
        mDownload = name;
        // Only the last download opens: an earlier one that comes late is not stored.
        for (auto it = mFiles.begin(); it != mFiles.end();)
            it = it->kind == eFileDownload && it->state == FileRequest::eWaiting ? mFiles.erase(it) : it + 1;
    }
    if (!_Command(L"GET", path ? path : L"").IsEmpty())
        _Expect(eFileDownload, name);
    _Post(L"GET", path);
}

void Telegram::Thumbnail(const wchar_t* path, const wchar_t*)
{
    if (!_Command(L"THUMBNAIL", path ? path : L"").IsEmpty())
        _Expect(eFileThumbnail, tools::file::FileName(path ? path : L"") + L".jpg");
    _Post(L"THUMBNAIL", path);
}

bool Telegram::IsDownloadFile(const wchar_t* name) const
{
    std::lock_guard lock(mMutex);
    return !mDownload.IsEmpty() && mDownload.CompareNoCase(name ? name : L"") == 0;
}

void Telegram::GetCalibrationFile()
{
    ICSocket* socket = mSocket.load();
    if (!socket)
        return;
    _Expect(eFileCalibration, string());
    socket->PostText(L"GETCALIBFILE");
}

uint64_t Telegram::_Expect(eFile kind, const string& name, const string& folder)
{
    std::lock_guard lock(mMutex);
    _ExpireFiles();
    FileRequest request;
    request.id = ++mNextFile;
    request.kind = kind;
    request.name = name;
    request.folder = folder;
    request.asked = std::chrono::steady_clock::now();
    mFiles.push_back(request);
    return request.id;
}

void Telegram::_ExpireFiles()
{
    const auto now = std::chrono::steady_clock::now();
    size_t posts = 0;
    for (const FileRequest& request : mFiles)
        posts += request.kind != eFileBackup ? 1 : 0;
    for (auto it = mFiles.begin(); it != mFiles.end();) {
        const bool post = it->kind != eFileBackup && it->state == FileRequest::eWaiting;
        if (post && (now - it->asked > kPostLife || posts > kMostPosts)) {
            --posts;
            it = mFiles.erase(it);
        } else {
            ++it;
        }
    }
}

bool Telegram::_Matches(const FileRequest& request, const string& name) const
{
    if (request.kind == eFileCalibration)
        return EndsWithCal(name);
    return request.name.CompareNoCase(name) == 0;
}

bool Telegram::FileFolder(const wchar_t* name, string& folder)
{
    const string given(name ? name : L"");
    std::lock_guard lock(mMutex);
    _ExpireFiles();
    const auto it = _Claimant(given);
    if (it == mFiles.end())
        return false;
    it->state = FileRequest::eReceiving;
    if (it->kind == eFileBackup)
        folder = it->folder;
    return true;
}

std::deque<Telegram::FileRequest>::iterator Telegram::_Claimant(const string& name)
{
    // A post whose file never came may claim the name for minutes; the backup asks for its
    // file only after the device agreed to send it, and waits for it right now.
    auto first = mFiles.end();
    for (auto it = mFiles.begin(); it != mFiles.end(); ++it)
        if (it->state == FileRequest::eWaiting && _Matches(*it, name)) {
            if (it->kind == eFileBackup)
                return it;
            if (first == mFiles.end())
                first = it;
        }
    return first;
}

Telegram::eFile Telegram::FileArrived(const wchar_t* name, bool received)
{
    const string given(name ? name : L"");
    std::lock_guard lock(mMutex);
    // The request that took the file when it started; else (a receiver that did not ask for
    // its folder) the oldest one waiting for it.
    auto it = std::find_if(mFiles.begin(), mFiles.end(), [&](const FileRequest& request) {
        const bool taken = request.state == FileRequest::eReceiving || request.state == FileRequest::eAbandoned;
        return taken && _Matches(request, given);
    });
    if (it == mFiles.end())
        it = _Claimant(given);
    if (it != mFiles.end()) {
        const eFile kind = it->kind;
        if (kind == eFileBackup && it->state != FileRequest::eAbandoned) {
            // The backup waits for it and forgets it.
            it->state = received ? FileRequest::eReceived : FileRequest::eFailed;
            mFileEvent.Set();
        } else {
            mFiles.erase(it);
        }
        return kind;
    }
    return eFileNone;
}

void Telegram::_Forget(uint64_t id)
{
    std::lock_guard lock(mMutex);
    for (auto it = mFiles.begin(); it != mFiles.end(); ++it)
        if (it->id == id) {
            // A file already on its way still goes into its own folder.
            if (it->state == FileRequest::eReceiving)
                it->state = FileRequest::eAbandoned;
            else
                mFiles.erase(it);
            return;
        }
}

Telegram::eAwait Telegram::_Await(uint64_t id, worker* w)
{
    const auto asked = std::chrono::steady_clock::now();
    const auto end = asked + std::chrono::milliseconds(FileWait());
    // The device has agreed to send the file: it comes next on the link, so a file that has
    // not begun within an answer's time will not come (a device that sends each file late
    // must not cost the whole wait per file).
    ICSocket* const link = mSocket.load();
    const int answerTime = link ? link->TimeOut() : ISocket::kDefaultTimeOut;
    const auto startBy = asked + std::chrono::milliseconds(std::min(answerTime > 0 ? answerTime : 0, FileWait()));
    for (;;) {
        mFileEvent.Reset();
        {
            std::lock_guard lock(mMutex);
            for (auto it = mFiles.begin(); it != mFiles.end(); ++it)
                if (it->id == id && (it->state == FileRequest::eReceived || it->state == FileRequest::eFailed)) {
                    const bool arrived = it->state == FileRequest::eReceived;
                    mFiles.erase(it);
                    return arrived ? eArrived : eNotArrived;
                }
        }
        if (mCancel.IsEnable() || (w && w->IsEnd())) {
            _Forget(id);
            return eStopped;
        }
        if (ICSocket* socket = mSocket.load(); !socket || !socket->IsConnect()) {
            _Forget(id);
            return eNotArrived;
        }
        bool receiving = false;
        {
            std::lock_guard lock(mMutex);
            for (const FileRequest& request : mFiles)
                receiving = receiving || (request.id == id && request.state == FileRequest::eReceiving);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= (receiving ? end : startBy)) {
            // A file that started but never ended holds the link; one that never started is
            // only missing.
            _Forget(id);
            return receiving ? eStalled : eNotArrived;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>((receiving ? end : startBy) - now);
        // Woken by the file, a cancel, an end request, or now and then to see the connection.
        const unsigned long slice = static_cast<unsigned long>(left.count() < 200 ? left.count() : 200);
        if (w)
            w->Wait(mFileEvent, mCancel, slice);
        else
            mFileEvent.Wait(slice);
    }
}

void Telegram::_Fail(const string& devicePath)
{
    std::lock_guard lock(mMutex);
    mFailures.push_back(devicePath);
}

std::vector<string> Telegram::BackupFailures() const
{
    std::lock_guard lock(mMutex);
    return mFailures;
}

void Telegram::Capture()
{
    if (ICSocket* socket = mSocket.load())
        socket->PostText(L"CAPTURE");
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
    ICSocket* socket = mSocket.load();
    return mCancelled.load() || !socket || !socket->IsConnect();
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
    mStalled.store(false);
    {
        std::lock_guard lock(mMutex);
        mFailures.clear();
    }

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
    } else {
        _Fail(path);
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
    // A file still on its way is no longer waited for; it goes to its own folder if it comes.
    {
        std::lock_guard lock(mMutex);
        for (auto it = mFiles.begin(); it != mFiles.end();)
            if (it->kind != eFileBackup)
                ++it;
            else if (it->state == FileRequest::eReceiving)
                (it++)->state = FileRequest::eAbandoned;
            else
                it = mFiles.erase(it);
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
    // What cannot be copied any more once the backup stops at this level.
    const auto stop = [&](int fromFile, const node_set& files) {
        if (mCancelled.load())
            return eInvalid;
        for (int i = fromFile; i < files.Size(); ++i)
            _Fail(path + files[i]->Name());
        return eFalse;
    };

    node_set files;
    int unread = 0;
    const string fileCommand = _Command(L"DIRFILE", path);
    bool cut = false;
    const eResult listed = fileCommand.IsEmpty() ? eInvalid : _Dir(fileCommand, files, nullptr, &unread, &cut);
    if (listed != eTrue || unread > 0 || cut) {
        // A listing that failed, or records that could not be read: files the copy misses.
        failed = true;
        _Fail(path);
    }
    for (int i = 0; i < files.Size(); ++i) {
        if (_Stop(w) || mStalled.load())
            return stop(i, files);
        const string& name = files[i]->Name();
        if (!IBaseInfo::IsPlainName(name) || files[i]->IsFolder()) {
            failed = true;
            _Fail(path + name);
            continue;
        }
        // Expected before it is asked for: the device may send the file before its answer.
        const uint64_t id = _Expect(eFileBackup, name, local);
        eAwait got = eNotArrived;
        if (GetBackup(path + L"\\" + name) == eTrue)
            got = _Await(id, w);
        else
            _Forget(id);
        if (got == eStopped) {
            _Stop(w);
            return stop(i, files);
        }
        if (got != eArrived) {
            failed = true;
            _Fail(path + name);
        }
        if (got == eStalled) {
            // A file that does not come whole holds the link: nothing more can come behind it.
            mStalled.store(true);
            return stop(i + 1, files);
        }
        _Progress(window, 0, ++handled);
    }

    node_set folders;
    const string folderCommand = _Command(L"DIRFOLDER", path);
    unread = 0;
    cut = false;
    const eResult listedFolders =
        folderCommand.IsEmpty() ? eInvalid : _Dir(folderCommand, folders, nullptr, &unread, &cut);
    if (listedFolders != eTrue || unread > 0 || cut) {
        failed = true;
        _Fail(path);
    }
    for (int i = 0; i < folders.Size(); ++i) {
        if (_Stop(w) || mStalled.load()) {
            if (mCancelled.load())
                return eInvalid;
            for (int j = i; j < folders.Size(); ++j)
                _Fail(path + folders[j]->Name() + L"/");
            return eFalse;
        }
        const string& name = folders[i]->Name();
        const string sub = local + name + L"/";
        if (!IBaseInfo::IsPlainName(name) || !CreateLocalFolder(sub)) {
            failed = true;
            _Fail(path + name + L"/");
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
