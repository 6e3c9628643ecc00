#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "interface/ITelegram.h"
#include "interface/info/I5169FileInfo.h"

namespace zel::fakes {

// A scripted microscope file server. The test maps the text of a command ("DIR,Public/",
// with the separator) to the server's answer; a command without an answer is one that
// times out (no answer). Dir and DirFolder read an answer as the device link does: "FALSE"
// gives FALSE; any other answer is cut at every "|" and each piece before a "|" becomes a
// new I5169FileInfo (made as the factory makes it, from the raw telegram), filled with
// Tokenize, given the parent and appended; text after the last "|" is ignored. Every command
// sent is recorded. mDuringRequest, when set, runs inside each request before it answers
// (to drop the owner's handle mid-request, say).
class FakeTelegram : public ITelegram {
public:
    wchar_t mSeparator = L',';
    std::map<std::wstring, std::wstring> mAnswers;
    std::function<void()> mDuringRequest;
    int mEntryLimit = 0;  // EntryLimit()

    std::vector<std::wstring> Sent() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSent;
    }

    void Socket(ICSocket*) override {}
    eResult Version() override { return _Word(L"VERSION"); }
    eResult UserAccess() override { return _Word(L"USERACCESS"); }
    eResult Login(const wchar_t*, const wchar_t*) override { return _Word(L"LOGIN"); }
    eResult Dir(const wchar_t* path, tools::container::set<IBaseInfo>& nodes, IBaseInfo* parent) override
    {
        return _List(L"DIR", path, nodes, parent);
    }
    eResult DirFolder(const wchar_t* path, tools::container::set<IBaseInfo>& nodes,
                      IBaseInfo* parent) override
    {
        return _List(L"DIRFOLDER", path, nodes, parent);
    }
    eResult DirFile(const wchar_t* path, tools::container::set<IBaseInfo>& nodes) override
    {
        return _List(L"DIRFILE", path, nodes, nullptr);
    }
    eResult Current(const wchar_t*) override { return eNoAnswer; }
    eResult MakeFolder(const wchar_t*) override { return eNoAnswer; }
    void Get(const wchar_t* path) override { _Record(std::wstring(L"GET") + mSeparator + path); }
    void Thumbnail(const wchar_t* path, const wchar_t*) override
    {
        _Record(std::wstring(L"THUMBNAIL") + mSeparator + path);
    }
    bool IsDownloadFile(const wchar_t*) const override { return false; }
    int EntryLimit() const override { return mEntryLimit; }
    void GetCalibrationFile() override {}
    bool IsBackup() const override { return false; }
    eResult Backup(tools::string, tools::string, tools::thread::worker*, QWidget*) override
    {
        return eNoAnswer;
    }
    const tools::string& BackupFolder() override { return mBackupFolder; }
    void Capture() override {}

private:
    void _Record(const std::wstring& command)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSent.push_back(command);
    }

    // Sends the command; false without an answer.
    bool _Ask(const std::wstring& command, std::wstring& answer)
    {
        _Record(command);
        if (mDuringRequest)
            mDuringRequest();
        const auto found = mAnswers.find(command);
        if (found == mAnswers.end())
            return false;
        answer = found->second;
        return true;
    }

    eResult _Word(const wchar_t* command)
    {
        std::wstring answer;
        if (!_Ask(command, answer))
            return eNoAnswer;
        return answer == L"TRUE" ? eTrue : (answer == L"FALSE" ? eFalse : eInvalid);
    }

    eResult _List(const wchar_t* command, const wchar_t* path, tools::container::set<IBaseInfo>& nodes,
                  IBaseInfo* parent)
    {
        std::wstring answer;
        if (!_Ask(std::wstring(command) + mSeparator + path, answer))
            return eNoAnswer;
        if (answer == L"FALSE")
            return eFalse;
        const wchar_t separator[2] = {mSeparator, 0};
        size_t start = 0;
        for (size_t bar = answer.find(L'|'); bar != std::wstring::npos; bar = answer.find(L'|', start)) {
            I5169FileInfo* node = new I5169FileInfo(static_cast<ITelegram*>(this));
            node->Tokenize(tools::string(answer.substr(start, bar - start)), separator);
            node->Parent(parent);
            nodes.Add(node);
            start = bar + 1;
        }
        return eTrue;
    }

    mutable std::mutex mMutex;
    std::vector<std::wstring> mSent;
    tools::string mBackupFolder;
};

}  // namespace zel::fakes
