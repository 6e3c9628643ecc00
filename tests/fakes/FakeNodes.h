#pragma once

// Browsing nodes over a real folder of the test's own, and a microscope folder whose listing
// the test writes by hand (for names no microscope listing would let through).

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interface/info/I5169FileInfo.h"
#include "interface/info/IBaseInfo.h"
#include "tools/exception.h"

namespace zel::fakes {

namespace fs = std::filesystem;

inline void Empty(IBaseInfo::node_set& nodes)
{
    while (nodes.Size() > 0)
        nodes.Remove(0);
}

// A local folder or file: the children are read from the disk, folders first, by name. A
// node made with mThrow set throws out of its listings.
class DiskNode : public IBaseInfo {
public:
    explicit DiskNode(fs::path path, bool root = false) : IBaseInfo(eFile), mDisk(std::move(path)), mRoot(root)
    {
        std::error_code error;
        Name(tools::string(mDisk.filename().wstring()));
        Folder(fs::is_directory(mDisk, error));
        if (!IsFolder()) {
            mSize = int64_t(fs::file_size(mDisk, error));
            mSizeText = _ThousandsSeparator(mSize);
        }
        mDate = tools::string(L"2026/01/01 10:00");
        TypeString(this);
    }

    void ListFolder(node_set& nodes) override { _List(nodes, false); }
    void ListAll(node_set& nodes) override { _List(nodes, true); }
    bool IsExist() const override { return fs::exists(mDisk); }

    bool mThrow = false;

protected:
    string _PathPart() const override
    {
        std::wstring part = mRoot ? mDisk.wstring() : mDisk.filename().wstring();
        if (IsFolder())
            part += L"/";
        return string(part);
    }

private:
    void _List(node_set& nodes, bool all)
    {
        Empty(nodes);
        if (mThrow)
            throw tools::exception("disk listing");
        std::vector<fs::path> folders, files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(mDisk, error))
            (entry.is_directory() ? folders : files).push_back(entry.path());
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        if (all)
            folders.insert(folders.end(), files.begin(), files.end());
        for (const fs::path& path : folders) {
            auto* node = new DiskNode(path);
            node->Parent(this);
            nodes.Add(node);
        }
    }

    fs::path mDisk;
    bool mRoot;
};

// A microscope folder that lists the file names it was given, unchecked.
class ScriptedMicroscopeFolder : public I5169FileInfo {
public:
    ScriptedMicroscopeFolder(std::weak_ptr<ITelegram> telegram, std::vector<std::wstring> names)
        : I5169FileInfo(std::move(telegram)), mNames(std::move(names))
    {
        Name(tools::string(L"Public"));
        Folder(true);
    }

    void ListFolder(node_set& nodes) override { Empty(nodes); }
    // Lists the same names on a worker.
    std::unique_ptr<IBaseInfo> ListingCopy() const override
    {
        return std::make_unique<ScriptedMicroscopeFolder>(Telegram(), mNames);
    }
    void ListAll(node_set& nodes) override
    {
        Empty(nodes);
        for (const std::wstring& name : mNames) {
            auto* node = new I5169FileInfo(Telegram());
            node->Name(tools::string(name));
            node->Parent(this);
            nodes.Add(node);
        }
    }

private:
    std::vector<std::wstring> mNames;
};

}  // namespace zel::fakes
