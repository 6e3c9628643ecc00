#pragma once

#include <cstdint>
#include <vector>

#include <QEvent>

#include "interface/container/set.h"
#include "tools/string.h"
#include "tools/thread/event.h"

class QWidget;

namespace zel {

class ICSocket;
class IBaseInfo;

namespace tools::thread {
class worker;
}

// The progress of a backup (the window message WM_USER+101), posted to the window given to
// ITelegram::Backup. A non-zero WParam() is the number of entries at the top of the backed-up
// folder (the wait window's range); LParam() the number of entries handled so far at the
// level that runs now. The event carries its values by copy.
class BackupProgressEvent : public QEvent {
public:
    static constexpr int kMessage = 0x0400 + 101;  // WM_USER+101
    // Window messages map onto Qt's user event range by their number.
    static QEvent::Type EventType() noexcept { return static_cast<QEvent::Type>(QEvent::User + kMessage); }

    BackupProgressEvent(uintptr_t wParam, intptr_t lParam)
        : QEvent(EventType()), mWParam(wParam), mLParam(lParam)
    {
    }
    uintptr_t WParam() const noexcept { return mWParam; }
    intptr_t LParam() const noexcept { return mLParam; }

private:
    uintptr_t mWParam;
    intptr_t mLParam;
};

// The command protocol to the microscope's file server, implemented by the device link over
// a client socket given by Socket() (kept, not owned) before any request. Requests that
// expect an answer block the calling thread for at most the socket's time-out.
class ITelegram {
public:
    // The server's answer to a request. Values are part of the protocol: do not renumber.
    enum eResult : int32_t {
        eTrue = 0,         // "TRUE"
        eFalse = 1,        // "FALSE"
        eInvalid = 2,      // "INVALID" or any other answer
        eNoAnswer = 3,     // nothing came within the time-out
        eBackupStart = 4,  // "BACKUPSTART": the server started a backup
        eBackupEnd = 5,    // "BACKUPEND": the server ended a backup
    };

    // The cancel event starts not set, with manual reset.
    ITelegram() = default;
    // The copy gets an event of its own in the same state.
    ITelegram(const ITelegram&) = default;
    ITelegram& operator=(const ITelegram&) = delete;
    virtual ~ITelegram() = default;

    virtual void Socket(ICSocket* socket) = 0;
    virtual eResult Version() = 0;
    // 0: the server works with user login (the user logs in and may see the private area).
    virtual eResult UserAccess() = 0;
    virtual eResult Login(const wchar_t* user, const wchar_t* password) = 0;
    // Lists a server folder into nodes (appended; not emptied first) as children of parent.
    virtual eResult Dir(const wchar_t* path, tools::container::set<IBaseInfo>& nodes,
                        IBaseInfo* parent) = 0;
    virtual eResult DirFolder(const wchar_t* path, tools::container::set<IBaseInfo>& nodes,
                              IBaseInfo* parent) = 0;
    virtual eResult DirFile(const wchar_t* path, tools::container::set<IBaseInfo>& nodes) = 0;
    virtual eResult Current(const wchar_t* path) = 0;
    virtual eResult MakeFolder(const wchar_t* path) = 0;
    // Asks for a file and returns at once; it arrives through IReceiver::OnReceiveFile.
    virtual void Get(const wchar_t* path) = 0;
    // Asks for a file's thumbnail; the link does not use the second text.
    virtual void Thumbnail(const wchar_t* path, const wchar_t* second) = 0;
    virtual bool IsDownloadFile(const wchar_t* name) const = 0;
    virtual void GetCalibrationFile() = 0;
    virtual bool IsBackup() const = 0;
    // Copies a server folder tree into a local folder; the worker can cancel it and window
    // receives the progress messages.
    virtual eResult Backup(tools::string source, tools::string target,
                           tools::thread::worker* worker, QWidget* window) = 0;
    virtual const tools::string& BackupFolder() = 0;
    virtual void Capture() = 0;
    virtual tools::thread::event& CancelEvent() { return mCancel; }

    // What an arriving file answers.
    enum eFile : int32_t {
        eFileNone = 0,         // no request waits for it
        eFileDownload = 1,     // Get
        eFileThumbnail = 2,    // Thumbnail
        eFileCalibration = 3,  // GetCalibrationFile
        eFileBackup = 4,       // a file of the running backup
    };
    // A file named name starts to arrive (on the socket's receive worker): false when no
    // request waits for such a file, which is then not stored. Otherwise the oldest request
    // waiting for it takes it; folder becomes the folder of the backup request it answers,
    // or stays empty for the receiver's own folder.
    virtual bool FileFolder(const wchar_t* name, tools::string& folder)
    {
        (void)name;
        if (IsBackup())
            folder = BackupFolder();
        return true;
    }
    // The file taken by FileFolder arrived whole (received) or could not be stored; what it
    // answered.
    virtual eFile FileArrived(const wchar_t* name, bool received)
    {
        (void)received;
        if (IsBackup())
            return eFileBackup;
        return IsDownloadFile(name) ? eFileDownload : eFileThumbnail;
    }
    // The most entries one listing gives (0: no limit); a folder listed with exactly this many
    // may hold more.
    virtual int EntryLimit() const { return 0; }
    // The device paths of the files and folders the last backup did not copy, in the order
    // they were found missing.
    virtual std::vector<tools::string> BackupFailures() const { return {}; }

protected:
    tools::thread::event mCancel;
};

}  // namespace zel
