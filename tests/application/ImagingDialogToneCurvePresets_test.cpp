/*
 * Checks that tone curve presets survive a round trip through their CSV file and that bad rows are
 * refused on reading. Each preset takes five consecutive rows, a name and then four channels, so
 * preset k starts at row 5k. A channel row lists its points as x,y pairs. Load brings in the table
 * without judging the curves; Read validates one preset, Store changes the table in memory, and
 * Save writes it to the path given to Load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDir>
#include <QTemporaryDir>

#include "application/window/dialog/imaging/ToneCurvePresets.h"

namespace zel::application::window::dialog::imaging {
namespace {

using Curves = ToneCurvePresets::Curves;

// Writes rows of cells as the UTF-16LE file the program ships.
void WriteCsv(const QString& path, const std::vector<std::vector<std::string>>& rows)
{
    // The byte order mark comes first. Cells are widened one char at a time, which is correct for
    // ASCII text only.
    std::u16string text(1, char16_t(0xFEFF));
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                text += u',';
            for (char c : row[i])
                text += char16_t(c);
        }
        text += u"\r\n";
    }
    // Binary mode keeps the two-byte units intact. The units go out in the machine's own order, so
    // the file is little-endian only on a little-endian host. An existing file is replaced.
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * 2));
}

std::vector<std::vector<std::string>> FiftyRows()
{
    // Ten presets of 1 + 4 rows make 50; preset 3 has its name in row 15 and its channels in rows
    // 16 to 19.
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < 10; ++k) {
        rows.push_back({"preset" + std::to_string(k)});
        for (int c = 0; c < 4; ++c)
            rows.push_back({"0", "0", "255", "255"});
    }
    return rows;
}

class ToneCurvePresetFile : public ::testing::Test {
protected:
    // Same file as QPath, as the wide string Load takes. The directory is new for each test, so
    // the file is missing until something writes it.
    std::wstring Path() const { return QDir(mDir.path()).filePath("tonecurve.csv").toStdWString(); }
    QString QPath() const { return QDir(mDir.path()).filePath("tonecurve.csv"); }
    QTemporaryDir mDir;
};

TEST_F(ToneCurvePresetFile, PresetThreeIsSavedToRowsFifteenToNineteenAndReadBack)
{
    WriteCsv(QPath(), FiftyRows());
    ToneCurvePresets presets;
    ASSERT_TRUE(presets.Load(Path().c_str()));
    Curves curves;
    curves[0] = {QPoint(0, 10), QPoint(128, 160), QPoint(255, 240)};
    curves[1] = {QPoint(0, 0), QPoint(255, 255)};
    // The y values may fall, here from 30 to 20; only x has to advance from 0 to 255.
    curves[2] = {QPoint(0, 30), QPoint(64, 20), QPoint(200, 210), QPoint(255, 255)};
    curves[3] = {QPoint(0, 255), QPoint(255, 0)};
    presets.Store(3, "A", curves);
    ASSERT_TRUE(presets.Save());

    ToneCurvePresets again;
    ASSERT_TRUE(again.Load(Path().c_str()));
    ASSERT_EQ(50, again.Table().Count());
    EXPECT_EQ(1, again.Table()[15].Count());
    EXPECT_EQ("A", again.Name(3));
    // Three points of two cells each.
    EXPECT_EQ(6, again.Table()[16].Count());
    // A channel with only its end points is four cells.
    EXPECT_EQ(4, again.Table()[17].Count());
    // Cell 2 is the x of the second point.
    EXPECT_EQ(L"255", std::wstring(again.Table()[17][2].Safe()));
    Curves read;
    ASSERT_TRUE(again.Read(3, read));
    EXPECT_EQ(curves, read);
    // The neighbours are untouched.
    EXPECT_EQ("preset2", again.Name(2));
    EXPECT_EQ("preset4", again.Name(4));
}

// A preset whose rows are missing or malformed is refused whole; the curves given are kept.
TEST_F(ToneCurvePresetFile, AShortOrMalformedPresetIsRefused)
{
    const struct {
        const char* what;
        int row;  // the row replaced (-1: the file is cut to 17 rows)
        std::vector<std::string> cells;
    } cases[] = {
        {"short file", -1, {}},
        {"odd cell count", 16, {"0", "0", "128", "100", "255"}},
        {"a single point", 17, {"0", "0"}},
        {"not a number", 18, {"0", "0", "x", "9", "255", "255"}},
        {"out of range", 19, {"0", "0", "255", "256"}},
        {"x going back", 16, {"0", "0", "200", "10", "100", "50", "255", "255"}},
        {"not ending at 255", 16, {"0", "0", "200", "255"}},
        {"negative", 17, {"0", "-1", "255", "255"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = FiftyRows();
        // 17 rows leave preset 3 its name and first channel only, while preset 1, in rows 5 to 9,
        // stays complete.
        if (c.row < 0)
            rows.resize(17);
        else
            rows[size_t(c.row)] = c.cells;
        WriteCsv(QPath(), rows);
        ToneCurvePresets presets;
        ASSERT_TRUE(presets.Load(Path().c_str()));
        Curves curves;
        // Differs from the straight line in the file. In several cases row 16 is valid and a later
        // row is bad, so a Read that stored channels while parsing would change this curve.
        curves[0] = {QPoint(0, 5), QPoint(255, 250)};
        EXPECT_FALSE(presets.Read(3, curves));
        EXPECT_EQ((std::vector<QPoint>{QPoint(0, 5), QPoint(255, 250)}), curves[0]);
        // The other presets still read.
        EXPECT_TRUE(presets.Read(1, curves));
    }
}

TEST_F(ToneCurvePresetFile, AMissingFileGivesEmptyNamesAndIsSavedWhenAsked)
{
    ToneCurvePresets presets;
    // The path is kept although loading fails; Save below has no other source for it.
    EXPECT_FALSE(presets.Load(Path().c_str()));
    EXPECT_EQ("", presets.Name(0));
    Curves curves;
    EXPECT_FALSE(presets.Read(0, curves));
    for (auto& curve : curves)
        curve = {QPoint(0, 0), QPoint(255, 255)};
    // Storing the last preset in an empty table extends it to row 5 * 9 + 4 = 49, which gives the
    // 50 rows counted after reloading.
    presets.Store(9, "last", curves);
    ASSERT_TRUE(presets.Save());
    ToneCurvePresets again;
    ASSERT_TRUE(again.Load(Path().c_str()));
    EXPECT_EQ(50, again.Table().Count());
    EXPECT_EQ("last", again.Name(9));
    EXPECT_TRUE(again.Read(9, curves));
}

// The presets the program ships all pass the checks.
TEST(ToneCurveShippedPresets, EveryShippedPresetReads)
{
    namespace fs = std::filesystem;
    // Found from the test executable's own location, two levels up and into bin, so the working
    // directory does not matter. The /proc link exists on Linux.
    const fs::path file = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "ProgramData" / "tonecurve.csv";
    ToneCurvePresets presets;
    ASSERT_TRUE(presets.Load(file.wstring().c_str())) << file;
    for (int k = 0; k < ToneCurvePresets::kPresets; ++k) {
        Curves curves;
        EXPECT_TRUE(presets.Read(k, curves)) << k;
        EXPECT_FALSE(presets.Name(k).isEmpty()) << k;
    }
}

}  // namespace
}  // namespace zel::application::window::dialog::imaging
