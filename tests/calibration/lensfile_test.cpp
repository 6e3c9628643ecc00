// Lens files of the other equipment: lens tables (.csv, two versions) and enciphered lens
// files (.dat).

#include "tests/calibration/calibration_fixture.h"

namespace zel::test {
namespace {

using calibration::Magnification;

// One data row of a lens table with `cells` cells (cell 0 empty), the mark at `markCell`.
std::string TableRow(int cells, const std::string& lens, const std::string& adapter, const std::string& mag,
                     const std::string& pixel, const std::string& scale, int markCell = -1)
{
    // Cells not set below stay empty. Index 9 is written without a check, so `cells` must be at
    // least 10.
    std::vector<std::string> row(static_cast<size_t>(cells));
    row[1] = lens;
    row[2] = adapter;
    row[3] = mag;
    row[4] = pixel;
    row[5] = scale;
    row[7] = "2";
    row[9] = "50";
    // The default of -1 writes no mark, and a position past the end of the row is ignored instead
    // of written outside the vector.
    if (markCell >= 0 && markCell < cells)
        row[static_cast<size_t>(markCell)] = "*";
    // Cells are joined without quoting, so a comma inside an argument would shift the cells after
    // it and change the count.
    std::string line;
    for (size_t i = 0; i < row.size(); ++i)
        line += (i ? "," : "") + row[i];
    return line + "\r\n";
}

class LensTable : public CalibrationWorld {};

// Version 100 rows have 19 or 20 cells, every other version 26 or 27; one row that does not
// fit refuses the whole table (and the catalogue stays).
TEST_F(LensTable, RowsOfTheWrongCellCountAreRefused)
{
    struct Case {
        int version;
        int cells;
        bool accepted;
    } cases[] = {
        {100, 19, true}, {100, 20, true}, {100, 18, false}, {100, 21, false}, {100, 26, false},
        {90, 26, true},  {90, 27, true},  {90, 20, false},  {90, 28, false},  {120, 26, true}, {120, 19, false},
    };
    // A refused import must leave this lens in place, while an accepted one must drop it.
    ASSERT_TRUE(M().AddLens(L"Before", L"A", L"M"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " / " + std::to_string(c.cells));
        // This row fits its version, so only the second row can cause a refusal. Coming first, it
        // also shows that good rows ahead of a bad one are not kept.
        const std::string good = TableRow(c.version == 100 ? 19 : 26, "G", "A", "M", "10", "20");
        // The heading line has two cells, which fits no version, yet the accepted cases contain
        // it: the cell count is not demanded of it.
        WriteFile(File("table.csv"), std::to_string(c.version) + ",header\r\nheading,x\r\n" + good +
                                         TableRow(c.cells, "L", "A", "M", "10", "20"));
        // Taken anew for each case because the count varies: 1 before the first case, then 3 (G, L
        // and the lens added back) after an accepted one.
        const int before = C().Count();
        EXPECT_EQ(c.accepted, M().Import(W(File("table.csv"))));
        if (c.accepted) {
            EXPECT_EQ(2, C().Count());
            EXPECT_TRUE(C().Find(L"L", L"A", L"M"));
            EXPECT_FALSE(C().Find(L"Before"));
        } else {
            EXPECT_EQ(before, C().Count()) << "a refused table keeps the catalogue";
            EXPECT_TRUE(C().Find(L"Before"));
        }
        // The accepted table replaced the catalogue, so the lens is added again for the next case
        // to look for.
        if (c.accepted) {
            ASSERT_TRUE(M().AddLens(L"Before", L"A", L"M"));
        }
    }
}

TEST_F(LensTable, RowsBuildTheCatalogueByNameWithPositionsAsIds)
{
    // Five rows give two lenses: L1 has adapters A1 (M1, M2) and A2 (M1), L2 has one of each. Rows
    // of 19 and 20 cells may be mixed in one table.
    const std::string table = "100\r\n" + TableRow(19, "L1", "A1", "M1", "400", "100", 17) +
                              TableRow(19, "L1", "A1", "M1", "999", "999") +   // same names: the first holds
                              TableRow(19, "L1", "A1", "M2", "800", "100") +
                              TableRow(20, "L1", "A2", "M1", "100", "100") +
                              TableRow(19, "L2", "A1", "M1", "100", "100", 24);  // the old version's mark cell
    WriteFile(File("table.csv"), table);
    ASSERT_TRUE(M().Import(W(File("table.csv"))));
    ASSERT_EQ(2, C().Count());
    // Ids count from 0 within each parent, so they start again for the adapters of a lens and the
    // magnifications of an adapter.
    EXPECT_EQ(0, C().At(0)->id);
    EXPECT_EQ(1, C().At(1)->id);
    EXPECT_FALSE(C().At(0)->userLens);
    ASSERT_EQ(2, C().At(0)->Count());
    EXPECT_EQ(0, C().At(0, 0)->id);
    EXPECT_EQ(1, C().At(0, 1)->id);
    ASSERT_EQ(2, C().At(0, 0)->Count());
    const Magnification* first = C().At(0, 0, 0);
    EXPECT_EQ(0, first->id);
    EXPECT_EQ(1, C().At(0, 0, 1)->id);
    EXPECT_TRUE(first->updated);
    EXPECT_FALSE(C().At(0, 0, 1)->updated);
    EXPECT_FALSE(C().At(1, 0, 0)->updated);
    EXPECT_EQ(-1, first->cameraChannel);
    ASSERT_NE(nullptr, first->Value());
    EXPECT_EQ(400.0, first->Value()->Pixel());
    // Scale divided by pixels: 100 / 400 = 0.25. The repeated row would have given 999 / 999 = 1.
    EXPECT_DOUBLE_EQ(0.25, first->Value()->Resolution());
    EXPECT_EQ(IUnit::mm, first->Value()->Unit());
    EXPECT_EQ(50.0, first->Value()->Depth());
    EXPECT_EQ(tools::string(L"Default"), first->Value()->Comment());
    // Lenses read from a table are not the user's.
    EXPECT_FALSE(M().DelLens(L"L1"));
    EXPECT_FALSE(M().DelMagnification(L"L1", L"A1", L"M2"));

    // Version 90: the mark is in cell 24.
    WriteFile(File("old.csv"), "90\r\n" + TableRow(26, "L", "A", "M", "1", "1", 24) +
                                   TableRow(26, "L", "A", "N", "1", "1", 17));
    // Both rows carry a mark, but at this version the one in cell 17 counts for nothing.
    ASSERT_TRUE(M().Import(W(File("old.csv"))));
    EXPECT_TRUE(C().Find(L"L", L"A", L"M")->updated);
    EXPECT_FALSE(C().Find(L"L", L"A", L"N")->updated);
}

// The XML of an enciphered lens file, with an element that lacks a required attribute.
const char* kLensXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<校正><MV3071>\n"
    " <レンズ ID=\"4\" NAME=\"Zoom\" DISP=\"1\" USERLENS=\"0\" LASTADAPTER=\"2\">\n"
    "  <アダプタ ID=\"1\" NAME=\"Standard\" DISP=\"true\">\n"
    "   <倍率 ID=\"3\" NAME=\"x100\" UPDATE=\"1\">\n"
    "    <校正値 PIXEL=\"1600\" SCALE=\"3200\" UNIT=\"1\" DEPTH=\"10\" COMMENT=\"first\"/>\n"
    "    <校正値 PIXEL=\"800\" SCALE=\"400\" UNIT=\"2\" DEPTH=\"20\" COMMENT=\"second\"/>\n"
    "   </倍率>\n"
    "   <倍率 ID=\"4\" NAME=\"no update\">\n"
    "    <校正値 PIXEL=\"1\" SCALE=\"1\" UNIT=\"1\" DEPTH=\"1\" COMMENT=\"dropped\"/>\n"
    "   </倍率>\n"
    "   <他 ID=\"9\"/>\n"
    "  </アダプタ>\n"
    " </レンズ>\n"
    " <レンズ NAME=\"no id\" DISP=\"1\" USERLENS=\"0\"/>\n"
    "</MV3071></校正>\n";

class LensFile : public CalibrationWorld {};

TEST_F(LensFile, EncipheredFileReadsWithTheKeyFromTheSettings)
{
    // Start makes a new manager, so it has to come before Initialize and before anything the test
    // wants to keep in the catalogue.
    Start("", TestKeyHex());
    M().Initialize();
    WriteFile(File("lens.dat"), Encipher(kLensXml, TestKey()));
    ASSERT_TRUE(M().Import(W(File("lens.dat"))));
    // The file has two lenses, and the one without an ID is left out without failing the import.
    ASSERT_EQ(1, C().Count());
    const calibration::Lens* lens = C().At(0);
    // Unlike in a table, ids are taken from the file: 4 here, although the lens is at position 0.
    EXPECT_EQ(4, lens->id);
    EXPECT_EQ(tools::string(L"Zoom"), lens->name);
    EXPECT_FALSE(lens->userLens);
    EXPECT_EQ(2, lens->lastAdapter);
    ASSERT_EQ(1, lens->Count());
    EXPECT_EQ(4, (*lens)[0]->lensReference);
    ASSERT_EQ(1, (*lens)[0]->Count()) << "the magnification without UPDATE is skipped";
    const Magnification* m = C().At(0, 0, 0);
    EXPECT_EQ(3, m->id);
    EXPECT_TRUE(m->updated);
    ASSERT_NE(nullptr, m->Value());
    EXPECT_EQ(tools::string(L"second"), m->Value()->Comment());   // a later value replaces
    // From the second value, 400 / 800 = 0.5; the first would give 3200 / 1600 = 2.
    EXPECT_DOUBLE_EQ(0.5, m->Value()->Resolution());
    EXPECT_EQ(IUnit::mm, m->Value()->Unit());
}

TEST_F(LensFile, EncipheredFileWithoutTheRightKeyIsRefused)
{
    WriteFile(File("lens.dat"), Encipher(kLensXml, TestKey()));
    ASSERT_TRUE(M().AddLens(L"Kept", L"A", L"M"));
    M().Initialize();   // no key in the settings
    EXPECT_FALSE(M().Import(W(File("lens.dat"))));
    EXPECT_TRUE(C().Find(L"Kept"));

    tools::file::xml::key other = TestKey();
    // One changed bit is enough, because the secret box authenticates its content: opening it with
    // another key fails instead of yielding garbled XML.
    other[0] ^= 1;
    WriteFile(File("other.dat"), Encipher(kLensXml, other));
    // Start clears only the Documents folder, so both lens files written to the root are still
    // there to import.
    Start("", TestKeyHex());
    M().Initialize();
    EXPECT_FALSE(M().Import(W(File("other.dat"))));
    // The same manager reads the file made with its own key, so the refusal above came from the
    // key and not from the setup.
    EXPECT_TRUE(M().Import(W(File("lens.dat"))));
}

TEST_F(LensFile, PlainFileReadsAndNoValueMeansFailure)
{
    // Without the magic at its front the file is read as ordinary XML, with no key set.
    WriteFile(File("plain.dat"), kLensXml);
    EXPECT_TRUE(M().Import(W(File("plain.dat"))));
    WriteFile(File("novalue.dat"),
              "<校正><MV3071><レンズ ID=\"1\" NAME=\"L\" DISP=\"1\" USERLENS=\"1\"/></MV3071></校正>");
    EXPECT_FALSE(M().Import(W(File("novalue.dat"))));
    // Zoom came from the first import and outlasts the failed one.
    EXPECT_TRUE(C().Find(L"Zoom"));
    // Well-formed XML with the right root, but without the element that holds the lenses.
    WriteFile(File("elsewhere.dat"), "<校正><OTHER/></校正>");
    EXPECT_FALSE(M().Import(W(File("elsewhere.dat"))));
}

}  // namespace
}  // namespace zel::test
