// The zip container under the spreadsheet report: what is read from it is bounded before it is
// allocated, and what is written reads back entry for entry.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "application/report/excel/Package.h"
#include "tests/application/report_package.h"

namespace zel::application::test {
namespace {

using report::excel::PackageEntries;
using report::excel::PackageLimits;
using report::excel::ReadPackage;
using report::excel::WritePackage;

// A zip container of the files (stored, not deflated) and the folders, made by the library
// itself so that the reader meets what another program writes.
std::string Zip(const PackageEntries& files, const std::vector<std::string>& folders = {})
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Opening the archive hands one reference to it, and zip_close gives that one up. The extra
    // reference taken here keeps the buffer alive so that the finished bytes can be read, until
    // zip_source_free releases it.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    for (const std::string& folder : folders)
        zip_dir_add(archive, folder.c_str(), ZIP_FL_ENC_UTF_8);
    // The zero as last argument leaves the data with the caller, uncopied. It is read only in
    // zip_close, so the strings in files must live until then.
    for (const auto& [name, data] : files)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
    zip_close(archive);
    zip_stat_t stat;
    // Only after zip_close does the buffer hold the whole container, so its size is taken here and
    // not earlier.
    zip_source_open(buffer);
    zip_source_stat(buffer, &stat);
    std::string bytes(static_cast<size_t>(stat.size), '\0');
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

TEST(ReportPackage, ReadingIsBoundedAndRefusesWhatIsNoContainer)
{
    // Three entries, 10 bytes for one entry and 16 for all together. The case at every bound has
    // sizes 10 + 6 + 0 = 16 in three entries and passes, while 11 bytes in one entry, or 10 + 7 =
    // 17 in two, are refused.
    const PackageLimits limits{3, 10, 16};
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // empty: read
        size_t entries;
    } cases[] = {
        {"no zip at all", "PK not really a zip container", "not a zip container", 0},
        {"empty bytes, an empty container", "", "", 0},
        {"at every bound", Zip({{"a", "0123456789"}, {"b", "012345"}, {"c", ""}}), "", 3},
        {"one entry too many", Zip({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}), "too many entries", 0},
        {"one entry over its bound", Zip({{"a", "0123456789X"}}), "entry too large", 0},
        {"the entries together over theirs", Zip({{"a", "0123456789"}, {"b", "0123456"}}), "entry too large", 0},
        {"folders are no entries", Zip({{"xl/a", "1"}}, {"xl/", "docProps/"}), "", 1},
    };
    for (const Case& c : cases) {
        // Both outputs start with leftovers, so a case passes only if ReadPackage clears the
        // entries when it refuses and the error when it succeeds.
        PackageEntries entries = {{"left", "over"}};
        std::string error = "stale";
        const bool read = ReadPackage(c.bytes, limits, entries, error);
        // An empty expected error means that the read must succeed.
        EXPECT_EQ(*c.error == 0, read) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
        EXPECT_EQ(c.entries, entries.size()) << c.name;
    }
}

TEST(ReportPackage, WrittenEntriesReadBackWithTheContentTypesFirst)
{
    // The content types are given second on purpose, so that finding them first after reading
    // shows that WritePackage moved them.
    PackageEntries entries = {{"xl/workbook.xml", "<workbook/>"},
                              {"[Content_Types].xml", "<Types/>"},
                              {"xl/media/image1.png", std::string(3000, '\x7f')}};
    std::string bytes;
    std::string error = "stale";
    ASSERT_TRUE(WritePackage(entries, bytes, error));
    EXPECT_EQ("", error);

    PackageEntries back;
    ASSERT_TRUE(ReadPackage(bytes, {16, 1u << 20, 1u << 20}, back, error)) << error;
    ASSERT_EQ(3u, back.size());
    EXPECT_EQ("[Content_Types].xml", back[0].first);
    // ZipEntries reads through the zip library without ReadPackage, so a mistake shared by writer
    // and reader would show. The maps ignore order, which is why the first entry is checked
    // separately.
    EXPECT_EQ((zel::test::ZipEntries(bytes)), (std::map<std::string, std::string>(entries.begin(), entries.end())));
}

}  // namespace
}  // namespace zel::application::test
