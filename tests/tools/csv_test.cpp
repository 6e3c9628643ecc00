/*
 * Checks a table of text cells against real files: bytes are written to a temporary folder, loaded
 * into a csv and read back by row and column, or a table is saved and its bytes examined.
 * WriteBytes and ReadBytes go around the class under test, so an error shared by its reader and
 * writer cannot hide in a round trip. The two loaders report failure differently, LoadUnicode by
 * an exception and Load by returning false, and in both cases the tests want an empty table
 * afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/csv.h"

using zel::tools::exception;
using zel::tools::string;
using zel::tools::file::csv;

namespace {

// The folder goes in the destructor, so it is also removed when a failed ASSERT returns early from
// the test.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        // mkdtemp writes the chosen name over the six X characters, so it needs a modifiable
        // string and not the path's own text.
        std::string t = (std::filesystem::temp_directory_path() / "zelcsv-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    string File(const char* name) const { return string::converter::Unicode(path + "/" + name); }
};

void WriteBytes(const string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as given; the tests depend on exact line ends and odd byte
    // counts.
    std::ofstream out(string::converter::Mbcs(path), std::ios::binary);
    out << bytes;
}

std::string ReadBytes(const string& path)
{
    std::ifstream in(string::converter::Mbcs(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-16LE bytes with the byte-order mark, from wide text (BMP and surrogate pairs).
std::string Utf16(const std::wstring& text, bool bom = true)
{
    std::string out = bom ? std::string("\xFF\xFE") : std::string();
    // Low byte first, so U+0061 becomes 61 00.
    auto unit = [&](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    // A character above U+FFFF becomes two units. U+1F600 less 0x10000 is 0xF600; its upper bits
    // give 0x3D and its lower ten bits 0x200, so the pair is D83D DE00.
    for (wchar_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(static_cast<unsigned>(c));
        }
    }
    return out;
}

}  // namespace

TEST(FileCsv, LoadUnicodeCellsShortRowsAndReaders)
{
    TempFolder dir;
    const string file = dir.File("message.txt");
    WriteBytes(file, Utf16(L"#,KEY,JPN,ENG\r\n"
                           L",BTN_OK,了解,OK\r\n"
                           L",\"A, \"\"quoted\"\"\nline\",x\r\n"
                           L",short\r\n"
                           L"\r\n"
                           L"12, -3.5 ,abc,\r\n"
                           L"last,row"));   // no final line end
    csv table;
    ASSERT_NO_THROW(table.LoadUnicode(file));
    // Seven rows: the line feed inside quotes does not end its row, the blank line counts as a
    // row, and the last row needs no line end.
    ASSERT_EQ(table.Count(), 7);
    EXPECT_EQ(table.Cell(0, 2), L"JPN");
    EXPECT_EQ(table.Cell(1, 2), L"了解");
    EXPECT_EQ(table[2][1], L"A, \"quoted\"\nline");
    EXPECT_EQ(table[2].Count(), 3);
    // A short row reads on as empty cells.
    EXPECT_EQ(table[3].Count(), 2);
    EXPECT_EQ(table.Cell(3, 2), L"");
    EXPECT_EQ(table.Cell(3, 99), L"");
    // A negative column reads as empty, just like one past the end.
    EXPECT_EQ(table[3][-1], L"");
    // A blank line is a row without cells, which differs from a row holding one empty cell.
    EXPECT_EQ(table[4].Count(), 0);
    // Numbers are converted when read: the spaces around -3.5 are ignored and the text "abc" gives
    // 0.
    EXPECT_EQ(table.I(5, 0), 12);
    EXPECT_DOUBLE_EQ(table.D(5, 1), -3.5);
    EXPECT_EQ(table.I(5, 2), 0);
    EXPECT_EQ(table[5].Count(), 4);   // the trailing separator opens an empty last cell
    EXPECT_EQ(table.Cell(6, 1), L"row");
    // Beyond the table: empty rows.
    EXPECT_EQ(table[7].Count(), 0);
    EXPECT_EQ(table.Cell(-1, 0), L"");
}

TEST(FileCsv, SaveUnicodeRoundTripWithTabs)
{
    TempFolder dir;
    const string file = dir.File("CalibrationData.cal");
    csv out;
    out.Separator(L'\t');
    // Row(0) on an empty table makes the row, so the three Add calls below bring the count to 4.
    out.Row(0).Set(0, L"100");
    // The reference is used up before the next Add, so nothing here depends on it staying valid
    // while the table grows.
    csv::row& lens = out.Add();
    for (const wchar_t* cell : {L"0", L"1", L"0", L"0", L"レンズ\t\"x\"", L"1", L"0", L"", L"2", L""})
        lens.Add(cell);
    out.Add().Add(L"");               // one empty cell survives as such
    out.Add().Add(L"emoji \U0001F600 and\r\nbreak");
    ASSERT_TRUE(out.SaveUnicode(file));

    const std::string bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Ten bytes are five units: 1, 0, 0, CR and LF. This also pins that a plain cell is written
    // without quotes.
    EXPECT_EQ(bytes.substr(2, 10), Utf16(L"100\r\n", false));

    csv in;
    // The separator belongs to the table and is not read from the file, so it has to be set before
    // loading.
    in.Separator(L'\t');
    ASSERT_NO_THROW(in.LoadUnicode(file));
    ASSERT_EQ(in.Count(), 4);
    EXPECT_EQ(in[1].Count(), 10);
    EXPECT_EQ(in.Cell(1, 4), L"レンズ\t\"x\"");
    EXPECT_EQ(in.Cell(1, 9), L"");
    // A blank line would load with a count of 0, so the saved file has to tell one empty cell from
    // no cells.
    EXPECT_EQ(in[2].Count(), 1);
    EXPECT_EQ(in.Cell(3, 0), L"emoji \U0001F600 and\r\nbreak");
}

TEST(FileCsv, DamagedUnicodeFilesThrowAndLeaveTableEmpty)
{
    TempFolder dir;
    const string file = dir.File("bad.txt");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no byte-order mark", Utf16(L"a,b\r\n", false)},
        {"odd byte count", Utf16(L"a,b\r\n") + "x"},
        {"lone high surrogate", std::string("\xFF\xFE", 2) + std::string("\x3D\xD8\x61\x00", 4)},
        {"lone low surrogate", std::string("\xFF\xFE", 2) + std::string("\x00\xDE", 2)},
        {"zero character", std::string("\xFF\xFE\x61\x00\x00\x00\x62\x00", 8)},
        {"unterminated quote", Utf16(L"a,b\r\nc,\"open cell\r\nd,e\r\n")},
        {"big-endian", std::string("\xFE\xFF\x00\x61", 4)},
        {"empty file", std::string()},
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        csv table;
        // Old content goes in first, so a count of 0 below proves that the failed load cleared the
        // table.
        table.Row(3).Set(2, L"old");
        try {
            table.LoadUnicode(file);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const exception& e) {
            EXPECT_STREQ(e.what(), "csv LoadUnicode") << c.what;
        }
        EXPECT_EQ(table.Count(), 0) << c.what << ": nothing half-read is kept";
    }
    csv table;
    EXPECT_THROW(table.LoadUnicode(dir.File("missing.txt")), exception);
    EXPECT_THROW(table.LoadUnicode(string::converter::Unicode(dir.path)), exception) << "a folder";
}

TEST(FileCsv, LoadUnicodeAcceptsUtf8WithMark)
{
    TempFolder dir;
    const string file = dir.File("message-Tervane.txt");
    WriteBytes(file, "\xEF\xBB\xBF#,KEY,JPN,ENG\r\n,\xE4\xBA\x86,\xE4\xBA\x86\xE8\xA7\xA3,OK\n");
    csv table;
    ASSERT_NO_THROW(table.LoadUnicode(file));
    // The last line feed ends the second row and does not begin a third.
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Cell(0, 0), L"#");
    EXPECT_EQ(table.Cell(1, 2), L"了解");
    // Broken UTF-8 after the mark is damage too.
    WriteBytes(file, "\xEF\xBB\xBF" "a,\xC3(\r\n");
    // C3 must be followed by a byte from 80 to BF, but "(" is 28.
    EXPECT_THROW(table.LoadUnicode(file), exception);
    EXPECT_EQ(table.Count(), 0);
}

TEST(FileCsv, LoadEightBitUtf8OrCodePage)
{
    TempFolder dir;
    const string file = dir.File("lens.csv");
    WriteBytes(file, "100,,,\nx,\xE3\x83\xAC\xE3\x83\xB3\xE3\x82\xBA,2\rlast");
    csv table;
    ASSERT_TRUE(table.Load(file));
    // LF and a lone CR each end a row here, and the end of the file ends the third.
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.I(0, 0), 100);
    EXPECT_EQ(table[0].Count(), 4);
    EXPECT_EQ(table.Cell(1, 1), L"レンズ");
    EXPECT_EQ(table.Cell(2, 0), L"last");

    // The same text in the older equipment's code page.
    WriteBytes(file, "x,\x83\x8C\x83\x93\x83\x59,\x94\x7B\x97\xA6\r\n");
    // The byte 83 cannot begin a UTF-8 character, so this text has to be read by the code page
    // instead.
    ASSERT_TRUE(table.Load(file));
    EXPECT_EQ(table.Cell(0, 1), L"レンズ");
    EXPECT_EQ(table.Cell(0, 2), L"倍率");

    WriteBytes(file, "a,\"never closed\nb,c\n");
    EXPECT_FALSE(table.Load(file));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Load(dir.File("missing.csv")));
}

TEST(FileCsv, FailedSaveLeavesOldFile)
{
    TempFolder dir;
    const string file = dir.File("tonecurve.csv");
    csv out;
    out.Add().Add(L"one");
    ASSERT_TRUE(out.SaveUnicode(file));
    const std::string before = ReadBytes(file);

    // The target replaced by a folder: nothing can be renamed over it, nothing is left over.
    std::filesystem::remove(string::converter::Mbcs(file));
    std::filesystem::create_directory(string::converter::Mbcs(file));
    out.Add().Add(L"two");
    EXPECT_FALSE(out.SaveUnicode(file));
    EXPECT_TRUE(std::filesystem::is_directory(string::converter::Mbcs(file)));
    // One entry is the folder itself; a temporary file left behind by the save would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
    std::filesystem::remove(string::converter::Mbcs(file));

    // A missing folder.
    EXPECT_FALSE(out.SaveUnicode(dir.File("no/such/folder.csv")));
    // Root may write whatever the permission bits say, so the check would fail for that user.
    if (::geteuid() != 0) {
        WriteBytes(file, before);
        // Without write permission on the folder no new name can be created in it, though the
        // existing file can still be opened.
        std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(out.SaveUnicode(file));
        // Write permission has to return before the test ends, or TempFolder could not remove the
        // file.
        std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadBytes(file), before);
    }
}
