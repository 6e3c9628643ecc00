// The binarisation: its default pre-filter chain, the grey-range and colour pipelines, the
// colour pick-up, the colour under a point, its copies, the default binarisation kept in
// local.xml, and the grey-range filter pixel by pixel.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interface/filter/IBinFilter.h"
#include "interface/filter/IBinarization.h"
#include "interface/filter/IImageFilters.h"
#include "tests/fakes/filter_factory.h"
#include "tests/fakes/filter_pictures.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

using tools::direct2d::color;
using tools::direct2d::pointf;

// Runs the binarisation on small pictures and compares the result and the kept stage pictures with
// pixels worked out by hand. Building an IBinarization makes it ask the registered factory for its
// pre-filters; Exec then takes the picture through the crop, the enabled pre-filters, and either
// the colour pick-up or an optional channel extraction followed by the grey range. Pixels are
// listed blue, green, red, alpha, and rows are padded to 16 columns where filtering is wanted. The
// tests of the stored default go through Initialize, changes and Terminate, in that order. The
// last two tests call the grey-range filter directly.
const px kWhite{255, 255, 255, 255};
const px kBlack{0, 0, 0, 255};

// Google Test builds a new fixture for a test and destroys it after the body has returned, so the
// factory exists before a binarisation in the body asks for its chain and outlives that object.
class Binarization : public ::testing::Test {
protected:
    FilterFactory mFactory;  // registered as the factory for the test's life
};

// Pins the order of the chain as well as the starting values. Other tests reach a pre-filter by
// index, such as Filters()[1] for the colour inversion and Filters()[2] for the gradation.
TEST_F(Binarization, DefaultChainAndSettings)
{
    IBinarization b;
    const std::vector<std::string> calls = mFactory.Calls();
    const std::vector<std::string> expected = {"CreateImageFilter(1)", "CreateImageFilter(2)", "CreateImageFilter(9)",
                                               "CreateImageFilter(10)", "CreateImageFilter(0)", "CreateImageFilter(4)",
                                               "CreateImageFilter(3)"};
    EXPECT_EQ(expected, calls);
    const std::vector<int> types = {1, 2, 9, 10, 0, 4, 3};
    ASSERT_EQ(7, b.Filters().Size());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(types[i], b.Filters()[i]->Type());
        EXPECT_FALSE(b.Filters()[i]->Enable());
        EXPECT_EQ(nullptr, b.Filters()[i]->Owner());
    }
    EXPECT_EQ(0, b.ColorType());
    EXPECT_EQ(0, b.MinThreshold());
    EXPECT_EQ(128, b.MaxThreshold());
    EXPECT_FALSE(b.Reverse());
    EXPECT_TRUE(b.Measure());
    EXPECT_FALSE(b.HasShape());
    EXPECT_FALSE(b.PickupMode());
    EXPECT_TRUE(b.PickupColor().IsEmpty());
    EXPECT_EQ(color(0, 0, 0, 1), b.BackColor());
    EXPECT_EQ(50, b.ColorRange(0));
    EXPECT_EQ(50, b.ColorRange(1));
    EXPECT_EQ(50, b.ColorRange(2));
    EXPECT_FALSE(b.IsExec());
}

// There is no fixture, so no factory is registered. The row has 16 columns, enough to be filtered,
// which leaves the absent factory as the reason why the source comes through unchanged and no
// binary picture is kept.
TEST(BinarizationWithoutFactory, HasNoPreFiltersAndSkipsItsSteps)
{
    IBinarization b;
    EXPECT_EQ(0, b.Filters().Size());
    wic source = MakeRow(std::vector<px>(16, px{1, 2, 3, 255})), result;
    b.Exec(result, source);
    EXPECT_EQ(Pixels(source), Pixels(result));
    EXPECT_TRUE(b.BinaryImage().IsEmpty());
}

// The default range 0..128 includes its ends: 149 is outside and turns black, 0 and 128 are white,
// 129 is black again. The second pixel has alpha 0 and still becomes opaque white.
TEST_F(Binarization, BrightnessRangeByDefault)
{
    // Y 149, 0, 128, 129, 105 (white after nothing).
    std::vector<px> row = {{0, 255, 0, 255}, {0, 0, 0, 0}, {128, 128, 128, 255}, {129, 129, 129, 255}};
    row.resize(16, px{0, 0, 0, 255});
    wic source = MakeRow(row), result;
    IBinarization b;
    b.Exec(result, source);
    std::vector<px> expected(16, kWhite);
    expected[0] = kBlack;
    expected[3] = kBlack;
    EXPECT_EQ(expected, Pixels(result));
    EXPECT_EQ(expected, Pixels(b.BinaryImage()));
    EXPECT_EQ(Pixels(source), Pixels(b.FilterImage()));
    EXPECT_EQ(Pixels(source), Pixels(b.InputImage()));
    EXPECT_TRUE(b.ColorImage().IsEmpty());
    // The result and the kept pictures are separate pictures.
    EXPECT_NE(result.Image(), b.BinaryImage().Image());
    EXPECT_NE(result.Image(), b.FilterImage().Image());

    b.Reverse() = true;
    b.Exec(result, source);
    EXPECT_EQ(kWhite, PixelAt(result, 0, 0));
    EXPECT_EQ(kBlack, PixelAt(result, 1, 0));
}

// The order shows in the result: green has brightness 149 and would turn black, but inverted first
// it has 105, which lies in 0..128 and turns white.
TEST_F(Binarization, EnabledPreFiltersRunBeforeTheRange)
{
    wic source = MakeRow(std::vector<px>(16, px{0, 255, 0, 255})), result;
    IBinarization b;
    b.Filters()[1]->Enable() = true;  // colour inversion: (255, 0, 255), Y 105
    b.Exec(result, source);
    EXPECT_EQ((px{255, 0, 255, 255}), PixelAt(b.FilterImage(), 0, 0));
    EXPECT_EQ(kWhite, PixelAt(result, 0, 0));
    EXPECT_EQ((px{0, 255, 0, 255}), PixelAt(source, 0, 0));  // the source is never touched
}

// The range is applied to the green byte, not the brightness. {7, 150, 9} has a brightness near
// 91, below 100, and {7, 250, 9} one near 150, inside the range, yet the first must be white and
// the second black.
TEST_F(Binarization, GreenChannelRange)
{
    // Green 100 in the fourth pixel and 200 in the padding sit on the ends of the range and count
    // as inside.
    std::vector<px> row = {{7, 150, 9, 255}, {7, 50, 9, 255}, {7, 250, 9, 255}, {200, 100, 200, 255}};
    row.resize(16, px{0, 200, 0, 255});
    wic source = MakeRow(row), result;
    IBinarization b;
    b.ColorType() = 2;
    b.MinThreshold() = 100;
    b.MaxThreshold() = 200;
    b.Exec(result, source);
    const std::vector<px> colour = Pixels(b.ColorImage());
    ASSERT_EQ(16u, colour.size());
    for (size_t i = 0; i < colour.size(); ++i)
        EXPECT_EQ((px{0, row[i].g, 0, 255}), colour[i]) << i;
    std::vector<px> expected(16, kWhite);
    expected[1] = kBlack;
    expected[2] = kBlack;
    EXPECT_EQ(expected, Pixels(b.BinaryImage()));
}

// A colour type without a channel is no error: the extraction is left out and the range works on
// the brightness, 149 for this green.
TEST_F(Binarization, UnknownColourTypeExtractsNothing)
{
    wic source = MakeRow(std::vector<px>(16, px{0, 255, 0, 255})), result;
    IBinarization b;
    b.ColorType() = 7;
    b.Exec(result, source);
    EXPECT_TRUE(b.ColorImage().IsEmpty());
    EXPECT_EQ(kBlack, PixelAt(result, 0, 0));  // the range on the unchanged picture
}

// The width is cut to a multiple of 16: 1000 becomes 62 x 16 = 992. Blue carries the column number
// modulo 256, so a colour read back tells which column it came from.
TEST_F(Binarization, CropsTo992Columns)
{
    wic source = MakePicture(1000, 3, [](int x, int) { return px{x % 256, 0, 0, 255}; }), result;
    IBinarization b;
    b.ColorType() = 3;
    b.Exec(result, source);
    for (const wic& picture : {result, b.InputImage(), b.FilterImage(), b.ColorImage(), b.BinaryImage()}) {
        EXPECT_EQ(992, picture.Width());
        EXPECT_EQ(3, picture.Height());
    }
    EXPECT_EQ(1000, source.Width());
    // A point in the dropped columns has no colour; the last kept column has one.
    EXPECT_FALSE(b.GetFilterColor(pointf(995.0f, 1.0f)).has_value());
    // Coordinates are truncated, so 991.9 is column 991 and 2.5 is row 2; blue there is 991 - 3 x
    // 256 = 223. The next line dereferences the optional, hence ASSERT.
    ASSERT_TRUE(b.GetFilterColor(pointf(991.9f, 2.5f)).has_value());
    EXPECT_EQ(color(0, 0, (991 % 256) / 255.0f, 1), *b.GetFilterColor(pointf(991.9f, 2.5f)));
}

// Ten columns hold no full group of 16, so nothing is cropped and nothing runs, not even the
// enabled inversion. The filtered stage is still kept, equal to the source.
TEST_F(Binarization, NarrowPictureIsFilteredByNothing)
{
    wic source = MakeRow(std::vector<px>(10, px{0, 255, 0, 255})), result;
    IBinarization b;
    b.Filters()[1]->Enable() = true;
    // Drops the requests made by the constructor, so the empty list at the end speaks for Exec
    // alone.
    mFactory.Clear();
    b.Exec(result, source);
    EXPECT_EQ(10, result.Width());
    EXPECT_EQ(Pixels(source), Pixels(result));
    EXPECT_EQ(Pixels(source), Pixels(b.FilterImage()));
    EXPECT_TRUE(b.BinaryImage().IsEmpty());
    EXPECT_TRUE(mFactory.Calls().empty());
}

// The filters for the channel (5) and the range (6) are asked for while Exec runs, not when the
// object is built, so a refusal set later takes effect and leaves out just that step.
TEST_F(Binarization, RefusedSelectorSkipsItsStep)
{
    wic source = MakeRow(std::vector<px>(16, px{0, 255, 0, 255})), result;
    IBinarization b;
    b.ColorType() = 2;
    mFactory.mRefused = {5};
    b.Exec(result, source);
    EXPECT_TRUE(b.ColorImage().IsEmpty());
    EXPECT_EQ(kBlack, PixelAt(result, 0, 0));  // brightness 149: outside the range
    // Replaces the first refusal, so the channel is extracted again. The binary picture of the
    // first run must not linger when the range is left out.
    mFactory.mRefused = {6};
    b.Exec(result, source);
    EXPECT_TRUE(b.BinaryImage().IsEmpty());
    EXPECT_EQ((px{255, 255, 255, 255}), PixelAt(result, 0, 0));  // the green grey, not binarised
}

// The pipeline comes down to the grey range alone only with every pre-filter off, brightness,
// no pick-up and the plain grey-range filter from the factory; the range is then the settings'.
TEST_F(Binarization, PlainRangeOnlyWhenTheRangeIsAllThatRuns)
{
    IBinarization b;
    b.MinThreshold() = 7;
    b.MaxThreshold() = 99;
    b.Reverse() = true;
    const std::optional<IBinarization::GreyRange> plain = b.PlainRange();
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(7, plain->min);
    EXPECT_EQ(99, plain->max);
    EXPECT_TRUE(plain->reverse);

    // Each entry breaks one condition. With type 7 Exec extracts nothing, yet the pipeline still
    // doesn't count as plain: the setting decides, not its effect.
    const struct {
        const char* what;
        std::function<void(IBinarization&, FilterFactory&)> change;
    } cases[] = {
        {"a pre-filter on", [](IBinarization& x, FilterFactory&) { x.Filters()[3]->Enable() = true; }},
        {"a colour channel", [](IBinarization& x, FilterFactory&) { x.ColorType() = 1; }},
        {"an unknown colour type", [](IBinarization& x, FilterFactory&) { x.ColorType() = 7; }},
        {"colour pick-up", [](IBinarization& x, FilterFactory&) { x.PickupMode() = true; }},
        {"no grey-range filter", [](IBinarization&, FilterFactory& f) { f.mRefused = {6}; }},
    };
    for (const auto& c : cases) {
        // Built anew for each case and before the change, so the refusal of filter 6 is noticed by
        // PlainRange and not by the constructor.
        IBinarization other;
        c.change(other, mFactory);
        EXPECT_FALSE(other.PlainRange().has_value()) << c.what;
        mFactory.mRefused.clear();
    }
}

// The in-place pipeline gives what Exec gives for the same picture, crop and steps included,
// and keeps no stage picture.
TEST_F(Binarization, InPlaceGivesTheResultOfExec)
{
    struct Case {
        const char* name;
        int width;
        std::function<void(IBinarization&)> set;
    };
    const std::vector<Case> cases = {
        {"brightness range", 32, [](IBinarization&) {}},
        {"reversed green channel after a pre-filter", 48,
         [](IBinarization& b) {
             b.ColorType() = 2;
             b.Reverse() = true;
             b.Filters()[1]->Enable() = true;
         }},
        {"colour pick-up", 16,
         [](IBinarization& b) {
             b.PickupMode() = true;
             b.PickupColor().Add(color(1, 0, 0, 1));
         }},
        {"cropped to a multiple of 16", 1000, [](IBinarization& b) { b.ColorType() = 3; }},
        {"too narrow to filter", 10, [](IBinarization&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wic source = RandomPicture(c.width, 5, 11);
        // One object serves both runs. Exec fills the stage pictures first, so finding them empty
        // afterwards shows that ExecInPlace clears them and doesn't just leave them alone.
        IBinarization b;
        c.set(b);
        wic expected;
        b.Exec(expected, source);
        wic picture = source.Clone();
        b.ExecInPlace(picture);
        EXPECT_EQ(expected.Width(), picture.Width());
        EXPECT_EQ(Pixels(expected), Pixels(picture));
        for (const wic& stage : {b.InputImage(), b.FilterImage(), b.ColorImage(), b.BinaryImage()})
            EXPECT_TRUE(stage.IsEmpty());
        EXPECT_FALSE(b.IsExec());
    }
}

struct PickupCase {
    const char* name;
    std::vector<color> colours;
    bool measure;
    bool reverse;
    px input;
    px expected;  // {-1}: the pre-filtered pixel
};

// A pixel matches when its channels lie within the ranges of a picked colour. With 64 around red,
// red must be at least 255 - 64 = 191 and blue and green at most 64. The gradation runs first, so
// 200 is judged as 208 and matches, while 180 is judged as 176 and doesn't. With an empty list the
// pre-filtered picture comes through, neither marked nor passed to the grey range.
TEST_F(Binarization, ColourPickup)
{
    const color red(1, 0, 0, 1);
    const px prefiltered{-1, -1, -1, -1};
    const std::vector<PickupCase> cases = {
        {"near red: white", {red}, true, false, {10, 50, 200, 255}, kWhite},
        {"red 180: black", {red}, true, false, {10, 50, 180, 255}, kBlack},
        {"reversed", {red}, true, true, {10, 50, 200, 255}, kBlack},
        {"second colour matches", {color(0, 0, 1, 1), red}, true, false, {10, 50, 200, 255}, kWhite},
        {"measure off: back colour on the unmatched", {red}, false, false, {10, 50, 180, 255}, {0, 255, 0, 255}},
        {"an empty list: the pre-filtered picture", {}, true, false, {10, 50, 180, 255}, prefiltered},
    };
    for (const PickupCase& c : cases) {
        SCOPED_TRACE(c.name);
        IBinarization b;
        b.PickupMode() = true;
        for (const color& colour : c.colours)
            b.PickupColor().Add(colour);
        b.Measure() = c.measure;
        b.Reverse() = c.reverse;
        b.BackColor() = color(0, 1, 0, 1);
        for (int i = 0; i < 3; ++i)
            b.ColorRange(i) = 64;
        b.Filters()[2]->Enable() = true;  // gradation level 4: 10 -> 16, 50 -> 48, 180 -> 176, 200 -> 208
        wic source = MakeRow(std::vector<px>(16, c.input)), result;
        b.Exec(result, source);
        const px expected = c.expected == prefiltered ? px{16, 48, 176, 255} : c.expected;
        EXPECT_EQ(expected, PixelAt(result, 0, 0));
        EXPECT_EQ(Pixels(result), Pixels(b.BinaryImage()));
        EXPECT_TRUE(b.ColorImage().IsEmpty());
        EXPECT_EQ(static_cast<int>(c.colours.size()), b.PickupColor().Size());  // the list is kept
    }
}

// Index 0 is the range of red. Raised to 55 it puts the limit at 255 - 55 = 200, exactly the
// pixel's value, so the end counts as a match; green 50 already sits on its own limit.
TEST_F(Binarization, PickupUsesTheColourRanges)
{
    // With the default ranges of 50, red 200 lies below 255 - 50.
    IBinarization b;
    b.PickupMode() = true;
    b.PickupColor().Add(color(1, 0, 0, 1));
    wic source = MakeRow(std::vector<px>(16, px{10, 50, 200, 255})), result;
    b.Exec(result, source);
    EXPECT_EQ(kBlack, PixelAt(result, 0, 0));
    b.ColorRange(0) = 55;
    b.Exec(result, source);
    EXPECT_EQ(kWhite, PixelAt(result, 0, 0));
}

// Covers the lookup in a given picture and the one in the kept filtered stage. Blue is stored
// first and bytes become fractions: {0, 51, 255} gives red 1, green 51 / 255 = 0.2 and blue 0. The
// alpha byte is ignored and comes out as 1.
TEST_F(Binarization, GetColor)
{
    wic picture = MakeRow({{0, 51, 255, 9}, {1, 2, 3, 4}});
    EXPECT_EQ(color(1.0f, 0.2f, 0.0f, 1.0f), *IBinarization::GetColor(picture, 0, 0));
    EXPECT_EQ(color(3 / 255.0f, 2 / 255.0f, 1 / 255.0f, 1.0f), *IBinarization::GetColor(picture, 1, 0));
    // The first four points are just outside a 2 x 1 picture. At four bytes per pixel, 1 << 30
    // gives the offset 2^32, which wraps to 0 in 32 bits, so the coordinate itself has to be
    // checked.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, -1}, std::pair{1 << 30, 0}})
        EXPECT_FALSE(IBinarization::GetColor(picture, x, y).has_value()) << x << "," << y;
    wic empty;
    EXPECT_EQ(color(0, 0, 0, 1), *IBinarization::GetColor(empty, 5, 5));

    IBinarization b;
    EXPECT_EQ(color(0, 0, 0, 1), *b.GetFilterColor(pointf(3, 3)));  // nothing filtered yet
    wic source = MakeRow(std::vector<px>(16, px{0, 51, 255, 255})), result;
    b.Exec(result, source);
    EXPECT_EQ(color(1.0f, 0.2f, 0.0f, 1.0f), *b.GetFilterColor(pointf(15.5f, 0.9f)));
    // -0.5 would truncate to column 0 and must be refused before that. 3e9 exceeds the largest
    // 32-bit int and NaN has no integer value; converting either is undefined in C++, so the
    // limits have to be tested on the floats.
    for (pointf p : {pointf(16, 0), pointf(-0.5f, 0), pointf(0, 1), pointf(3e9f, 0), pointf(0, -3e9f),
                     pointf(std::numeric_limits<float>::quiet_NaN(), 0)})
        EXPECT_FALSE(b.GetFilterColor(p).has_value()) << p.x << "," << p.y;
}

// A pre-filter that notes whether the binarisation says it is running.
class RunningProbe : public IImageFilter {
public:
    // The probe keeps both references, so the binarisation and the list must still exist whenever
    // it runs.
    RunningProbe(IBinarization& b, std::vector<bool>& seen) : IImageFilter(eSave, nullptr), mB(b), mSeen(seen)
    {
        // Exec passes over disabled pre-filters, so the probe switches itself on.
        mEnable = true;
    }
    void Exec(wic&) override { mSeen.push_back(mB.IsExec()); }

private:
    IBinarization& mB;
    std::vector<bool>& mSeen;
};

TEST_F(Binarization, RunningOnlyDuringExec)
{
    IBinarization b;
    std::vector<bool> seen;
    b.Filters().Add(new RunningProbe(b, seen));
    wic source = MakeRow(std::vector<px>(16, kBlack)), result;
    b.Exec(result, source);
    EXPECT_EQ(std::vector<bool>{true}, seen);
    EXPECT_FALSE(b.IsExec());
}

// Copying by reference copies the plain settings, gives the copy a colour list of its own and
// keeps the same pre-filter objects. Code that needs to switch pre-filters without touching the
// source has to use the constructor that takes a pointer.
TEST_F(Binarization, CopiesShareTheChainButNotThePickedColours)
{
    IBinarization source;
    source.PickupColor().Add(color(1, 0, 0, 1));
    source.PickupColor().Add(color(0, 1, 0, 1));
    source.MinThreshold() = 12;
    source.ColorRange(2) = 7;

    IBinarization copy(source);
    EXPECT_EQ(12, copy.MinThreshold());
    EXPECT_EQ(7, copy.ColorRange(2));
    ASSERT_EQ(2, copy.PickupColor().Size());
    EXPECT_EQ(color(0, 1, 0, 1), copy.PickupColor()[1]);
    // The automatic count empties its copy's list: the default keeps its colours.
    copy.PickupColor().Release();
    EXPECT_EQ(2, source.PickupColor().Size());
    copy.PickupColor().Add(color(0, 0, 1, 1));
    EXPECT_EQ(2, source.PickupColor().Size());
    // The chain is shared.
    copy.Filters()[0]->Enable() = true;
    EXPECT_TRUE(source.Filters()[0]->Enable());

    IBinarization assigned;
    // A second handle on the list that assigned holds now. The assignment must replace that list
    // and not empty or refill it, or this handle would see the change.
    tools::container::array<color> before = assigned.PickupColor();
    before.Add(color(0.5f, 0.5f, 0.5f, 1));
    assigned = source;
    EXPECT_EQ(2, assigned.PickupColor().Size());
    assigned.PickupColor().Release();
    EXPECT_EQ(2, source.PickupColor().Size());
    EXPECT_EQ(1, before.Size());  // the list it held before stays with its other handle
}

// At the call this constructor differs from the copy constructor by a single &. It copies the
// settings and builds filters of its own with the same types and switches, but leaves out the
// picked colours and the stage pictures.
TEST_F(Binarization, CopyFromPointerHasItsOwnFilters)
{
    IBinarization source;
    source.ColorType() = 3;
    source.Reverse() = true;
    source.PickupMode() = true;
    source.BackColor() = color(0, 1, 0, 1);
    source.PickupColor().Add(color(1, 0, 0, 1));
    source.Filters()[4]->Enable() = true;
    wic picture = MakeRow(std::vector<px>(16, kBlack)), result;
    // Run once so that the source holds stage pictures; without it, their absence in the copy
    // would prove nothing.
    source.Exec(result, picture);

    IBinarization copy(&source);
    EXPECT_EQ(3, copy.ColorType());
    EXPECT_TRUE(copy.Reverse());
    EXPECT_TRUE(copy.PickupMode());
    EXPECT_EQ(color(0, 1, 0, 1), copy.BackColor());
    EXPECT_TRUE(copy.PickupColor().IsEmpty());
    EXPECT_TRUE(copy.InputImage().IsEmpty());
    EXPECT_TRUE(copy.BinaryImage().IsEmpty());
    ASSERT_EQ(7, copy.Filters().Size());
    for (int i = 0; i < 7; ++i) {
        EXPECT_NE(source.Filters()[i], copy.Filters()[i]);
        EXPECT_EQ(source.Filters()[i]->Type(), copy.Filters()[i]->Type());
    }
    EXPECT_TRUE(copy.Filters()[4]->Enable());
    copy.Filters()[0]->Enable() = true;
    EXPECT_FALSE(source.Filters()[0]->Enable());
}

// Both objects hold one chain here. Emptying the target's chain before reading the source would
// empty the source too and leave nothing to copy. Copying an object onto itself is the same hazard
// again.
TEST_F(Binarization, CopyFiltersIntoAChainSharedWithTheSourceKeepsIt)
{
    IBinarization source;
    source.Filters()[3]->Enable() = true;
    IBinarization shared(source);
    IBinarization::CopyFilters(&shared, &source);
    ASSERT_EQ(7, shared.Filters().Size());
    EXPECT_TRUE(shared.Filters()[3]->Enable());
    EXPECT_EQ(7, source.Filters().Size());

    IBinarization::CopyFilters(&source, &source);
    EXPECT_EQ(7, source.Filters().Size());
}

// The default binarisation against local.xml.
class DefaultBinarization : public EnvironmentWorld {
protected:
    // The project's own local.xml is copied into the test's program folder before the environment
    // starts, so the tests begin from the installed values and not from made-up ones.
    void SetUp() override
    {
        EnvironmentWorld::SetUp();
        WriteFile(mProgram / "ProgramData" / "local.xml",
                  ReadFile(SourceRoot() / "program" / "ProgramData" / "local.xml"));
        mEnvironment = Start();
    }
    void TearDown() override
    {
        // Terminate writes the settings to local.xml through the environment, so it runs before
        // the base class's own TearDown.
        IBinarization::Terminate();
        // The default outlives Terminate; each test starts without one, and its filters go
        // while the factory that made them still exists.
        IBinarization::mDefBinarization.Release();
        EnvironmentWorld::TearDown();
    }

    FilterFactory mFactory;
    TestEnvironment* mEnvironment = nullptr;
};

TEST_F(DefaultBinarization, InstalledValues)
{
    EXPECT_EQ(nullptr, IBinarization::DefBinarization());
    IBinarization::Initialize();
    IBinarization* b = IBinarization::DefBinarization();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, b->ColorType());
    EXPECT_FALSE(b->Reverse());
    EXPECT_EQ(0, b->MinThreshold());
    EXPECT_EQ(128, b->MaxThreshold());
    EXPECT_EQ(color(0, 0, 0, 1), b->BackColor());
    EXPECT_EQ(7, b->Filters().Size());
    // A second start keeps the same object.
    IBinarization::Initialize();
    EXPECT_EQ(b, IBinarization::DefBinarization());
}

// Reading is lenient, writing is uniform. The colour is alpha, red, green, blue in hex of either
// case, so ff00FF00 is opaque green; 5 counts as true and goes back as 1; blanks around 30 are
// ignored; abc leaves 128, which is then written in its place. The texts must be set before
// Initialize, which reads them.
TEST_F(DefaultBinarization, BackColourRoundTrip)
{
    ASSERT_TRUE(mEnvironment->SetLocalXmlStr(L"LOCAL/IMAGING/PICKUPCOLOR/BACKCOLOR", L"ff00FF00"));
    ASSERT_TRUE(mEnvironment->SetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/COLORTYPE", L"2"));
    ASSERT_TRUE(mEnvironment->SetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/REVERSE", L"5"));
    ASSERT_TRUE(mEnvironment->SetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/MINTHRESHOLD", L" 30 "));
    ASSERT_TRUE(mEnvironment->SetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/MAXTHRESHOLD", L"abc"));
    IBinarization::Initialize();
    IBinarization* b = IBinarization::DefBinarization();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(color(0, 1, 0, 1), b->BackColor());
    EXPECT_EQ(2, b->ColorType());
    EXPECT_TRUE(b->Reverse());
    EXPECT_EQ(30, b->MinThreshold());
    EXPECT_EQ(128, b->MaxThreshold());  // not a number: the default stays

    IBinarization::Terminate();
    EXPECT_EQ(b, IBinarization::DefBinarization());
    EXPECT_EQ(L"FF00FF00", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/PICKUPCOLOR/BACKCOLOR"));
    EXPECT_EQ(L"2", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/COLORTYPE"));
    EXPECT_EQ(L"1", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/REVERSE"));
    EXPECT_EQ(L"30", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/MINTHRESHOLD"));
    EXPECT_EQ(L"128", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/MAXTHRESHOLD"));

    // Each channel is written as value x 255 truncated, in capitals.
    IBinarization::Initialize();
    // Alpha 0.2 x 255 = 51 is 33 in hex, red 1.0 gives FF, green 0.5 x 255 = 127.5 is cut to 127,
    // which is 7F, and blue gives 00.
    IBinarization::DefBinarization()->BackColor() = color(1.0f, 0.5f, 0.0f, 0.2f);
    IBinarization::Terminate();
    EXPECT_EQ(L"33FF7F00", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/PICKUPCOLOR/BACKCOLOR"));
}

// The measure setting, the windows and a count still finishing end after the binarisation's
// step of the shut-down; they keep reading (and changing) the default, and a later write
// saves what they changed.
TEST_F(DefaultBinarization, StaysValidForTheServicesThatEndAfterIt)
{
    IBinarization::Initialize();
    IBinarization* b = IBinarization::DefBinarization();
    ASSERT_NE(nullptr, b);
    IBinarization::Terminate();
    b->MinThreshold() = 40;
    b->Reverse() = true;
    EXPECT_EQ(7, b->Filters().Size());
    EXPECT_EQ(b, IBinarization::DefBinarization());
    IBinarization::Terminate();
    EXPECT_EQ(L"40", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/MINTHRESHOLD"));
    EXPECT_EQ(L"1", mEnvironment->GetLocalXmlStr(L"LOCAL/IMAGING/BINARIZATION/REVERSE"));
}

// The grey-range filter runs four pixels at a time: every pixel of a random picture whose rows
// end in each possible remainder comes out as the one-pixel rule gives it, for ranges at the
// ends, in the middle, empty, reversed and beyond the byte.
TEST(BinFilter, EveryPixelFollowsTheOnePixelRule)
{
    struct Range {
        int min, max;
        bool reverse;
    };
    // A min above max is an empty range, so the whole picture turns black. -5..300 holds every
    // byte value and is reversed, which gives black as well.
    const Range ranges[] = {{0, 128, false}, {0, 128, true}, {1, 1, false},     {129, 255, false},
                            {200, 100, false}, {-5, 300, true}, {255, 255, false}, {77, 78, true}};
    // Widths 1 to 9 give rows with no, one or two full groups of four and remainders from 0 to 3.
    for (int width = 1; width <= 9; ++width)
        for (const Range& range : ranges) {
            SCOPED_TRACE(testing::Message() << "width " << width << " range " << range.min << ".." << range.max
                                            << (range.reverse ? " reversed" : ""));
            wic picture = RandomPicture(width, 37, static_cast<uint32_t>(11 * width + range.min + 10), true);
            const std::vector<px> before = Pixels(picture);
            IBinFilter filter;
            filter.Min() = range.min;
            filter.Max() = range.max;
            filter.Reverse() = range.reverse;
            filter.Exec(picture);
            const std::vector<px> after = Pixels(picture);
            ASSERT_EQ(before.size(), after.size());
            for (size_t i = 0; i < before.size(); ++i) {
                const unsigned char bytes[4] = {static_cast<unsigned char>(before[i].b),
                                                static_cast<unsigned char>(before[i].g),
                                                static_cast<unsigned char>(before[i].r),
                                                static_cast<unsigned char>(before[i].a)};
                const int y = IBinFilter::Brightness(bytes);
                // Comparing with reverse flips the answer when it is set: for 77..78 reversed, y =
                // 77 gives true != true, which is false, so the pixel must be black.
                const bool inside = (range.min <= y && y <= range.max) != range.reverse;
                const int v = inside ? 255 : 0;
                ASSERT_EQ((px{v, v, v, 255}), after[i]) << "pixel " << i << " of " << before[i];
            }
        }
}

// The bits of the black pixels are those Exec turns black, at every width on both sides of a
// word and of the four-pixel steps; every word of a row is written, the bits past it cleared.
TEST(BinFilter, SelectBlackMarksThePixelsExecTurnsBlack)
{
    struct Range {
        int min, max;
        bool reverse;
    };
    const Range ranges[] = {{0, 128, false}, {0, 128, true}, {129, 255, false}, {200, 100, false}, {77, 78, true}};
    for (int width : {1, 3, 4, 5, 15, 16, 17, 63, 64, 65, 70, 131})
        for (const Range& range : ranges) {
            SCOPED_TRACE(testing::Message() << "width " << width << " range " << range.min << ".." << range.max
                                            << (range.reverse ? " reversed" : ""));
            const int height = 5;
            wic picture = RandomPicture(width, height, static_cast<uint32_t>(7 * width + range.max), true);
            // Width 64 gives 127 / 64 + 1 = 2 words and width 65 gives 128 / 64 + 1 = 3. The spare
            // word holds no pixels and shows whether a row is cleared to its full length.
            const size_t words = (static_cast<size_t>(width) + 63) / 64 + 1;  // one word more than needed
            std::vector<uint64_t> bits(words * height, 0x5A5A5A5A5A5A5A5Aull);
            {
                // The lock ends with this block, before Exec changes the picture. SelectBlack has
                // to run first, since it needs the original pixels.
                wic::lock pixels(picture, wic::lock::read);
                IBinFilter::SelectBlack(bits.data(), words, pixels.Bits(), pixels.Stride(), width, height, range.min,
                                        range.max, range.reverse);
            }
            IBinFilter filter;
            filter.Min() = range.min;
            filter.Max() = range.max;
            filter.Reverse() = range.reverse;
            filter.Exec(picture);
            for (int y = 0; y < height; ++y)
                for (size_t x = 0; x < words * 64; ++x) {
                    // Pixel x is bit x % 64 of word x / 64, counted from the lowest bit: pixel 65
                    // is bit 1 of word 1.
                    const bool bit = (bits[y * words + x / 64] >> (x % 64)) & 1;
                    const bool black = x < static_cast<size_t>(width) && PixelAt(picture, static_cast<int>(x), y) == kBlack;
                    ASSERT_EQ(black, bit) << "pixel " << x << "," << y;
                }
        }
}

}  // namespace
}  // namespace zel::test
