// The unit table: the stored type values, the names a user sees, and the conversions every
// measured result goes through.

#include <gtest/gtest.h>

#include "interface/IUnit.h"

namespace zel::test {
namespace {

using U = IUnit;

// Gives each test a fresh table. The constructor registers it, so TearDown frees it through
// Instance() and the fixture never deletes mUnits itself.
class UnitTable : public ::testing::Test {
protected:
    void SetUp() override { mUnits = new IUnit(); }
    void TearDown() override
    {
        if (IUnit::Instance())
            IUnit::Instance()->Terminate();
    }
    IUnit* mUnits = nullptr;
};

TEST_F(UnitTable, RegistersItselfAndCopiesShareTheTableWithoutRegistering)
{
    EXPECT_EQ(mUnits, IUnit::Instance());
    {
        // Destroyed at the end of the block. Its destructor must neither clear the registration
        // nor release entries that the registered table still uses.
        IUnit copy(*mUnits);
        EXPECT_EQ(mUnits, IUnit::Instance());
        EXPECT_EQ(L"mm", copy.Name(U::mm));
    }
    // The copy is gone; the registered table still has its entries.
    EXPECT_EQ(L"inch", IUnit::Instance()->Name(U::inch));
}

TEST_F(UnitTable, NamesAndStoredValues)
{
    // The stored number is spelled out beside the enumerator, so reordering the enum fails here: a
    // saved 5 must go on meaning inch.
    struct Case {
        U::eType type;
        int stored;
        const wchar_t* name;
    } cases[] = {
        {U::nm, 0, L"nm"},     {U::um, 1, L"\u03BCm"},  {U::mm, 2, L"mm"},  {U::cm, 3, L"cm"},
        {U::mil, 4, L"mil"},   {U::inch, 5, L"inch"},   {U::pix, 6, L"pix"}, {U::uin, 7, L"\u03BCin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(c.stored, static_cast<int>(c.type));
        EXPECT_EQ(c.name, mUnits->Name(c.type));
        EXPECT_EQ(std::wstring(c.name) + L"^2", mUnits->NameSquare(c.type).ToStdWString());
        // The way back from name to type, which makes every name unique within the table.
        EXPECT_EQ(c.type, mUnits->UnitType(c.name));
    }
}

TEST_F(UnitTable, ConversionTable)
{
    // An inch counts as 25.3995 mm here, and changing that factor changes measured results. Pixels
    // have no length, so converting between pix and a length unit gives 0 in both directions,
    // while pix to pix keeps its value.
    struct Case {
        U::eType from;
        double value;
        U::eType to;
        double want;
    } cases[] = {
        {U::mm, 1, U::um, 1000},        {U::inch, 1, U::mm, 25.3995},  {U::mil, 1000, U::inch, 1},
        {U::um, 1000, U::nm, 1e6},      {U::cm, 1, U::mm, 10},          {U::uin, 1000, U::mil, 1},
        {U::mm, 5, U::pix, 0},          {U::pix, 5, U::mm, 0},          {U::pix, 5, U::pix, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The tolerance grows with the expected value: about 0.001 for the 1e6 row, and 1e-9 where
        // 0 is expected.
        EXPECT_NEAR(c.want, mUnits->Convert(c.from, c.value, c.to), 1e-9 * (1 + c.want));
    }
    // The same unit is returned as it is, without a round trip through micrometres.
    EXPECT_EQ(2.5, mUnits->Convert(U::mm, 2.5, U::mm));
    // This sum is not exactly 0.3 in binary, so a detour through another unit could alter its last
    // bits. EXPECT_EQ allows no such change.
    const double awkward = 0.1 + 0.2;
    EXPECT_EQ(awkward, mUnits->Convert(U::mil, awkward, U::mil));
    EXPECT_EQ(awkward, mUnits->ConvertSquare(U::nm, awkward, U::nm));
}

TEST_F(UnitTable, AreaConversionSquaresTheRatio)
{
    // One cm is 10 mm, so the area ratio is 10 * 10 = 100. For the inch it is 25.3995 squared,
    // about 645.1346.
    EXPECT_DOUBLE_EQ(100.0, mUnits->ConvertSquare(U::cm, 1, U::mm));
    EXPECT_DOUBLE_EQ(1e-6, mUnits->ConvertSquare(U::um, 1, U::mm));
    EXPECT_NEAR(25.3995 * 25.3995, mUnits->ConvertSquare(U::inch, 1, U::mm), 1e-9);
    EXPECT_EQ(0.0, mUnits->ConvertSquare(U::mm, 4, U::pix));
    EXPECT_EQ(0.0, mUnits->ConvertSquare(U::pix, 4, U::mm));
    EXPECT_EQ(4.0, mUnits->ConvertSquare(U::pix, 4, U::pix));
}

TEST_F(UnitTable, UnitTypeMatchesWholeNamesExactly)
{
    // Near misses: wrong case, a cut name, a trailing space, the micro sign U+00B5 in place of the
    // Greek mu U+03BC, a square name, nothing, and the mu alone.
    for (const wchar_t* name : {L"MM", L"m", L"mm ", L"\u00B5m", L"inch^2", L"", L"\u03BC"})
        EXPECT_EQ(-1, static_cast<int>(mUnits->UnitType(name))) << testing::PrintToString(std::wstring(name));
    EXPECT_EQ(-1, static_cast<int>(mUnits->UnitType(nullptr)));
}

TEST_F(UnitTable, NamesInDisplayOrder)
{
    // Differs from the stored values: uin is stored as 7 but shown fifth. Passing true drops pix,
    // which stands last, so the same array serves both lists.
    const wchar_t* order[] = {L"nm", L"\u03BCm", L"mm", L"cm", L"\u03BCin", L"mil", L"inch", L"pix"};
    auto all = mUnits->Names(false);
    auto lengths = mUnits->Names(true);
    // The sizes are asserted first because the loops below index up to them.
    ASSERT_EQ(8, all.Size());
    ASSERT_EQ(7, lengths.Size());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(order[i], all[i]) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(order[i], lengths[i]) << i;
}

// A unit read from a file may be anything; the table answers without indexing past itself.
TEST_F(UnitTable, TypesOutsideTheTableHaveNoNameAndConvertToZero)
{
    // 8 is the first value past uin. The last entry is the smallest int, written as a subtraction
    // because 2147483648 does not fit an int.
    for (int raw : {8, 0xFFFF, -1, -2147483647 - 1}) {
        SCOPED_TRACE(raw);
        const auto bad = static_cast<U::eType>(raw);
        EXPECT_FALSE(IUnit::IsValid(bad));
        EXPECT_TRUE(mUnits->Name(bad).IsEmpty());
        EXPECT_TRUE(mUnits->NameSquare(bad).IsEmpty());
        EXPECT_EQ(0.0, mUnits->Convert(bad, 3, U::mm));
        EXPECT_EQ(0.0, mUnits->Convert(U::mm, 3, bad));
        EXPECT_EQ(0.0, mUnits->ConvertSquare(U::mm, 3, bad));
    }
}

}  // namespace
}  // namespace zel::test
