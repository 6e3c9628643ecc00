/*
 * Checks the text form in which shapes are stored. Write appends one field per value, ended by a
 * tab, and EndLine closes the record with CR LF; Read then takes the fields in the same order, so
 * reads must mirror writes. The tests fix the exact text of each field, pass values through a
 * round trip, and feed in short or foreign text. BeginRecord and EndRecord are tested as the pair
 * that tells whether a record was read exactly to its end. The font tests run in a fixture that
 * first provides a GUI application.
 */
#include "shape/archive/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/shape/shape_fixtures.h"
#include "tools/direct2d/factory.h"

namespace {

using zel::shape::archive::Archive;
using zel::tools::string;
using zel::tools::direct2d::color;
using zel::tools::direct2d::rectf;
using zel::tools::graphic::pointd;

std::wstring Text(const Archive& a)
{
    return a.Text().ToStdWString();
}

// An archive with no text is at its end as well as empty. The shared clipboard archive differs
// from a fresh one in its version, 100 against -1.
TEST(ShapeArchive, FreshArchiveAndClipboard)
{
    Archive a;
    EXPECT_EQ(a.Version(), -1);
    EXPECT_EQ(a.Decimals(), 6);
    EXPECT_TRUE(a.IsEnd());
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(Archive::mClipboard.Version(), 100);
}

TEST(ShapeArchive, FieldFormsOfEveryValueType)
{
    struct Case {
        std::function<void(Archive&)> write;
        const wchar_t* field;
    };
    // The type of the argument picks the form: an unsigned value becomes eight hex digits, an int
    // plain decimal. A colour is written alpha first, so color(1, 0, 0, 0.5) starts with 0.500000.
    // A CR LF inside a text becomes a backslash and an n.
    const Case cases[] = {
        {[](Archive& a) { a.Write(uint32_t{0x10009}); }, L"0x00010009\t"},
        {[](Archive& a) { a.Write(true); }, L"1\t"},
        {[](Archive& a) { a.Write(false); }, L"0\t"},
        {[](Archive& a) { a.Write(-42); }, L"-42\t"},
        {[](Archive& a) { a.Write(1.5); }, L"1.500000\t"},
        {[](Archive& a) { a.Write(0.25f); }, L"0.250000\t"},
        {[](Archive& a) { a.Write(pointd(1.5, -2)); }, L"1.500000,-2.000000\t"},
        {[](Archive& a) { a.Write(color(1, 0, 0, 0.5f)); }, L"0.500000,1.000000,0.000000,0.000000\t"},
        {[](Archive& a) { a.Write(rectf(1, 2, 3, 4)); }, L"1.000000,2.000000,3.000000,4.000000\t"},
        {[](Archive& a) { a.Write(L"a\r\nb"); }, L"a\\nb\t"},
        {[](Archive& a) { a.Write(zel::tools::direct2d::font()); }, L",12.000000,400,0\t"},
    };
    for (const Case& c : cases) {
        // A new archive for each case, so that its text is this one field and nothing else.
        Archive a;
        c.write(a);
        EXPECT_EQ(Text(a), c.field);
    }
}

TEST(ShapeArchive, RoundTripOfEveryValueTypeInOneRecord)
{
    Archive a;
    a.Write(uint32_t{0x1000a}).Write(rectf(-1.5f, 2, 3.25f, 400)).Write(pointd(1.5, -2));
    a.Write(color(0.2f, 0.4f, 0.6f, 0.8f)).Write(L"x").Write(false).Write(true);
    a.Write(-0.125).Write(3.5f).Write(-7);
    a.EndLine();

    uint32_t type = 0;
    rectf r;
    pointd p;
    color c;
    string s;
    // The two flags start as the opposite of what was written, so a Read that left them untouched
    // would fail.
    bool f = true, t = false;
    double d = 0;
    float fl = 0;
    int i = 0;
    a.Read(type).Read(r).Read(p).Read(c).Read(s).Read(f).Read(t).Read(d).Read(fl).Read(i);
    EXPECT_EQ(type, 0x1000au);
    EXPECT_EQ(r, rectf(-1.5f, 2, 3.25f, 400));
    EXPECT_EQ(p, pointd(1.5, -2));
    // Fractions such as 0.2 have no exact binary form and pass through six decimals, so the
    // channels are compared with a tolerance. The rectangle and the point use values that survive
    // exactly.
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_FLOAT_EQ(c.a, 0.8f);
    EXPECT_EQ(s, L"x");
    EXPECT_FALSE(f);
    EXPECT_TRUE(t);
    EXPECT_DOUBLE_EQ(d, -0.125);
    EXPECT_FLOAT_EQ(fl, 3.5f);
    EXPECT_EQ(i, -7);
    // The CR LF that closes the record does not count as something left to read.
    EXPECT_TRUE(a.IsEnd());
}

// Only the single character 0 reads as false. An empty field, a missing one and even 00 read as
// true.
TEST(ShapeArchive, BoolIsFalseOnlyForExactlyZero)
{
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"0\t", false}, {L"1\t", true}, {L"\t", true}, {L"00\t", true}, {L"false\t", true}, {L"", true},
    };
    for (const auto& [text, expected] : cases) {
        Archive a;
        a.Text(text);
        // Starts as the wrong answer, so the read must really assign it.
        bool v = !expected;
        a.Read(v);
        EXPECT_EQ(v, expected) << std::wstring(text).size();
    }
}

TEST(ShapeArchive, SampleTextReadsRecordByRecord)
{
    Archive a;
    a.Text(L"0x00010009\t3\t\r\n0x0001000a\t");
    uint32_t type = 0;
    int n = 0;
    a.Read(type);
    EXPECT_EQ(type, 0x10009u);
    a.Read(n);
    EXPECT_EQ(n, 3);
    // The CR LF does not stop plain reads: the next Read goes straight on with the first field of
    // the second record.
    EXPECT_FALSE(a.IsEnd());
    a.Read(type);
    EXPECT_EQ(type, 0x1000au);
    EXPECT_TRUE(a.IsEnd());
}

// Texts a comment may hold: each must come back exactly, and no field may break the
// record apart.
TEST(ShapeArchive, TextsWithBackslashTabAndLineBreaksSurvive)
{
    // The hard cases are those that look like the format itself: the backslash and n in C:\new
    // must not come back as a line break, and the tab in the second text must not end the field.
    const wchar_t* texts[] = {
        L"C:\\new", L"a\tb", L"one\r\ntwo", L"lone\rcr", L"lone\nlf", L"\\\\server\\n",
        L"end\\", L"\\t", L"", L"\r\n\r\n",
    };
    for (const wchar_t* text : texts) {
        Archive a;
        // The 7 is a marker: if the text broke into two fields or swallowed its neighbour, the
        // number read after it would differ.
        a.Write(text).Write(7);
        a.EndLine();
        EXPECT_EQ(Text(a).find(L'\r'), Text(a).size() - 2) << text;  // only the record's end
        string back;
        int after = 0;
        a.Read(back).Read(after);
        EXPECT_EQ(back, text);
        EXPECT_EQ(after, 7) << text;
        EXPECT_TRUE(a.IsEnd());
    }
}

// What a writer that only turned CR LF into "\n" produced still reads the same.
TEST(ShapeArchive, ReadsTextOfTheLineBreakOnlyWriter)
{
    // A backslash that starts no known escape is kept as it stands, whether a space follows it or
    // the field ends there.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"a\\nb\t", L"a\r\nb"},
        {L"plain text\t", L"plain text"},
        {L"50% \\ off\t", L"50% \\ off"},
        {L"trailing\\\t", L"trailing\\"},
    };
    for (const auto& [field, text] : cases) {
        Archive a;
        a.Text(field);
        string back;
        a.Read(back);
        EXPECT_EQ(back, text);
    }
}

TEST(ShapeArchive, ShortAndForeignTextsGiveEmptyFieldsNotCrashes)
{
    const wchar_t* texts[] = {L"", L",", L"1", L"\t\t", L"abc,def", L"\r\n", L"1,2\t", L",,,,,,,,\t"};
    for (const wchar_t* text : texts) {
        Archive a;
        a.Text(text);
        // The nines show whether a component was assigned. Each check below looks at the last
        // component of its field, blue for a colour, because no text here supplies one.
        rectf r(9, 9, 9, 9);
        color c(9, 9, 9, 9);
        pointd p(9, 9);
        a.Read(r).Read(c).Read(p);
        EXPECT_TRUE(a.IsEnd());
        // Missing parts are zero, never what the variable held.
        EXPECT_NE(r.bottom, 9.0f);
        EXPECT_NE(c.b, 9.0f);
        EXPECT_NE(p.y, 9.0);
    }
}

// EndRecord answers true only when the reads since BeginRecord took every field of the record and
// none beyond it.
TEST(ShapeArchive, RecordIsWholeOnlyWhenReadExactlyToItsEnd)
{
    Archive a;
    a.Text(L"1\t2\t\r\n3\t\r\n4\t5");
    int v = 0;
    a.BeginRecord();
    EXPECT_EQ(a.FieldsLeft(), 2);
    a.Read(v).Read(v);
    EXPECT_TRUE(a.EndRecord());

    a.BeginRecord();
    a.Read(v).Read(v);  // one more than the record holds: it ran into the next one
    EXPECT_FALSE(a.EndRecord());
    EXPECT_TRUE(a.IsEnd());  // the record it ran into has no end of its own and is dropped

    // Setting a text replaces the old one and reading starts again at its front. Both fields are
    // read here, yet the record does not count as whole without its closing CR LF.
    a.Text(L"4\t5");  // a last record without its CR LF
    a.BeginRecord();
    a.Read(v).Read(v);
    EXPECT_FALSE(a.EndRecord());
}

TEST(ShapeArchive, ShortRecordIsSkippedToItsEnd)
{
    Archive a;
    a.Text(L"1\t2\t3\t\r\n9\t\r\n");
    int v = 0;
    a.BeginRecord();
    a.Read(v);
    // EndRecord also moves past the fields 2 and 3. Otherwise the next record would begin with 2
    // instead of 9.
    EXPECT_FALSE(a.EndRecord());  // two fields left unread
    a.BeginRecord();
    a.Read(v);
    EXPECT_EQ(v, 9);
    EXPECT_TRUE(a.EndRecord());
    EXPECT_TRUE(a.IsEnd());
}

class GuiShapeArchive : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the fonts made below need the
    // application to exist.
    static void SetUpTestSuite() { zel::shape::test::EnsureGuiApplication(); }
};

TEST_F(GuiShapeArchive, FontRoundTripKeepsLongFamilyName)
{
    // A family name of 70 characters must come back uncut, so neither the writer nor the reader
    // may assume a short fixed length.
    const std::wstring longName(70, L'F');
    for (const std::wstring& name : {std::wstring(L"Noto Sans"), longName}) {
        auto f = zel::tools::direct2d::factory::Factory().CreateFontW(
            name.c_str(), 18.0f, zel::tools::direct2d::font_weight_extra_bold,
            zel::tools::direct2d::font_style::oblique);
        Archive a;
        a.Write(f);
        zel::tools::direct2d::font back;
        a.Read(back);
        ASSERT_FALSE(back.IsEmpty());
        EXPECT_EQ(back.FamilyName(), name);
        EXPECT_FLOAT_EQ(back.Size(), 18.0f);
        EXPECT_EQ(back.Weight(), 800);
        EXPECT_EQ(back.Style(), zel::tools::direct2d::font_style::oblique);
    }
}

TEST_F(GuiShapeArchive, FontRecordWritesSixValuesAndReadsThemBack)
{
    zel::shape::test::StubFontProperty record;
    record.Font() = zel::tools::direct2d::factory::Factory().CreateFontW(L"Noto Sans", 14.0f);
    record.mBackColor = color(0, 1, 0, 0.5f);
    record.mFontColor = color(0, 0, 1, 1);
    record.mDash = zel::tools::direct2d::dash_style::dash_dot;
    Archive a;
    record.Save(a);
    // The extra value marks where the record ends: back.Load must consume exactly its own fields
    // for the 42 to be read next.
    a.Write(42);
    const std::wstring text = Text(a);
    // Six fields of the record and the 42. The parts of a colour or font are parted by commas, so
    // each adds one tab only.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\t'), 7);

    zel::shape::test::StubFontProperty back;
    int after = 0;
    back.Load(a);
    a.Read(after);
    EXPECT_EQ(after, 42);
    EXPECT_EQ(back.mDash, zel::tools::direct2d::dash_style::dash_dot);
    EXPECT_FLOAT_EQ(back.mBackColor.a, 0.5f);
    EXPECT_FLOAT_EQ(back.mFontColor.b, 1.0f);
    EXPECT_FLOAT_EQ(back.Font().Size(), 14.0f);
}

// A font field may end after any part or hold words where numbers belong; Read still has to
// deliver a usable font.
TEST_F(GuiShapeArchive, CutFontFieldStillMakesAFont)
{
    for (const wchar_t* field : {L"", L"Noto", L"Noto,", L"Noto,abc,xyz"}) {
        Archive a;
        a.Text(field);
        zel::tools::direct2d::font f;
        a.Read(f);
        EXPECT_FALSE(f.IsEmpty()) << field;
    }
}

}  // namespace
