// The icon cache of the program folder's own icons: without a cache Qt looks for every icon
// name there in each folder the desktop's hicolor index names, with a file test for each, and
// a cache older than its folders is ignored the same way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

// The cache as Qt reads it: a hash table of icon names, each with the folders that hold it.
class IconCache {
public:
    explicit IconCache(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        mData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Readable() const { return mData.size() >= 12 && Read16(0) == 1; }

    // The folders the cache names, in its order.
    std::vector<std::string> Folders() const
    {
        std::vector<std::string> folders;
        const uint32_t list = Read32(8);
        for (uint32_t i = 0; i < Read32(list); ++i)
            folders.push_back(String(Read32(list + 4 + 4 * i)));
        return folders;
    }

    // The folders that hold the icon, found through the hash table as Qt finds them.
    std::set<std::string> Lookup(const std::string& name) const
    {
        std::set<std::string> found;
        const std::vector<std::string> folders = Folders();
        const uint32_t table = Read32(4);
        const uint32_t buckets = Read32(table);
        if (buckets == 0)
            return found;
        for (uint32_t entry = Read32(table + 4 + (Hash(name) % buckets) * 4); entry != 0 && uint64_t(entry) + 12 <= mData.size();
             entry = Read32(entry)) {
            if (String(Read32(entry + 4)) != name)
                continue;
            const uint32_t images = Read32(entry + 8);
            for (uint32_t i = 0; i < Read32(images); ++i) {
                const uint16_t folder = Read16(images + 4 + 8 * i);
                if (folder < folders.size())
                    found.insert(folders[folder]);
            }
        }
        return found;
    }

private:
    static uint32_t Hash(const std::string& name)
    {
        uint32_t hash = static_cast<uint32_t>(static_cast<signed char>(name[0]));
        for (size_t i = 1; i < name.size(); ++i)
            hash = (hash << 5) - hash + static_cast<uint32_t>(static_cast<signed char>(name[i]));
        return hash;
    }
    // The cache is big-endian.
    uint32_t Read16(uint32_t at) const
    {
        if (uint64_t(at) + 2 > mData.size())
            return 0;
        return (uint32_t(uint8_t(mData[at])) << 8) | uint8_t(mData[at + 1]);
    }
    uint32_t Read32(uint32_t at) const
    {
        if (uint64_t(at) + 4 > mData.size())
            return 0;
        return (Read16(at) << 16) | Read16(at + 2);
    }
    std::string String(uint32_t at) const
    {
        if (at >= mData.size())
            return std::string();
        return std::string(mData.data() + at, strnlen(mData.data() + at, mData.size() - at));
    }

    std::vector<char> mData;
};

const fs::path& IconFolder()
{
    static const fs::path folder = BuildProgramFolder() / "resource" / "image" / "icons" / "hicolor";
    return folder;
}

TEST(ProgramIconCache, IsNewerThanEachFolderItDescribes)
{
    const fs::path file = IconFolder() / "icon-theme.cache";
    ASSERT_TRUE(fs::is_regular_file(file)) << file << ": the build writes it with gtk-update-icon-cache";
    IconCache cache(file);
    ASSERT_TRUE(cache.Readable());
    const std::vector<std::string> folders = cache.Folders();
    EXPECT_FALSE(folders.empty());
    const auto written = fs::last_write_time(file);
    EXPECT_GE(written, fs::last_write_time(IconFolder()));
    for (const std::string& folder : folders) {
        ASSERT_TRUE(fs::is_directory(IconFolder() / folder)) << folder;
        EXPECT_GE(written, fs::last_write_time(IconFolder() / folder)) << folder;
    }
}

TEST(ProgramIconCache, NamesEveryIconOfTheFolderWhereItLies)
{
    IconCache cache(IconFolder() / "icon-theme.cache");
    ASSERT_TRUE(cache.Readable());
    int icons = 0;
    for (const auto& entry : fs::recursive_directory_iterator(IconFolder())) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".png" && extension != ".svg"))
            continue;
        ++icons;
        const std::string folder = fs::relative(entry.path().parent_path(), IconFolder()).string();
        EXPECT_EQ(cache.Lookup(entry.path().stem().string()).count(folder), 1u) << entry.path();
    }
    EXPECT_GT(icons, 0);
    EXPECT_TRUE(cache.Lookup("no-such-icon-of-the-program").empty());
}

}  // namespace
}  // namespace zel::test
