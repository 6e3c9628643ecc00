#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "interface/ICSocket.h"
#include "interface/ITelegram.h"
#include "tools/string.h"
#include "tools/thread/event.h"

namespace zel::device::transceiver::tcpip {

// The command protocol to the microscope's file server over a client socket (Socket(), kept,
// not owned). Commands are short texts whose fields are joined by the separator: "," until
// the device's version is above 100, a TAB from then on. Requests wait for the answer for at
// most the socket's time-out; posts return at once and the device answers with a file.
//
// Arguments are never allowed to add fields: an argument holding the separator or a control
// character (a line break, a TAB) is refused, and the request answers eInvalid without
// sending anything (a post sends nothing). Nothing is logged, passwords least of all.
//
// Threads: requests run on the caller's thread (the folder views' workers, the backup
// worker, the user-interface thread for the connection sequence); the socket matches each
// answer with its request, so requests from several threads may wait at once. The
// separator, the backup flag, the backup folder, the download name and the files asked for
// are read by the socket's receive thread while other threads change them: each is atomic
// or guarded.
class Telegram : public ITelegram {
public:
    using string = tools::string;
    using node_set = tools::container::set<IBaseInfo>;
    using worker = tools::thread::worker;

    Telegram();
    ~Telegram() override;

    // Waits until no request of another thread uses the socket given before, so that its
    // owner may destroy that one once this returns (close it first: its requests then end
    // at once).
    void Socket(ICSocket* socket) override;
    // "VERSION": eTrue whenever an answer came; an answer above 100 switches the separator to
    // TAB for good. eNoAnswer without answer.
    eResult Version() override;
    eResult UserAccess() override;
    eResult Login(const wchar_t* user, const wchar_t* password) override;
    // Listings: each record closed by "|" becomes a microscope node (from the factory) with
    // parent as its parent, appended to nodes; a record that is not a valid listing record or
    // names no plain file name is dropped; text after the last "|" is ignored. "FALSE" gives
    // eFalse, no answer eNoAnswer, every other answer eTrue.
    eResult Dir(const wchar_t* path, node_set& list, IBaseInfo* parent) override;
    eResult DirFolder(const wchar_t* path, node_set& list, IBaseInfo* parent) override;
    eResult DirFile(const wchar_t* path, node_set& list) override;
    eResult Current(const wchar_t* path) override;
    eResult MakeFolder(const wchar_t* path) override;
    // Remembers the file name of path as the download name and posts "GET".
    void Get(const wchar_t* path) override;
    // Posts "THUMBNAIL" with path; local is not used.
    void Thumbnail(const wchar_t* path, const wchar_t* local) override;
    // name is the download name, compared without regard to case.
    bool IsDownloadFile(const wchar_t* name) const override;
    void GetCalibrationFile() override;
    bool IsBackup() const override { return mBackup.load(); }
    // Copies the device folder path (ending with "/") into local/<its name>/ and its
    // sub-folders likewise, on the calling worker. Each file is asked for and waited for (see
    // FileWait()) before the next. eTrue when every file the listings named arrived whole in
    // its folder; eFalse when the device could not start the backup, a listing did
    // not answer or could not be read, a file failed or did not come, a folder could not be
    // made or the connection went (BackupFailures() names what is missing); eInvalid when cancelled (the cancel event,
    // which is reset, or the worker told to end). Progress goes to window as
    // BackupProgressEvent; window must outlive the call.
    eResult Backup(string path, string local, worker* w, QWidget* window) override;
    // The local folder into which received files go during a backup (ending with "/"). The
    // reference stays valid and unchanged for the telegram's life: a new folder is a new text.
    const string& BackupFolder() override;
    void Capture() override;

    // "GETBACKUP": the device answers and sends the file.
    virtual eResult GetBackup(const wchar_t* path);
    // One level of Backup: the files of path into local, then each sub-folder. eTrue, eFalse
    // (something failed) or eInvalid (cancelled; the whole backup stops).
    virtual eResult BackupRecursive(string path, string local, worker* w, QWidget* window);
    virtual eResult BackupStart();
    virtual eResult BackupEnd();

    wchar_t Separator() const noexcept { return mSeparator.load(); }

    // Files are matched with the request that asked for them by name (without regard to
    // case): Get's file has the picture's name, Thumbnail's the picture's name with ".jpg"
    // added, GetCalibrationFile's any name ending in ".cal", a backup file the name of its
    // listing record. Among requests for the same name a backup's takes the file, else the
    // oldest (a post whose file never came keeps its claim for minutes). A file no
    // request waits for is not stored. Called on the socket's receive worker.
    bool FileFolder(const wchar_t* name, string& folder) override;
    eFile FileArrived(const wchar_t* name, bool received) override;
    std::vector<string> BackupFailures() const override;

    // How long the backup waits for each file once the device agreed to send it, in
    // milliseconds: the file must begin within the socket's time-out, as an answer would (or
    // within FileWait() when that is shorter), and end within FileWait(). From
    // "LOCAL/SERVER/FILEWAIT" when an environment exists.
    int FileWait() const noexcept { return mFileWait.load(); }
    void FileWait(int ms) noexcept { mFileWait.store(ms); }
    static constexpr int kDefaultFileWait = 60000;
    // The most entries one listing gives; records beyond are left out (a backup then fails).
    // From "LOCAL/SERVER/MAXENTRIES" when an environment exists.
    int EntryLimit() const override { return mEntryLimit.load(); }
    void EntryLimit(int entries) noexcept { mEntryLimit.store(entries); }
    static constexpr int kDefaultEntryLimit = 100000;

protected:
    // How long Backup pauses before it asks the device again, in milliseconds.
    static constexpr unsigned long kRetryPause = 1000;

    eResult _Result(bool answered, const string& answer) const;
    // A listing: "FALSE" gives eFalse, no answer eNoAnswer, records of which none can be read
    // eInvalid; dropped (when given) counts the records that could not be read, truncated
    // tells that records beyond EntryLimit() were left out. Linear in the answer's length.
    eResult _Dir(const wchar_t* command, node_set& list, IBaseInfo* parent, int* dropped = nullptr,
                 bool* truncated = nullptr);
    // A request with one argument (or none); eInvalid for a refused argument.
    eResult _Ask(const wchar_t* command, const wchar_t* argument);
    bool _Send(const string& command, string& answer);
    void _Post(const wchar_t* command, const wchar_t* argument);
    // The command text, or empty when an argument is refused.
    string _Command(const wchar_t* command, const wchar_t* first, const wchar_t* second = nullptr) const;
    bool _IsArgument(const wchar_t* text) const;
    // Between entries: true when the backup must stop (cancelled, told to end, connection
    // gone); sets mCancelled for the first two.
    bool _Stop(worker* w);
    // Pauses kRetryPause; false when cancelled or told to end meanwhile.
    bool _Pause(worker* w);
    void _Folder(const string& folder);
    void _Progress(QWidget* window, uintptr_t wParam, intptr_t lParam) const;

    struct FileRequest {
        enum eState { eWaiting, eReceiving, eReceived, eFailed, eAbandoned };
        uint64_t id = 0;
        eFile kind = eFileNone;
        string name;    // the file's expected name; empty for the calibration file
        string folder;  // a backup file's local folder
        std::chrono::steady_clock::time_point asked;
        eState state = eWaiting;
    };
    // Expects a file; its request's id.
    uint64_t _Expect(eFile kind, const string& name, const string& folder = string());
    bool _Matches(const FileRequest& request, const string& name) const;
    // The waiting request a file of this name goes to (under mMutex): the backup's, else the
    // oldest.
    std::deque<FileRequest>::iterator _Claimant(const string& name);
    // Drops requests of posts that never got their file (under mMutex).
    void _ExpireFiles();
    enum eAwait { eArrived, eNotArrived, eStalled, eStopped };
    // Waits for the backup file of request id; forgets the request.
    eAwait _Await(uint64_t id, worker* w);
    void _Forget(uint64_t id);
    void _Fail(const string& devicePath);

    std::atomic<ICSocket*> mSocket{nullptr};  // not owned
    // Requests under way on the socket (Socket waits for none to be left).
    std::mutex mSocketMutex;
    std::condition_variable mSocketIdle;
    int mSending = 0;
    mutable std::mutex mMutex;    // guards mDownload, mFolders, mFiles, mNextFile and mFailures
    string mDownload;
    std::atomic<bool> mBackup{false};
    std::deque<string> mFolders;  // every backup folder used, so references stay valid
    std::atomic<const string*> mBackupFolder{nullptr};
    string mBackupRoot;
    std::atomic<wchar_t> mSeparator{L','};
    std::atomic<bool> mCancelled{false};
    std::deque<FileRequest> mFiles;  // files asked for, oldest first
    uint64_t mNextFile = 0;
    tools::thread::event mFileEvent;  // set when a backup file arrived or failed
    std::atomic<int> mFileWait{kDefaultFileWait};
    std::atomic<int> mEntryLimit{kDefaultEntryLimit};
    std::vector<string> mFailures;
    std::atomic<bool> mStalled{false};  // a file never came whole: the link is stuck
};

}  // namespace zel::device::transceiver::tcpip
