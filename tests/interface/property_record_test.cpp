/*
 * Tests the property records of shapes: what they save and load, their defaults, how fonts are
 * built from fields, when segments are antialiased and what copying does with the owner. Archiving
 * is checked against an in-memory tape that stores typed values in order; a record saves to it and
 * a second record of the same class loads from it. Type mismatches are collected as text on the
 * tape, so a test has to look at that text to notice them. Tests that build a font call
 * TestApplication() first.
 */
#include "interface/IShapeProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "interface/IArchive.h"
#include "interface/IMeasureSetting.h"
#include "tests/fakes/TestApplication.h"
#include "tools/direct2d/factory.h"

namespace {

using zel::tools::direct2d::color;
using zel::tools::direct2d::dash_style;
using zel::tools::direct2d::font;
using zel::tools::graphic::pointd;

// An archive that keeps the values in order with their operation type, so a record's save
// order can be checked and read back from the same position.
class TapeArchive : public zel::IArchive {
public:
    using Value = std::variant<uint32_t, color, font, float, int>;

    int& Version() override { return mVersion; }
    IArchive& Write(uint32_t v) override { return Put(v); }
    // Overloads for types the tape cannot hold store nothing and leave a word in mBad. A record
    // that starts using one of them therefore fails the check on mBad, and its value is also
    // absent from Kinds().
    IArchive& Write(const zel::tools::direct2d::rectf&) override { return Bad("rect"); }
    IArchive& Write(const font& v) override { return Put(v); }
    IArchive& Write(const pointd&) override { return Bad("point"); }
    IArchive& Write(const color& v) override { return Put(v); }
    IArchive& Write(const wchar_t*) override { return Bad("text"); }
    IArchive& Write(bool) override { return Bad("bool"); }
    IArchive& Write(double) override { return Bad("double"); }
    IArchive& Write(float v) override { return Put(v); }
    IArchive& Write(int v) override { return Put(v); }
    IArchive& Read(uint32_t& v) override { return Get(v); }
    IArchive& Read(zel::tools::direct2d::rectf&) override { return Bad("rect"); }
    IArchive& Read(font& v) override { return Get(v); }
    IArchive& Read(pointd&) override { return Bad("point"); }
    IArchive& Read(color& v) override { return Get(v); }
    IArchive& Read(zel::tools::string&) override { return Bad("text"); }
    IArchive& Read(bool&) override { return Bad("bool"); }
    IArchive& Read(double&) override { return Bad("double"); }
    IArchive& Read(float& v) override { return Get(v); }
    IArchive& Read(int& v) override { return Get(v); }

    // The operation types in order: c colour, f float, i int, F font, u unsigned.
    std::string Kinds() const
    {
        // Indexed by the variant's alternative, so the letters must stay in the order of the types
        // in Value: 0 is uint32_t and gives u, 4 is int and gives i. Adding or moving a type means
        // changing this string as well.
        static const char kName[] = "ucFfi";
        std::string s;
        for (const Value& v : mTape)
            s += kName[v.index()];
        return s;
    }

    std::vector<Value> mTape;
    // Position of the next read. Saving does not move it, so a tape can be loaded straight after a
    // save without rewinding.
    size_t mRead = 0;
    // Stays empty as long as each operation fits; problems are appended, from saving and loading
    // alike.
    std::string mBad;

private:
    template <class T>
    IArchive& Put(const T& v)
    {
        mTape.emplace_back(v);
        return *this;
    }
    // The stored type must be exactly T, with no conversion between int and float. On a mismatch
    // or past the end the target keeps its value.
    template <class T>
    IArchive& Get(T& v)
    {
        if (mRead < mTape.size() && std::holds_alternative<T>(mTape[mRead]))
            v = std::get<T>(mTape[mRead]);
        else
            mBad += "mismatch ";
        // Advances after a failed read too, so mRead counts the reads attempted and can be
        // compared with the number of values written.
        ++mRead;
        return *this;
    }
    IArchive& Bad(const char* what)
    {
        mBad += what;
        return *this;
    }
    int mVersion = 100;
};

struct SaveCase {
    const char* name;
    // Returns a new record that the caller owns.
    zel::IShapeProperty* (*make)();
    int kind;
    const char* kinds;  // operation types written, in order
};

// The derived cases spell out the return type because a lambda returning ILineProperty* does not
// convert to a pointer to a function returning IShapeProperty*. Every sequence starts with the
// base record's cfi, and the font record's starts with the rectangle's cfic, so a change to the
// base order shows in all four rows.
const SaveCase kSaveCases[] = {
    {"shape", [] { return new zel::IShapeProperty; }, 1, "cfi"},
    {"line", []() -> zel::IShapeProperty* { return new zel::ILineProperty; }, 2, "cfiii"},
    {"rect", []() -> zel::IShapeProperty* { return new zel::IRectProperty; }, 3, "cfic"},
    {"font", []() -> zel::IShapeProperty* { return new zel::IFontProperty; }, 4, "cficFc"},
};

TEST(PropertyRecord, EachClassSavesItsValuesInOrderAndReadsTheSameCountBack)
{
    zel::fakes::TestApplication();
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<zel::IShapeProperty> record(c.make());
        EXPECT_EQ(c.kind, record->mKind);
        TapeArchive tape;
        record->Save(tape);
        EXPECT_EQ(c.kinds, tape.Kinds());
        std::unique_ptr<zel::IShapeProperty> copy(c.make());
        copy->Load(tape);
        // Reading fewer values than were written would leave the rest to be taken by whatever is
        // loaded next from the same archive.
        EXPECT_EQ(tape.mTape.size(), tape.mRead);
        EXPECT_EQ("", tape.mBad);
    }
}

TEST(PropertyRecord, LoadRestoresEveryArchivedValue)
{
    zel::ILineProperty line;
    line.mColor = color(0.25f, 0.5f, 0.75f, 0.5f);
    line.mWidth = 4.0f;
    line.mDash = dash_style::dot;
    // The two end styles differ so that swapping them in Save or Load would be caught; the colour
    // parts are exact in binary, so they can be compared with ==.
    line.mStartStyle = 3;
    line.mEndStyle = 1;
    TapeArchive tape;
    line.Save(tape);
    zel::ILineProperty back;
    back.Load(tape);
    EXPECT_EQ(line.mColor, back.mColor);
    EXPECT_EQ(4.0f, back.mWidth);
    EXPECT_EQ(dash_style::dot, back.mDash);
    EXPECT_EQ(3, back.mStartStyle);
    EXPECT_EQ(1, back.mEndStyle);
}

// A pasted text keeps its font when the next edit rebuilds the font from the four fields.
TEST(PropertyRecord, LoadedFontFieldsFollowTheLoadedFont)
{
    zel::fakes::TestApplication();
    zel::IFontProperty source;
    source.mFontName = L"Noto Sans";
    source.mFontSize = 18.5f;
    source.mBold = true;
    source.mItalic = true;
    // The archive receives the font object, not the name, size and style fields, so the font has
    // to be built before saving.
    source.CreateFontW();
    TapeArchive tape;
    source.Save(tape);

    zel::IFontProperty pasted;
    pasted.Load(tape);
    // These fields were never written separately: Load has to take them from the font it read.
    EXPECT_STREQ(L"Noto Sans", pasted.mFontName.Safe());
    EXPECT_FLOAT_EQ(18.5f, pasted.mFontSize);
    EXPECT_TRUE(pasted.mBold);
    EXPECT_TRUE(pasted.mItalic);
    // Had the fields kept their constructor defaults, this rebuild would turn the pasted text back
    // to the default name at size 12.
    pasted.CreateFontW();
    EXPECT_EQ(L"Noto Sans", pasted.Font().FamilyName());
    EXPECT_EQ(800, pasted.Font().Weight());
}

TEST(PropertyRecord, ConstructorDefaultsDifferFromTheDefaultRecord)
{
    zel::IFontProperty record;
    EXPECT_EQ(color(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f), record.mColor);
    EXPECT_EQ(2.0f, record.mWidth);
    EXPECT_EQ(12.0f, record.mFontSize);
    // The constructor sets the fields but builds no font; that waits for CreateFontW or a load.
    EXPECT_TRUE(record.Font().IsEmpty());
    EXPECT_STREQ(L"メイリオ", record.mFontName.Safe());

    zel::IMeasureSetting::Property d;
    EXPECT_EQ(1.0f, d.mWidth);
    EXPECT_EQ(10, d.mFontSize);
    EXPECT_EQ(color(0.0f, 0.0f, 0.0f, 1.0f), d.mFontColor);
    EXPECT_EQ(color(1.0f, 1.0f, 1.0f, 1.0f), d.mColor);
}

// Without an owner there is no default to take: the record keeps what it has.
TEST(PropertyRecord, LoadDefaultWithoutOwnerKeepsTheValues)
{
    zel::IFontProperty record;
    record.LoadDefault();
    EXPECT_EQ(2.0f, record.mWidth);
    EXPECT_TRUE(record.Font().IsEmpty());
}

TEST(PropertyRecord, CreateFontRequestsWeightStyleAndTheDefaultName)
{
    zel::fakes::TestApplication();
    zel::IFontProperty record;
    // An empty name is replaced by the default, and the replacement is written back to the field
    // as well as used for the font.
    record.mFontName = L"";
    record.mBold = true;
    record.mItalic = true;
    record.CreateFontW();
    EXPECT_STREQ(L"メイリオ", record.mFontName.Safe());
    EXPECT_EQ(L"メイリオ", record.Font().FamilyName());
    EXPECT_EQ(800, record.Font().Weight());
    EXPECT_EQ(zel::tools::direct2d::font_style::oblique, record.Font().Style());
    // Building again must replace the earlier font completely: weight goes from 800 to 400 and
    // style from oblique to normal.
    record.mBold = record.mItalic = false;
    record.CreateFontW();
    EXPECT_EQ(400, record.Font().Weight());
    EXPECT_EQ(zel::tools::direct2d::font_style::normal, record.Font().Style());
}

TEST(PropertyRecord, AntialiasOnlyForSolidAxisParallelSegments)
{
    // NaN is unequal to itself, so two NaN x values do not count as a vertical line. In {nan, 2}
    // to {1, 2} the equal y values are enough. The last case is a single point, equal in both
    // directions, yet its dotted style still gives false.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        pointd a, b;
        dash_style dash;
        bool expected;
    } cases[] = {
        {{3, 0}, {3, 9}, dash_style::solid, true},
        {{0, 5}, {7, 5}, dash_style::solid, true},
        {{3, 0}, {3, 9}, dash_style::dash, false},
        {{0, 0}, {1, 1}, dash_style::solid, false},
        {{nan, 0}, {nan, 9}, dash_style::solid, false},
        {{nan, 2}, {1, 2}, dash_style::solid, true},
        {{0, 0}, {0, 0}, dash_style::dot, false},
    };
    for (const Case& c : cases) {
        zel::IShapeProperty record;
        record.mDash = c.dash;
        EXPECT_EQ(c.expected, record.Antialias(c.a, c.b))
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
}

TEST(PropertyRecord, CopyHasNoOwnerAssignmentKeepsIt)
{
    zel::IRectProperty record;
    auto* owner = reinterpret_cast<zel::IShape*>(&record);  // only compared, never used
    record.Shape() = owner;
    record.mBackColor = color(0.1f, 0.2f, 0.3f, 0.4f);
    // Copy construction takes the values but leaves the owner null, whereas the assignment below
    // takes over the source's owner. Code that duplicates a record has to choose between them with
    // this in mind.
    zel::IRectProperty copy(record);
    EXPECT_EQ(nullptr, copy.Shape());
    EXPECT_EQ(record.mBackColor, copy.mBackColor);
    zel::IRectProperty assigned;
    assigned = record;
    EXPECT_EQ(owner, assigned.Shape());
}

TEST(ConvColor, SwapsRedAndBlueAndClearsTheTopByte)
{
    EXPECT_EQ(0x00332211u, zel::IMeasureSetting::ConvColor(0xFF112233u));
    // Converting twice restores red and blue but not the top byte: 0xFF112233 becomes 0x00332211,
    // then 0x00112233.
    EXPECT_EQ(0x00112233u, zel::IMeasureSetting::ConvColor(zel::IMeasureSetting::ConvColor(0xFF112233u)));
    EXPECT_EQ(0x00FF0000u, zel::IMeasureSetting::ConvColor(0x000000FFu));
    EXPECT_EQ(0u, zel::IMeasureSetting::ConvColor(0xFF000000u));
}

// Together with 1 to 4 in the save table, these keep the six record kinds distinct.
TEST(PropertyRecord, ImageAndViewKinds)
{
    EXPECT_EQ(5, zel::IImageProperty().mKind);
    EXPECT_EQ(6, zel::IViewProperty().mKind);
}

}  // namespace
