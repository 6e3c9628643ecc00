/*
 * Builds small folder trees with the standard library and lets the file helpers create, list and
 * remove them, checking the result on disk independently. A find object is opened on a folder or
 * pattern and moved on by Next, which has to succeed before the entry's name and path mean
 * anything. The last test works on path text, touching the disk just to learn the current folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tools/converter.h"
#include "tools/file/find.h"
#include "tools/file/path.h"

using zel::tools::string;
namespace file = zel::tools::file;
namespace fs = std::filesystem;

namespace find_test {

namespace {

struct TempFolder {
    std::string path;
    TempFolder()
    {
        std::string t = (fs::temp_directory_path() / "zelfind-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

string W(const std::string& s)
{
    return string::converter::Unicode(s);
}

void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

}  // namespace

TEST(FileFind, CreateFolderWithParentsAndWalk)
{
    TempFolder dir;
    const std::string deep = dir.path + "/a/b/写真";
    // One call makes a, b and the last folder, and a slash at the end is accepted.
    EXPECT_TRUE(file::CreateFolder(W(deep + "/")));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(file::CreateFolder(W(deep))) << "an existing folder is no failure";
    Touch(dir.path + "/a/one.txt");
    Touch(dir.path + "/a/two.jpg");
    Touch(dir.path + "/a/file");
    EXPECT_FALSE(file::CreateFolder(W(dir.path + "/a/file/sub"))) << "a file in the way";

    std::set<std::wstring> names, folders;
    int dots = 0;
    file::find f(W(dir.path + "/a"));
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.FilePath(), L"");   // no entry before the first Next
    while (f.Next()) {
        // The listing includes "." and "..", so a caller that walks down into folders has to skip
        // them or it would go round in circles.
        if (f.IsDots()) {
            ++dots;
            continue;
        }
        names.insert(f.FileName().ToStdWString());
        if (f.IsFolder())
            folders.insert(f.FileName().ToStdWString());
        EXPECT_EQ(f.FilePath(), W(dir.path + "/a/") + f.FileName());
    }
    EXPECT_EQ(dots, 2);
    // Sets are compared because a folder's entries come in no fixed order. The folder inside b is
    // missing from the list: find stays on one level.
    EXPECT_EQ(names, (std::set<std::wstring>{L"b", L"one.txt", L"two.jpg", L"file"}));
    EXPECT_EQ(folders, (std::set<std::wstring>{L"b"}));
    EXPECT_FALSE(f.Next());

    std::set<std::wstring> txt;
    // The last part of the path may be a pattern, and the rest names the folder to search.
    file::find pattern(W(dir.path + "/a/*.txt"));
    while (pattern.Next())
        txt.insert(pattern.FileName().ToStdWString());
    EXPECT_EQ(txt, (std::set<std::wstring>{L"one.txt"}));

    file::find missing(W(dir.path + "/none"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Next());
}

TEST(FileFind, RemoveFolderNeverFollowsLinks)
{
    TempFolder dir;
    // This lies beside temp and is reached from it through the link, so keep.txt would vanish if
    // removal went through links.
    const std::string outside = dir.path + "/outside";
    fs::create_directories(outside);
    Touch(outside + "/keep.txt");
    const std::string temp = dir.path + "/temp";
    fs::create_directories(temp + "/thumbnail/deeper");
    Touch(temp + "/thumbnail/deeper/x.jpg");
    Touch(temp + "/a.bmp");
    fs::create_directory_symlink(outside, temp + "/link");

    file::find f(W(temp));
    bool sawLink = false;
    while (f.Next())
        if (f.FileName() == L"link") {
            sawLink = true;
            EXPECT_FALSE(f.IsFolder()) << "a link to a folder is not walked as a folder";
        }
    EXPECT_TRUE(sawLink);

    // With false a folder that still has content is refused and left in place.
    EXPECT_FALSE(file::RemoveFolder(W(temp), false)) << "not empty";
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(file::RemoveFolder(W(temp), true));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    // The result says whether the folder is gone, not whether this call removed it.
    EXPECT_TRUE(file::RemoveFolder(W(temp), true)) << "already gone";
    EXPECT_FALSE(file::RemoveFolder(W(outside + "/keep.txt"), true)) << "a file is no folder";
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_FALSE(file::RemoveFolder(L"/", true));
}

TEST(FilePath, NameExtensionFolder)
{
    // The extension is what follows the last dot in the file name, with its case kept. Both kinds
    // of slash end a folder, and a leading dot counts like any other.
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* extension;
    } cases[] = {
        {L"/data/img/photo.JPG", L"photo.JPG", L"JPG"},
        {L"C:\\data\\lens.cal", L"lens.cal", L"cal"},
        {L"archive.tar.gz", L"archive.tar.gz", L"gz"},
        {L"/data.d/README", L"README", L""},   // a dot in a folder is no extension
        {L"/data/", L"", L""},
        {L".hidden", L".hidden", L"hidden"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file::FileName(c.path), c.name) << c.path;
        EXPECT_EQ(file::Extension(c.path), c.extension) << c.path;
    }
    EXPECT_EQ(file::Folder(L"/data/img/photo.jpg"), L"/data/img");
    // Going up is resolved in the text: /data/img/.. becomes /data.
    EXPECT_EQ(file::Folder(L"/data/img/../x.jpg"), L"/data");
    EXPECT_EQ(file::Folder(L"/x.jpg"), L"/");
    const string cwd = W(fs::current_path().generic_string());
    // A bare name is taken as lying in the current folder, so the result is a full path and not
    // empty.
    EXPECT_EQ(file::Folder(L"x.jpg"), cwd);
}

}  // namespace find_test
