#pragma once

// A scripted microscope file server on loopback, built on the device link's server socket and
// its telegram format, for the tests of the link, the server connector, the browsing nodes
// and the backup.
//
// It holds a small device tree: files ("Public/a.jpg" with their bytes) and folders
// ("Public/sub/"), and answers the commands as a microscope does:
//   VERSION        the version given (100 by default; above 100 the fields of later commands
//                  and listings are separated by TAB instead of ",")
//   USERACCESS     mUserAccess ("FALSE" by default)
//   LOGIN,u,p      "TRUE" for mUser / mPassword, else "FALSE"
//   DIR / DIRFOLDER / DIRFILE,path
//                  the entries right below path as records "flag,name,date,size|" (folders
//                  first, then files; an empty folder as " ", a text without record, since
//                  the link sends no empty text), "FALSE" for a path it does not hold
//   GET / THUMBNAIL,path    the file (a thumbnail is the file's bytes named "<name>.jpg",
//                          as the file list expects: "IMG_01.JPG" gives "IMG_01.JPG.jpg")
//   GETBACKUP,folder\name   the file, then "TRUE"; "FALSE" for an unknown file
//   GETCALIBFILE            "CalibrationData.cal" with mCalibration
//   BACKUPSTART    "FALSE" mBusyStarts times, then "BACKUPSTART"; BACKUPEND "BACKUPEND"
//   CURRENT, MAKEFOLDER "TRUE"; CAPTURE nothing; anything else "INVALID"
// Answer() fixes the answer to one exact command text and Silence() makes it unanswered; both
// win over the rules above. Hold() keeps the answers to a command (and to all after it) back
// until Release().
// Every command received is recorded.
//
// Misbehaviour, each for one exact command text:
//   Late       the answer is held back and goes out just before the answer to the next
//              command (a device that answers after the client gave up)
//   Twice      the answer frame goes out again, byte for byte (the same counter), just before
//              the answer to the next command (a repeat that crosses the next request)
//   Again      the answer goes out a second time as a message of its own (a new counter),
//              in one burst with the answer to the next command, just before it
//   Notice     a text ("BUSY") goes out before the answer
//   AnswerFirst  GETBACKUP: "TRUE" goes out before the file
//   LateFile   GETBACKUP / GET: the file is held back and goes out after the answer to the
//              next command
//   Stall      GETBACKUP / GET: the file's header, name block and half its content go out,
//              then nothing more on that connection
//   FileAs     GET / THUMBNAIL / GETBACKUP: the file goes out under another name
//
// One connection at a time: answers go to the connection accepted last. Threads: commands
// are answered on that connection's receive worker; the test reads the record under a lock.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/socket.h>

#include "device/transceiver/tcpip/Message.h"
#include "device/transceiver/tcpip/Server.h"
#include "interface/IListener.h"
#include "interface/IReceiver.h"
#include "tools/converter.h"

namespace zel::fakes {

class ScriptedMicroscope : public IReceiver, public IListener {
public:
    using bytes = std::string;

    explicit ScriptedMicroscope(int version = 100) : mVersion(version)
    {
        char pattern[] = "/tmp/scripted-microscope-XXXXXX";
        if (::mkdtemp(pattern))
            mStage = pattern;
    }
    ~ScriptedMicroscope() override
    {
        Stop();
        mServer.reset();
        if (!mStage.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(mStage, ignored);
        }
    }

    // Listens on 127.0.0.1 at a free port.
    bool Start()
    {
        mServer = std::make_unique<device::transceiver::tcpip::Server>();
        mServer->Receiver(this);
        mServer->Listener(this);
        return mServer->Open(0, L"127.0.0.1");
    }
    // Closes every connection and the listening socket; waits (at most 5 s) until done.
    void Stop()
    {
        if (!mServer || !mServer->IsConnect())
            return;
        mServer->Close();
        std::unique_lock lock(mMutex);
        mChanged.wait_for(lock, std::chrono::seconds(5), [this] { return mClosed; });
    }
    unsigned short Port() const { return mServer ? mServer->Port() : 0; }
    device::transceiver::tcpip::Server& Server() { return *mServer; }

    void AddFile(const std::wstring& path, const bytes& content)
    {
        std::lock_guard lock(mMutex);
        mFiles[path] = content;
        for (size_t slash = path.find(L'/'); slash != std::wstring::npos; slash = path.find(L'/', slash + 1))
            mFolders.insert(path.substr(0, slash + 1));
    }
    void AddFolder(const std::wstring& path)  // ends with "/"
    {
        std::lock_guard lock(mMutex);
        for (size_t slash = path.find(L'/'); slash != std::wstring::npos; slash = path.find(L'/', slash + 1))
            mFolders.insert(path.substr(0, slash + 1));
    }
    void Answer(const std::wstring& command, const std::wstring& answer)
    {
        std::lock_guard lock(mMutex);
        mAnswers[command] = answer;
    }
    void Silence(const std::wstring& command)
    {
        std::lock_guard lock(mMutex);
        mSilent.insert(command);
    }
    void Late(const std::wstring& command) { _Mark(mLate, command); }
    void Twice(const std::wstring& command) { _Mark(mTwice, command); }
    void Again(const std::wstring& command) { _Mark(mAgain, command); }
    void AnswerFirst(const std::wstring& command) { _Mark(mAnswerFirst, command); }
    void LateFile(const std::wstring& command) { _Mark(mLateFile, command); }
    void Stall(const std::wstring& command) { _Mark(mStall, command); }
    void Notice(const std::wstring& command, const std::wstring& text)
    {
        std::lock_guard lock(mMutex);
        mNotices[command] = text;
    }
    void FileAs(const std::wstring& command, const std::wstring& name)
    {
        std::lock_guard lock(mMutex);
        mFileNames[command] = name;
    }
    // Sends a text or a file nobody asked for on the present connection.
    void SendText(const std::wstring& text)
    {
        std::lock_guard lock(mMutex);
        if (mClient)
            mClient->PostText(text.c_str());
    }
    void SendFile(const std::wstring& name, const bytes& content)
    {
        std::lock_guard lock(mMutex);
        if (mClient)
            _SendFile(name, content);
    }

    std::vector<std::wstring> Commands() const
    {
        std::lock_guard lock(mMutex);
        return mCommands;
    }
    // Waits (at most ms) until `count` commands arrived.
    bool WaitCommands(size_t count, int ms = 5000)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(ms),
                                 [&] { return mCommands.size() >= count; });
    }
    int Accepted() const
    {
        std::lock_guard lock(mMutex);
        return mAccepted;
    }
    // Ends the present connection from the device's side.
    void DropConnection()
    {
        std::lock_guard lock(mMutex);
        if (mClient)
            mClient->DisconnectFromServer();
    }

    std::wstring mUserAccess = L"FALSE";
    std::wstring mUser = L"user";
    std::wstring mPassword = L"secret";
    bytes mCalibration = "calibration";
    int mBusyStarts = 0;  // BACKUPSTART answers "FALSE" this many times first
    std::wstring mDate = L"2024/03/05 14:07";

    // IReceiver
    void OnConnect() override {}
    void OnDisconnect() override {}
    void OnReceiveFile(const wchar_t*) override {}
    tools::string CurrentFolder() override { return tools::string(_Wide(mStage + "/")); }
    void OnReceiveText(const wchar_t* text) override
    {
        std::unique_lock lock(mMutex);
        const std::wstring command(text ? text : L"");
        mCommands.push_back(command);
        mChanged.notify_all();
        // A connection's first text can come before the server announced the connection, and
        // while the one before is still known: the answer goes to the connection the text
        // came on, told by its receive worker's name ("tcp-recv-<descriptor>").
        const int fd = _ReceivingFd();
        mChanged.wait_for(lock, std::chrono::seconds(5),
                          [&] { return mClient != nullptr && (fd < 0 || mClient->Handle() == fd); });
        if (!mClient || (fd >= 0 && mClient->Handle() != fd))
            return;
        // What an earlier command held back goes out first.
        std::vector<std::wstring> held;
        held.swap(mHeld);
        std::vector<std::pair<std::wstring, bytes>> heldFiles;
        heldFiles.swap(mHeldFiles);
        for (const std::wstring& text : held)
            mClient->PostText(text.c_str());
        if (!mHeldRaw.empty()) {
            _Raw(mHeldRaw);
            mHeldRaw.clear();
        }
        mCurrent = command;
        if (mHold.count(command) || !mKept.empty()) {
            mKept.push_back(command);
            mChanged.notify_all();
        } else
            _Respond(command);
        for (const auto& [name, content] : heldFiles)
            _SendFile(name, content);
    }

    // A device that takes its time: a command with this exact text is not answered until
    // Release(command), and, as a device answers in order, neither is any command after it.
    // Release holds that text no more and answers what was kept back, in order, up to the
    // next command still held.
    void Hold(const std::wstring& command) { _Mark(mHold, command); }
    void Release(const std::wstring& command)
    {
        std::lock_guard lock(mMutex);
        mHold.erase(command);
        while (!mKept.empty() && !mHold.count(mKept.front()) && mClient) {
            mCurrent = mKept.front();
            mKept.erase(mKept.begin());
            _Respond(mCurrent);
        }
    }
    // How many commands are kept back.
    size_t Kept() const
    {
        std::lock_guard lock(mMutex);
        return mKept.size();
    }
    // Waits (at most ms) until `count` commands are kept back.
    bool WaitKept(size_t count, int ms = 5000)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return mKept.size() >= count; });
    }

    // IListener
    void OnOpen() override {}
    void OnClose() override
    {
        std::lock_guard lock(mMutex);
        mClosed = true;
        mChanged.notify_all();
    }
    void OnAccept(ICSocket* client) override
    {
        std::lock_guard lock(mMutex);
        mClient = static_cast<device::transceiver::tcpip::Client*>(client);
        mClosed = false;
        ++mAccepted;
        mChanged.notify_all();
    }
    void OnDisconnect(ICSocket* client) override
    {
        std::lock_guard lock(mMutex);
        if (mClient == client)
            mClient = nullptr;
    }

private:
    static std::wstring _Wide(const std::string& utf8)
    {
        return tools::string::converter::Unicode(utf8).ToStdWString();
    }

    static int _ReceivingFd()
    {
        char name[16] = {};
        if (::pthread_getname_np(::pthread_self(), name, sizeof name) != 0)
            return -1;
        const std::string text(name);
        return text.rfind("tcp-recv-", 0) == 0 ? std::atoi(text.c_str() + 9) : -1;
    }

    // The answer to a command that is answered now (under mMutex, with mCurrent set).
    void _Respond(const std::wstring& command)
    {
        if (const auto notice = mNotices.find(command); notice != mNotices.end())
            mClient->PostText(notice->second.c_str());
        if (mSilent.count(command))
            return;
        const auto fixed = mAnswers.find(command);
        if (fixed != mAnswers.end())
            _Reply(fixed->second);
        else
            _Handle(command);
    }

    void _Mark(std::set<std::wstring>& which, const std::wstring& command)
    {
        std::lock_guard lock(mMutex);
        which.insert(command);
    }

    void _Reply(const std::wstring& text)
    {
        if (mLate.count(mCurrent)) {
            mHeld.push_back(text);  // copies of Again wait for the next answer that goes out
            return;
        }
        bytes copies;
        for (const std::wstring& copy : mCopies)
            copies += _TextFrame(copy, device::transceiver::tcpip::Message().Counter());
        mCopies.clear();
        if (mAgain.count(mCurrent))
            mCopies.push_back(text);
        if (mTwice.count(mCurrent)) {
            const bytes frame = _TextFrame(text, 77);
            _Raw(copies + frame);
            mHeldRaw += frame;
            return;
        }
        if (!copies.empty()) {
            _Raw(copies + _TextFrame(text, device::transceiver::tcpip::Message().Counter()));
            return;
        }
        mClient->PostText(text.c_str());
    }

    static bytes _TextFrame(const std::wstring& text, uint32_t counter)
    {
        const std::vector<uint8_t> units = tools::string::converter::ToUtf16LE(text.c_str());
        device::transceiver::tcpip::Message::Header header;
        header.mLength = device::transceiver::tcpip::Message::kHeaderSize + units.size();
        header.mCounter = counter;
        header.mType = device::transceiver::tcpip::Message::eText;
        unsigned char head[device::transceiver::tcpip::Message::kHeaderSize];
        header.Write(head);
        return bytes(reinterpret_cast<const char*>(head), sizeof head) + bytes(units.begin(), units.end());
    }

    // Bytes straight onto the connection, past the send worker: only where the worker has
    // nothing left to send (the client waits for each answer before its next request).
    void _Raw(const bytes& data)
    {
        const int fd = mClient->Handle();
        size_t at = 0;
        while (fd >= 0 && at < data.size()) {
            const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
    }

    // Stages the bytes under name in a folder of their own and queues the file.
    void _SendFile(const std::wstring& given, const bytes& content)
    {
        const auto renamed = mFileNames.find(mCurrent);
        const std::wstring name = renamed != mFileNames.end() ? renamed->second : given;
        if (mLateFile.count(mCurrent)) {
            mHeldFiles.emplace_back(name, content);
            return;
        }
        if (mStall.count(mCurrent)) {
            device::transceiver::tcpip::Message::Header header;
            header.mLength = content.size();
            header.mType = device::transceiver::tcpip::Message::eFile;
            unsigned char head[device::transceiver::tcpip::Message::kHeaderSize];
            header.Write(head);
            unsigned char block[device::transceiver::tcpip::Message::kNameSize];
            device::transceiver::tcpip::Message::MakeName(name.c_str(), block);
            _Raw(bytes(reinterpret_cast<const char*>(head), sizeof head) +
                 bytes(reinterpret_cast<const char*>(block), sizeof block) + content.substr(0, content.size() / 2));
            return;
        }
        const std::string folder = mStage + "/" + std::to_string(++mStaged);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + tools::string::converter::Mbcs(name.c_str());
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        mClient->PostFile(_Wide(path).c_str());
    }

    void _Handle(const std::wstring& command)
    {
        const size_t cut = command.find(mSeparator);
        const std::wstring word = command.substr(0, cut);
        const std::wstring argument = cut == std::wstring::npos ? L"" : command.substr(cut + 1);
        if (word == L"VERSION") {
            _Reply(std::to_wstring(mVersion));
            if (mVersion > 100)
                mSeparator = L'\t';
        } else if (word == L"USERACCESS") {
            _Reply(mUserAccess);
        } else if (word == L"LOGIN") {
            _Reply(argument == mUser + mSeparator + mPassword ? L"TRUE" : L"FALSE");
        } else if (word == L"DIR" || word == L"DIRFOLDER" || word == L"DIRFILE") {
            _Reply(_Listing(argument, word != L"DIRFILE", word != L"DIRFOLDER"));
        } else if (word == L"GET" || word == L"THUMBNAIL") {
            const auto file = mFiles.find(argument);
            if (file == mFiles.end())
                return;
            std::wstring name = argument.substr(argument.rfind(L'/') + 1);
            if (word == L"THUMBNAIL")
                name += L".jpg";
            _SendFile(name, file->second);
        } else if (word == L"GETBACKUP") {
            const size_t back = argument.rfind(L'\\');
            const std::wstring path = back == std::wstring::npos
                                          ? argument
                                          : argument.substr(0, back) + argument.substr(back + 1);
            const auto file = mFiles.find(path);
            if (file == mFiles.end()) {
                _Reply(L"FALSE");
                return;
            }
            if (mAnswerFirst.count(command))
                _Reply(L"TRUE");
            _SendFile(path.substr(path.rfind(L'/') + 1), file->second);
            // Behind a stalled file nothing can follow.
            if (!mAnswerFirst.count(command) && !mStall.count(command))
                _Reply(L"TRUE");
        } else if (word == L"GETCALIBFILE") {
            _SendFile(L"CalibrationData.cal", mCalibration);
        } else if (word == L"BACKUPSTART") {
            _Reply(mBusyStarts-- > 0 ? L"FALSE" : L"BACKUPSTART");
        } else if (word == L"BACKUPEND") {
            _Reply(L"BACKUPEND");
        } else if (word == L"CURRENT" || word == L"MAKEFOLDER") {
            _Reply(L"TRUE");
        } else if (word != L"CAPTURE") {
            _Reply(L"INVALID");
        }
    }

    std::wstring _Listing(const std::wstring& folder, bool folders, bool files) const
    {
        if (!mFolders.count(folder))
            return L"FALSE";
        std::wstring out;
        const auto below = [&](const std::wstring& path) {
            return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
        };
        if (folders)
            for (const std::wstring& sub : mFolders) {
                if (!below(sub))
                    continue;
                const std::wstring rest = sub.substr(folder.size());
                if (rest.find(L'/') != rest.size() - 1)
                    continue;  // deeper
                bool children = false;
                for (const std::wstring& other : mFolders)
                    children = children || (other.size() > sub.size() && other.compare(0, sub.size(), sub) == 0);
                out += std::wstring(L"1") + mSeparator + rest.substr(0, rest.size() - 1) + mSeparator + mDate +
                       mSeparator + (children ? L"1" : L"0") + L"|";
            }
        if (files)
            for (const auto& [path, content] : mFiles) {
                if (!below(path) || path.find(L'/', folder.size()) != std::wstring::npos)
                    continue;
                out += std::wstring(L"0") + mSeparator + path.substr(folder.size()) + mSeparator + mDate +
                       mSeparator + std::to_wstring(content.size()) + L"|";
            }
        // The link sends no empty text: an empty folder is a text without any record.
        return out.empty() ? L" " : out;
    }

    mutable std::mutex mMutex;  // guards everything below; held while a command is answered
    std::condition_variable mChanged;
    const int mVersion;
    wchar_t mSeparator = L',';
    std::map<std::wstring, bytes> mFiles;
    std::set<std::wstring> mFolders;
    std::map<std::wstring, std::wstring> mAnswers;
    std::set<std::wstring> mSilent;
    std::set<std::wstring> mLate, mTwice, mAgain, mAnswerFirst, mLateFile, mStall, mHold;
    std::vector<std::wstring> mCopies;  // answers of Again commands, to go out once more
    std::vector<std::wstring> mKept;  // commands kept back, in the order they came
    std::map<std::wstring, std::wstring> mNotices, mFileNames;
    std::vector<std::wstring> mHeld;
    std::vector<std::pair<std::wstring, bytes>> mHeldFiles;
    bytes mHeldRaw;
    std::wstring mCurrent;  // the command being answered
    std::vector<std::wstring> mCommands;
    std::string mStage;
    int mStaged = 0;
    int mAccepted = 0;
    bool mClosed = false;
    device::transceiver::tcpip::Client* mClient = nullptr;  // valid until its OnDisconnect
    // Last, so it goes first: its teardown still calls this object.
    std::unique_ptr<device::transceiver::tcpip::Server> mServer;
};

}  // namespace zel::fakes
