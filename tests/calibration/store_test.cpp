// The store file: its rows, reading it back, rows that cannot be placed, extension dispatch,
// and that neither a failed import nor a failed write loses what was there.

#include <fstream>

#include "tests/calibration/calibration_fixture.h"
#include "tests/fakes/KillAtRename.h"

namespace zel::test {
namespace {

using calibration::Magnification;

std::vector<std::string> FileLines(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return {};
    const tools::string text = tools::string::converter::FromUtf16LE(bytes.data() + 2, bytes.size() - 2);
    std::vector<std::string> lines;
    for (std::string line : Lines(Utf8(text.Safe()))) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int Cells(const std::string& line)
{
    return 1 + static_cast<int>(std::count(line.begin(), line.end(), '\t'));
}

class StoreFile : public CalibrationWorld {};

TEST_F(StoreFile, OneLensOneAdapterOneMagnificationWritesFiveRowsAndReadsBackTheSame)
{
    ASSERT_TRUE(M().AddLens(L"Lens 1", L"Adapter 1", L"Mag. 1"));
    auto* value = static_cast<calibration::CalibrationData*>(M().Info(L"Lens 1", L"Adapter 1", L"Mag. 1"));
    ASSERT_NE(nullptr, value);
    value->Pixel(800.0);
    value->Scale(250.5);
    value->Unit(IUnit::mm);
    value->Comment(L"レンズ 1");
    value->Parent()->cameraChannel = 2;
    ASSERT_TRUE(M().UpdateInfo(value));

    ASSERT_TRUE(M().UpdateData());
    const std::vector<std::string> lines = FileLines(Store());
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("100", lines[0]);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(10, Cells(lines[i])) << lines[i];
        EXPECT_EQ(std::to_string(i - 1) + "\t", lines[i].substr(0, 2)) << lines[i];
    }
    EXPECT_EQ("0\t0\t0\t0\tLens 1\t1\t1\t0\t0\t", lines[1]);
    EXPECT_EQ("1\t0\t1\t0\tAdapter 1\t1\t0\t0.000000\t\t", lines[2]);
    EXPECT_EQ("2\t0\t1\t1\tMag. 1\t1\t2\t\t\t", lines[3]);
    EXPECT_EQ("3\t0\t1\t1\t\t800.000000\t250.500000\t2\t100.000000\tレンズ 1", lines[4]);

    TestManager other;
    ASSERT_TRUE(other.Import(W(Store())));
    const Magnification* m = other.Lenses().Find(L"Lens 1", L"Adapter 1", L"Mag. 1");
    ASSERT_NE(nullptr, m);
    ASSERT_NE(nullptr, m->Value());
    EXPECT_EQ(800.0, m->Value()->Pixel());
    EXPECT_EQ(250.5, m->Value()->Scale());
    EXPECT_DOUBLE_EQ(250.5 / 800.0, m->Value()->Resolution());
    EXPECT_EQ(IUnit::mm, m->Value()->Unit());
    EXPECT_EQ(tools::string(L"レンズ 1"), m->Value()->Comment());
    EXPECT_TRUE(m->updated);
    EXPECT_EQ(2, m->cameraChannel);
    EXPECT_TRUE(other.IsUserLens(0));
    // Written again, the store is the same file.
    const std::string first = ReadFile(Store());
    ASSERT_TRUE(other.Export(W(Store())));
    EXPECT_EQ(first, ReadFile(Store()));
}

// Rows that cannot be placed or lack their cells are dropped: the rest is read, the result
// is false, and nothing reads a missing cell.
TEST_F(StoreFile, RowsWithoutParentOrCellsAreDroppedAndTheRestKept)
{
    const std::vector<std::wstring> lens = {L"0", L"0", L"0", L"0", L"L", L"1", L"1", L"0", L"0", L""};
    const std::vector<std::wstring> adapter = {L"1", L"0", L"1", L"0", L"A", L"1", L"0", L"0", L"", L""};
    const std::vector<std::wstring> magnification = {L"2", L"0", L"1", L"1", L"M", L"0", L"-1", L"", L"", L""};
    const std::vector<std::wstring> value = {L"3", L"0", L"1", L"1", L"", L"10", L"20", L"1", L"100", L"c"};
    struct Case {
        const char* name;
        std::vector<std::wstring> extra;
    } cases[] = {
        {"adapter of a missing lens", {L"1", L"7", L"1", L"0", L"X", L"1", L"0", L"0", L"", L""}},
        {"magnification of a missing adapter", {L"2", L"0", L"9", L"1", L"X", L"0", L"-1", L"", L"", L""}},
        {"value of a missing magnification", {L"3", L"0", L"1", L"5", L"", L"1", L"1", L"1", L"1", L"x"}},
        {"lens row of four cells", {L"0", L"5", L"0", L"0"}},
        {"value row of three cells", {L"3", L"0", L"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File("in.cal"), Utf16File(StoreText({{L"100"}, lens, adapter, magnification, c.extra, value})));
        EXPECT_FALSE(M().Import(W(File("in.cal"))));
        ASSERT_EQ(1, C().Count());
        ASSERT_EQ(1, C().At(0)->Count());
        ASSERT_EQ(1, C().At(0, 0)->Count());
        const Magnification* m = C().At(0, 0, 0);
        ASSERT_NE(nullptr, m->Value());
        EXPECT_EQ(10.0, m->Value()->Pixel());
        EXPECT_EQ(tools::string(L"c"), m->Value()->Comment());
    }
    // Without the odd row the same file reads whole.
    WriteFile(File("in.cal"), Utf16File(StoreText({{L"100"}, lens, adapter, magnification, value})));
    EXPECT_TRUE(M().Import(W(File("in.cal"))));
}

TEST_F(StoreFile, EmptyStoreReadsAsEmptyCatalogue)
{
    ASSERT_TRUE(M().AddLens(L"L", L"A", L"M"));
    WriteFile(File("empty.cal"), Utf16File(L""));
    EXPECT_TRUE(M().Import(W(File("empty.cal"))));
    EXPECT_FALSE(M().HasLens());
}

// Both directions go by the extension, in any case of letters.
TEST_F(StoreFile, ExtensionDispatchIgnoresCase)
{
    ASSERT_TRUE(M().AddLens(L"L", L"A", L"M"));
    EXPECT_TRUE(M().Export(W(File("UPPER.CAL"))));
    EXPECT_FALSE(FileLines(File("UPPER.CAL")).empty());
    EXPECT_FALSE(M().Export(W(File("list.csv"))));
    EXPECT_FALSE(fs::exists(File("list.csv")));
    EXPECT_FALSE(M().Export(W(File("noextension"))));

    TestManager other;
    EXPECT_TRUE(other.Import(W(File("UPPER.CAL"))));
    EXPECT_TRUE(other.Lenses().Find(L"L", L"A", L"M"));
    fs::copy_file(File("UPPER.CAL"), File("store.Txt"));
    EXPECT_FALSE(other.Import(W(File("store.Txt"))));
    WriteFile(File("TABLE.CSV"), "100\n,L2,A2,M2,10,20,,1,,100,,,,,,,,,\n");
    EXPECT_TRUE(other.Import(W(File("TABLE.CSV"))));
    EXPECT_TRUE(other.Lenses().Find(L"L2", L"A2", L"M2"));
}

// Whatever goes wrong with the file, the catalogue in memory stays as it was.
TEST_F(StoreFile, FailedImportKeepsTheCatalogue)
{
    WriteFile(File("odd.cal"), "\xFF\xFE\x41");                         // an odd byte count
    WriteFile(File("nomark.cal"), "100\r\n");                           // no byte-order mark
    WriteFile(File("short.csv"), "100\n,L,A,M,10,20,,1,,100,,\n");     // 12 cells for version 100
    WriteFile(File("nolens.csv"), "100\nheading,only\n");
    WriteFile(File("broken.dat"), "not xml at all");
    fs::create_directories(File("folder.cal"));
    const char* paths[] = {"missing.cal", "folder.cal", "odd.cal", "nomark.cal", "short.csv", "nolens.csv",
                           "broken.dat", "odd.txt"};
    ASSERT_TRUE(M().AddLens(L"Kept", L"A", L"M"));
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(M().Import(W(File(path))));
        ASSERT_EQ(1, C().Count());
        EXPECT_NE(nullptr, C().Find(L"Kept", L"A", L"M"));
    }
}

// The names beside the store that start with its own, the store itself left out.
std::vector<std::string> BesideTheStore(const fs::path& store)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(store.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name != store.filename().string() && name.rfind(store.filename().string(), 0) == 0)
            names.push_back(name);
    }
    return names;
}

// The store is replaced by renaming a whole new file over it: when the program is killed just
// before that rename, the old store is still there and reads as before, and what the save left
// beside it is gone after the next start.
TEST_F(StoreFile, AKilledSaveKeepsTheOldStoreAndTheNextStartLeavesNothingBeside)
{
    ASSERT_TRUE(M().AddLens(L"Old", L"A", L"M"));
    ASSERT_TRUE(M().UpdateData());
    const std::string before = ReadFile(Store());

    ASSERT_TRUE(M().AddLens(L"New", L"A", L"M"));
    ASSERT_TRUE(fakes::KilledAtRename("/CalibrationData.cal", [this] { M().UpdateData(); }));
    EXPECT_EQ(before, ReadFile(Store()));
    EXPECT_FALSE(BesideTheStore(Store()).empty()) << "the killed save's own file";

    Restart();
    M().Initialize();
    EXPECT_EQ(std::vector<std::string>{}, BesideTheStore(Store()));
    EXPECT_EQ(before, ReadFile(Store()));
    EXPECT_EQ(1, C().Count());
    EXPECT_NE(nullptr, C().Find(L"Old"));
}

// An earlier edition saved the store as "CalibrationData.cal.new" first and renamed that over
// the store; killed between the two, it kept the ".new". The next start settles it: beside a
// store it goes (the store is what the user has worked with since); without one a whole
// ".new" becomes the store, a damaged one goes.
TEST_F(StoreFile, AnUnfinishedSaveOfAnEarlierEditionIsSettledAtTheNextStart)
{
    ASSERT_TRUE(M().AddLens(L"Kept", L"A", L"M"));
    ASSERT_TRUE(M().UpdateData());
    const std::string kept = ReadFile(Store());
    ASSERT_TRUE(M().AddLens(L"Unfinished", L"A", L"M"));
    ASSERT_TRUE(M().Export(W(File("unfinished.cal"))));
    const std::string unfinished = ReadFile(File("unfinished.cal"));
    const std::string damaged = Utf16File(StoreText({{L"100"}, {L"3", L"7", L"1", L"1", L"", L"1", L"2", L"1", L"1", L"x"}}));

    struct Case {
        const char* name;
        bool store;              // a store beside the ".new"
        const std::string* bytes;   // the ".new"
        const std::string* after;   // the store after the start, null: none
        int lenses;
    } cases[] = {
        {"beside the store", true, &unfinished, &kept, 1},
        {"without a store", false, &unfinished, &unfinished, 2},
        {"damaged, without a store", false, &damaged, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.store)
            WriteFile(Store(), kept);
        else
            fs::remove(Store());
        WriteFile(fs::path(Store().string() + ".new"), *c.bytes);
        Restart();
        M().Initialize();
        EXPECT_EQ(std::vector<std::string>{}, BesideTheStore(Store()));
        EXPECT_EQ(c.after != nullptr, fs::exists(Store()));
        if (c.after) {
            EXPECT_EQ(*c.after, ReadFile(Store()));
        }
        EXPECT_EQ(c.lenses, C().Count());
    }
}

TEST_F(StoreFile, ReadOnlyStoreIsWritten)
{
    ASSERT_TRUE(M().AddLens(L"L", L"A", L"M"));
    ASSERT_TRUE(M().UpdateData());
    fs::permissions(Store(), fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(M().AddLens(L"L2", L"A", L"M"));
    EXPECT_TRUE(M().UpdateData());
    TestManager reader;
    ASSERT_TRUE(reader.CancelData());
    EXPECT_EQ(2, reader.Lenses().Count());
}

TEST_F(StoreFile, InitializeLogsAndLoadsTheStore)
{
    ASSERT_TRUE(M().AddLens(L"L", L"A", L"M"));
    ASSERT_TRUE(M().UpdateData());
    TestManager other;
    other.Initialize();
    EXPECT_TRUE(other.HasLens());
    const std::string log = ReadFile(mRoot / "Documents" / "tervane" / "Vistrel" / "application.log");
    EXPECT_NE(std::string::npos, log.find("CalibrationManager Load data\n"));
}

// The manager makes the unit table and ends it.
TEST_F(StoreFile, ManagerOwnsTheUnitTable)
{
    mManager.reset();
    EXPECT_EQ(nullptr, IUnit::Instance());
    {
        TestManager manager;
        ASSERT_NE(nullptr, IUnit::Instance());
        EXPECT_EQ(tools::string(L"mm"), IUnit::Instance()->Name(IUnit::mm));
    }
    EXPECT_EQ(nullptr, IUnit::Instance());
}

}  // namespace
}  // namespace zel::test
