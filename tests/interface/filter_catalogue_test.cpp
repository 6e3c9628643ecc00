// The filters of the catalogue on pictures of a few pixels: what each does to known pixels,
// which settings it refuses (the picture stays as it was, never transparent black), that
// the kernel filters ask the imaging kernels for the size their level names, the settings
// texts of the filter lists and the copies the dialogs and the factory make.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/dib.h"
#include "imaging/filter/gaussian.h"
#include "imaging/filter/hls.h"
#include "imaging/filter/matrix.h"
#include "imaging/filter/median.h"
#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/IGrayScaleFilter.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IReverseColorFilter.h"
#include "interface/filter/ISaveFilter.h"
#include "interface/filter/IShadingFilter.h"
#include "interface/filter/ITornCurveFilter.h"
#include "tests/fakes/filter_pictures.h"
#include "tools/converter.h"

namespace zel::test::filter_catalogue_test {
namespace {

// Runs the filters one at a time on tiny pictures, in place, and compares the pixels with
// hand-worked values or with the imaging kernels called directly on clones. The tables hold
// functions that build a filter, made by Make, so a case gets a new filter with its settings
// applied and nothing carries over to the next. Pixels are listed blue, green, red, alpha. Further
// tests look at ids, names, defaults, copies and the settings texts, which are turned into UTF-8
// to compare them with plain literals.
std::string Utf8(const tools::string& s) { return tools::string::converter::Mbcs(s.Safe()); }

// Returns a function that builds a default F and then applies set, if there is one, each time it
// is called. F has to be written out, since it can't be deduced from a lambda, and set is captured
// by value because the parameter is gone once Make returns.
template <class F>
std::function<std::unique_ptr<IImageFilter>()> Make(std::function<void(F&)> set = nullptr)
{
    return [set] {
        auto filter = std::make_unique<F>();
        if (set)
            set(*filter);
        return std::unique_ptr<IImageFilter>(std::move(filter));
    };
}

// Holds one row of pixels before and after. Since an empty expected list means unchanged, it can't
// stand for an emptied picture; the test checks for that separately.
struct PixelCase {
    const char* name;
    std::function<std::unique_ptr<IImageFilter>()> make;
    std::vector<px> input;
    std::vector<px> expected;  // empty: the picture must stay as it was
};

const px kGreen{0, 255, 0, 255};  // brightness Y 149

std::vector<PixelCase> PixelCases()
{
    // The gradation numbers fit a quantum of 256 shifted right by the level, with halves rounded
    // up and the result capped at 255. Level 1 has 128: 63 goes to 0, 64 to 128, and 200 to 256,
    // capped at 255. Level 7 has 2: 3 is one and a half quanta and goes to 4.
    return {
        {"binarisation: Y 149 is outside 0..128, black", Make<IBinFilter>(), {kGreen}, {{0, 0, 0, 255}}},
        {"binarisation reversed: white", Make<IBinFilter>([](IBinFilter& f) { f.Reverse() = true; }), {kGreen},
         {{255, 255, 255, 255}}},
        {"binarisation: black inside 0..128 turns white and opaque", Make<IBinFilter>(), {{0, 0, 0, 0}},
         {{255, 255, 255, 255}}},
        {"binarisation: the range's ends are inside",
         Make<IBinFilter>([](IBinFilter& f) { f.Min() = 149, f.Max() = 149; }), {kGreen, {0, 254, 0, 255}},
         {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"gradation level 1: 63, 64, 200 to 0, 128, 255; alpha kept",
         Make<IGradationFilter>([](IGradationFilter& f) { f.Level() = 1; }), {{63, 64, 200, 17}},
         {{0, 128, 255, 17}}},
        {"gradation level 0: 127, 128 to 0, 255", Make<IGradationFilter>([](IGradationFilter& f) { f.Level() = 0; }),
         {{127, 128, 0, 255}}, {{0, 255, 0, 255}}},
        {"gradation level 7: quantum 2", Make<IGradationFilter>([](IGradationFilter& f) { f.Level() = 7; }),
         {{3, 254, 255, 255}}, {{4, 254, 255, 255}}},
        {"gradation level 8 refused", Make<IGradationFilter>([](IGradationFilter& f) { f.Level() = 8; }),
         {{63, 64, 200, 17}}, {}},
        {"gradation negative level refused", Make<IGradationFilter>([](IGradationFilter& f) { f.Level() = -1; }),
         {{63, 64, 200, 17}}, {}},
        {"inversion: channels inverted, alpha 255", Make<IReverseColorFilter>(), {{10, 20, 30, 0}},
         {{245, 235, 225, 255}}},
        {"grey scale: white gives 254, alpha kept", Make<IGrayScaleFilter>(), {{255, 255, 255, 255}, {0, 0, 0, 40}},
         {{254, 254, 254, 255}, {0, 0, 0, 40}}},
        {"green extraction: the grey of the green byte, alpha kept",
         Make<IColorFilter>([](IColorFilter& f) { f.Color(2); }), {{10, 20, 30, 40}}, {{20, 20, 20, 40}}},
        {"red extraction", Make<IColorFilter>([](IColorFilter& f) { f.Color(1); }), {{10, 20, 30, 255}},
         {{30, 30, 30, 255}}},
        {"extraction without a channel refused", Make<IColorFilter>(), {{10, 20, 30, 40}}, {}},
        {"tone curve with identity tables", Make<ITornCurveFilter>(), {{10, 20, 30, 40}, {0, 128, 255, 255}}, {}},
        {"tone curve: master then channel, low bytes of the entries",
         Make<ITornCurveFilter>([](ITornCurveFilter& f) {
             // Table 0 is applied first, then the channel's own, and the low byte of an entry
             // counts. Green 20 becomes 235, then 235 / 2 = 117; the other order would give 245.
             // Red 30 becomes 225, then 481, whose low byte is 225. Blue ends at 0.
             for (int k = 0; k < 256; ++k) {
                 f.Table(0)[k] = 255 - k;  // master inverts
                 f.Table(1)[k] = k + 256;  // red: identity in the low byte
                 f.Table(2)[k] = k / 2;
                 f.Table(3)[k] = 0;
             }
         }),
         {{10, 20, 30, 40}}, {{0, 117, 225, 40}}},
        {"edge level 0 refused", Make<IEdgeFilter>([](IEdgeFilter& f) { f.Level() = 0; }), {{10, 20, 30, 40}}, {}},
        {"edge level 4 refused, not made transparent", Make<IEdgeFilter>([](IEdgeFilter& f) { f.Level() = 4; }),
         {{10, 20, 30, 40}}, {}},
        {"noise level 0 refused", Make<INoiseReductionFilter>([](INoiseReductionFilter& f) { f.Level() = 0; }),
         {{10, 20, 30, 40}}, {}},
        {"noise level 4 refused, not made transparent",
         Make<INoiseReductionFilter>([](INoiseReductionFilter& f) { f.Level() = 4; }), {{10, 20, 30, 40}}, {}},
        {"shading 1.0/1.0: not even converted (alpha stays)", Make<IShadingFilter>(), {{10, 20, 30, 40}}, {}},
        {"snapshot changes nothing", Make<ISaveFilter>(), {{10, 20, 30, 40}}, {}},
    };
}

TEST(FilterCatalogue, PixelsOfEachFilter)
{
    for (const PixelCase& c : PixelCases()) {
        SCOPED_TRACE(c.name);
        wic picture = MakeRow(c.input);
        std::unique_ptr<IImageFilter> filter = c.make();
        filter->Exec(picture);
        ASSERT_FALSE(picture.IsEmpty());
        EXPECT_EQ(static_cast<int>(c.input.size()), picture.Width());
        EXPECT_EQ(1, picture.Height());
        EXPECT_EQ(c.expected.empty() ? c.input : c.expected, Pixels(picture));
    }
}

TEST(FilterCatalogue, EveryFilterLeavesAnEmptyPictureEmpty)
{
    // Where the defaults would make a filter do nothing, the table sets something: a channel for
    // the extraction, a low factor for the shading. An early return on the settings would
    // otherwise hide how the filter treats an empty picture.
    const std::vector<std::function<std::unique_ptr<IImageFilter>()>> all = {
        Make<IColorAdjustmentFilter>(),
        Make<IGrayScaleFilter>(),
        Make<IReverseColorFilter>(),
        Make<IEdgeFilter>(),
        Make<INoiseReductionFilter>(),
        Make<IColorFilter>([](IColorFilter& f) { f.Color(2); }),
        Make<IBinFilter>(),
        Make<IColorPickupFilter>(),
        Make<IGradationFilter>(),
        Make<IShadingFilter>([](IShadingFilter& f) { f.Low() = 0.5f; }),
        Make<ISaveFilter>(),
        Make<ITornCurveFilter>(),
    };
    for (const auto& make : all) {
        std::unique_ptr<IImageFilter> filter = make();
        SCOPED_TRACE(filter->Type());
        wic empty;
        EXPECT_NO_THROW(filter->Exec(empty));
        EXPECT_TRUE(empty.IsEmpty());
    }
}

// Pictures smaller than any kernel window: each filter keeps the size and reads and writes
// only the picture's own pixels (the sanitizers watch the buffers).
TEST(FilterCatalogue, TinyPicturesKeepTheirSize)
{
    // The settings make the filters really run: level 3 means a 7 x 7 window, and the pick-up has
    // a colour to look for. Pixel values aren't compared; a crash, a changed size or a sanitizer
    // report is what fails the test.
    const std::vector<std::function<std::unique_ptr<IImageFilter>()>> all = {
        Make<IColorAdjustmentFilter>([](IColorAdjustmentFilter& f) { f.Brightness() = 2, f.Contrast() = 90; }),
        Make<IGrayScaleFilter>(),
        Make<IReverseColorFilter>(),
        Make<IEdgeFilter>([](IEdgeFilter& f) { f.Level() = 3; }),
        Make<INoiseReductionFilter>([](INoiseReductionFilter& f) { f.Level() = 3; }),
        Make<IColorFilter>([](IColorFilter& f) { f.Color(3); }),
        Make<IBinFilter>(),
        Make<IColorPickupFilter>([](IColorPickupFilter& f) { f.Color().Add(tools::direct2d::color(1, 1, 1, 1)); }),
        Make<IGradationFilter>(),
        Make<IShadingFilter>([](IShadingFilter& f) { f.Low() = 0.2f, f.Heigh() = 3.0f; }),
        Make<ISaveFilter>(),
        Make<ITornCurveFilter>(),
    };
    for (auto [width, height] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{7, 2}}) {
        for (const auto& make : all) {
            std::unique_ptr<IImageFilter> filter = make();
            SCOPED_TRACE(std::to_string(filter->Type()) + " on " + std::to_string(width) + "x" + std::to_string(height));
            wic picture = RandomPicture(width, height, 11);
            filter->Exec(picture);
            ASSERT_FALSE(picture.IsEmpty());
            EXPECT_EQ(width, picture.Width());
            EXPECT_EQ(height, picture.Height());
        }
    }
}

// The same pixels through the kernel that the filter's level names.
TEST(FilterCatalogue, KernelFiltersUseTheSizeOfTheirLevel)
{
    const wic source = RandomPicture(11, 9, 7);
    // Runs a kernel from one clone of the source into another and returns the pixels written. They
    // are separate because a kernel reads neighbours that an in-place run would already have
    // changed.
    auto expected = [&](const std::function<void(unsigned char*, unsigned char*, int, int, int)>& kernel) {
        wic in = source.Clone();
        wic out = source.Clone();
        wic::lock from(in, wic::lock::read);
        wic::lock to(out, wic::lock::write);
        kernel(to.Bits(), from.Bits(), from.Width(), from.Height(), from.Stride());
        return Pixels(out);
    };
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // Levels 1, 2 and 3 stand for windows of 3, 5 and 7 pixels.
        const int size = 2 * level + 1;

        wic noisy = source.Clone();
        INoiseReductionFilter noise;
        noise.Level() = level;
        noise.Exec(noisy);
        EXPECT_EQ(expected([size](unsigned char* d, unsigned char* s, int w, int h, int st) {
                      imaging::filter::median(d, s, w, h, st, size);
                  }),
                  Pixels(noisy));

        wic sharp = source.Clone();
        IEdgeFilter edge;
        edge.Level() = level;
        edge.Exec(sharp);
        // Unsharp works on the matrix that Gaussian has filled, so the two calls can't be swapped.
        // The function gaussian then applies the finished matrix, so despite its name it does the
        // sharpening here.
        EXPECT_EQ(expected([size](unsigned char* d, unsigned char* s, int w, int h, int st) {
                      imaging::filter::matrix k;
                      k.Gaussian(size, 1.0f);
                      k.Unsharp(1.0f);
                      imaging::filter::gaussian(d, s, w, h, st, k);
                  }),
                  Pixels(sharp));
    }
    // Level 2 is the 5 x 5 median, which differs from the 3 x 3 one on random pixels.
    wic noisy = source.Clone();
    INoiseReductionFilter noise;
    noise.Level() = 2;
    noise.Exec(noisy);
    // A check on the test itself: if the window size had no effect on these pixels, the
    // comparisons above would pass for a wrong level too.
    EXPECT_NE(expected([](unsigned char* d, unsigned char* s, int w, int h, int st) {
                  imaging::filter::median(d, s, w, h, st, 3);
              }),
              Pixels(noisy));
    EXPECT_EQ(source.Width(), noisy.Width());
}

// What the value/saturation/hue filters do, against the planes run by hand.
std::vector<px> ThroughPlanes(const wic& source, const std::function<void(imaging::filter::hls&)>& change)
{
    // The planes are built from one clone, changed, and saved through a dib that lies over the
    // locked bytes of the other, so Save writes straight into out. With an empty change this is
    // the bare conversion there and back, which is what the colour adjustment must give at its
    // defaults.
    wic in = source.Clone();
    wic out = source.Clone();
    wic::lock from(in, wic::lock::read);
    wic::lock to(out, wic::lock::write);
    imaging::filter::hls planes(imaging::dib(from.Bits(), from.Width(), from.Height(), from.Stride()));
    change(planes);
    imaging::dib target(to.Bits(), to.Width(), to.Height(), to.Stride());
    planes.Save(target);
    return Pixels(out);
}

TEST(FilterCatalogue, ColourAdjustmentAndShadingRunTheirPlaneSteps)
{
    const wic source = RandomPicture(17, 5, 3, true);

    struct Case {
        const char* name;
        std::function<void(IColorAdjustmentFilter&)> set;
        std::function<void(imaging::filter::hls&)> planes;
    };
    // The limits are the centre plus and minus half the range, held to 0..255: 200 and 100 give
    // 100 and 300, cut to 255; 40 and 50 give -10, raised to 0, and 90. At the defaults of 128 and
    // 128 no contrast step is expected, although the same sum would give 64 and 192.
    const std::vector<Case> cases = {
        {"defaults: the conversion only", nullptr, [](imaging::filter::hls&) {}},
        {"contrast centre 200, range 200: limits 100 and 255",
         [](IColorAdjustmentFilter& f) { f.Contrast() = 200, f.ContrastRange() = 200; },
         [](imaging::filter::hls& h) { h.Contrast(100.0f, 255.0f); }},
        {"contrast centre 40, range 100: lower limit raised to 0",
         [](IColorAdjustmentFilter& f) { f.Contrast() = 40, f.ContrastRange() = 100; },
         [](imaging::filter::hls& h) { h.Contrast(0.0f, 90.0f); }},
        {"brightness, then contrast, then saturation",
         [](IColorAdjustmentFilter& f) {
             f.Brightness() = 1.5f, f.Contrast() = 100, f.ContrastRange() = 50, f.Saturation() = 0.5f;
         },
         [](imaging::filter::hls& h) {
             h.L(1.5f);
             h.Contrast(75.0f, 125.0f);
             h.S(0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IColorAdjustmentFilter filter;
        // The entry for the defaults has no function, and calling an empty std::function would
        // throw.
        if (c.set)
            c.set(filter);
        wic picture = source.Clone();
        filter.Exec(picture);
        EXPECT_EQ(ThroughPlanes(source, c.planes), Pixels(picture));
    }

    // The factors must differ from 1.0: with both at 1.0 the shading skips even the conversion,
    // unlike the colour adjustment, which still converts at its defaults.
    IShadingFilter shading;
    shading.Low() = 0.5f;
    shading.Heigh() = 2.0f;
    wic picture = source.Clone();
    shading.Exec(picture);
    EXPECT_EQ(ThroughPlanes(source, [](imaging::filter::hls& h) { h.Average2(0.5f, 2.0f); }), Pixels(picture));
}

// The extracted picture keeps green in its own byte, while the picture in the chain gets the grey
// of that byte. Code 9 leaves the channel as it was, but 0 removes it, and a run without a channel
// also drops the picture extracted before.
TEST(FilterCatalogue, ColourExtractionKeepsTheChannelAlone)
{
    wic picture = MakeRow({{10, 20, 30, 40}, {1, 200, 3, 255}});
    IColorFilter filter;
    EXPECT_EQ(0, filter.Color());
    filter.Color(2);
    EXPECT_EQ(2, filter.Color());
    filter.Color(9);  // unknown codes change nothing
    EXPECT_EQ(2, filter.Color());
    filter.Exec(picture);
    EXPECT_EQ((std::vector<px>{{0, 20, 0, 255}, {0, 200, 0, 255}}), Pixels(filter.ExtractImage()));

    // Without a channel: nothing to read, no extracted picture.
    filter.Color(0);
    wic other = MakeRow({{10, 20, 30, 40}});
    filter.Exec(other);
    EXPECT_TRUE(filter.ExtractImage().IsEmpty());
    EXPECT_EQ((std::vector<px>{{10, 20, 30, 40}}), Pixels(other));
}

// The inversion runs on the same picture after the snapshot. Had the filter kept a handle and not
// a copy of the pixels, the snapshot would read {245, 235, 225, 255}.
TEST(FilterCatalogue, SnapshotIsIndependentOfTheChainPicture)
{
    wic picture = MakeRow({{10, 20, 30, 40}});
    ISaveFilter save;
    save.Exec(picture);
    IReverseColorFilter().Exec(picture);
    EXPECT_EQ((std::vector<px>{{10, 20, 30, 40}}), Pixels(save.Image()));
}

TEST(FilterCatalogue, GradationRule)
{
    // Brings _Calc, called with the quantum and the value, into reach of the test. The turning
    // point is half a quantum: with 32, 47 still goes to 32 and 48 goes to 64.
    struct Probe : IGradationFilter {
        using IGradationFilter::_Calc;
    };
    EXPECT_EQ(0, Probe::_Calc(128, 63));
    EXPECT_EQ(128, Probe::_Calc(128, 64));
    EXPECT_EQ(255, Probe::_Calc(128, 200));
    EXPECT_EQ(32, Probe::_Calc(32, 47));
    EXPECT_EQ(64, Probe::_Calc(32, 48));
    EXPECT_EQ(77, Probe::_Calc(0, 77));  // no quantum: the value itself
}

TEST(FilterCatalogue, IdsNamesAndDefaults)
{
    struct Case {
        std::function<std::unique_ptr<IImageFilter>()> make;
        IImageFilter::eFilterType type;
        const wchar_t* name;
        bool enabled;
    };
    // Two types share one name and three have an empty one, so a name doesn't identify a filter;
    // the id does. The tone curve is the one filter here that starts enabled.
    const std::vector<Case> cases = {
        {Make<IColorAdjustmentFilter>(), IImageFilter::eColorAdjustment, L"色調整", false},
        {Make<IGrayScaleFilter>(), IImageFilter::eGrayScale, L"グレースケール", false},
        {Make<IReverseColorFilter>(), IImageFilter::eReverseColor, L"色反転", false},
        {Make<IEdgeFilter>(), IImageFilter::eEdge, L"エッジ強調", false},
        {Make<INoiseReductionFilter>(), IImageFilter::eNoiseReduction, L"ノイズ低減", false},
        {Make<IColorFilter>(), IImageFilter::eColor, L"", false},
        {Make<IBinFilter>(), IImageFilter::eBin, L"二値化", false},
        {Make<IColorPickupFilter>(), IImageFilter::eColorPickup, L"二値化", false},
        {Make<IGradationFilter>(), IImageFilter::eGradation, L"階調", false},
        {Make<IShadingFilter>(), IImageFilter::eShading, L"輝度", false},
        {Make<ISaveFilter>(), IImageFilter::eSave, L"", false},
        {Make<ITornCurveFilter>(), IImageFilter::eTornCurve, L"", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IImageFilter> filter = c.make();
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(c.type, filter->Type());
        // No environment in this test: the key is the name.
        EXPECT_STREQ(c.name, filter->Name());
        EXPECT_EQ(c.enabled, filter->Enable());
        EXPECT_EQ(nullptr, filter->Owner());
    }
    // The ids are pinned as numbers because the factory is asked for filters by number, and an
    // entry inserted in the enum would shift those after it.
    EXPECT_EQ(0, IImageFilter::eColorAdjustment);
    EXPECT_EQ(7, IImageFilter::eHolePlugBin);
    EXPECT_EQ(12, IImageFilter::eTornCurve);

    IColorAdjustmentFilter adjust;
    EXPECT_EQ(1.0f, adjust.Brightness());
    EXPECT_EQ(128.0f, adjust.Contrast());
    EXPECT_EQ(128.0f, adjust.ContrastRange());
    EXPECT_EQ(1.0f, adjust.Saturation());
    EXPECT_EQ(1, IEdgeFilter().Level());
    EXPECT_EQ(1, INoiseReductionFilter().Level());
    EXPECT_EQ(4, IGradationFilter().Level());
    IBinFilter bin;
    EXPECT_EQ(0, bin.Min());
    EXPECT_EQ(128, bin.Max());
    EXPECT_FALSE(bin.Reverse());
    IColorPickupFilter pickup;
    // These ranges of 64 belong to the filter; a binarisation starts with 50.
    EXPECT_EQ(64, pickup.RangeR());
    EXPECT_EQ(64, pickup.RangeG());
    EXPECT_EQ(64, pickup.RangeB());
    EXPECT_EQ(tools::direct2d::color(0, 0, 0, 1), pickup.BackColor());
    EXPECT_TRUE(pickup.Color().IsEmpty());
}

TEST(FilterCatalogue, SettingTexts)
{
    struct Case {
        std::function<std::unique_ptr<IImageFilter>()> make;
        const char* text;
    };
    // The texts don't show the raw settings. Contrast appears as 255 minus the value, so 128 reads
    // 127 and 200 reads 55. Shading appears as tenths below 1: 0.5 reads 5, 0.2 reads 8 and 1.0
    // reads 0. Edge and noise levels outside 1..3 give an empty text, and filters with nothing to
    // show give two dashes.
    const std::vector<Case> cases = {
        {Make<IColorAdjustmentFilter>(), "明るさ:1.00 コントラスト調整:127 彩度:1.00"},
        {Make<IColorAdjustmentFilter>([](IColorAdjustmentFilter& f) {
             f.Brightness() = 1.5f, f.Contrast() = 200, f.Saturation() = 0.25f;
         }),
         "明るさ:1.50 コントラスト調整:55 彩度:0.25"},
        {Make<IEdgeFilter>(), "レベル１"},
        {Make<IEdgeFilter>([](IEdgeFilter& f) { f.Level() = 2; }), "レベル２"},
        {Make<INoiseReductionFilter>([](INoiseReductionFilter& f) { f.Level() = 3; }), "レベル３"},
        {Make<IEdgeFilter>([](IEdgeFilter& f) { f.Level() = 0; }), ""},
        {Make<INoiseReductionFilter>([](INoiseReductionFilter& f) { f.Level() = 4; }), ""},
        {Make<IGradationFilter>(), "レベル:4"},
        {Make<IShadingFilter>(), "レベル(低):0,レベル(高):0"},
        {Make<IShadingFilter>([](IShadingFilter& f) { f.Low() = 0.5f, f.Heigh() = 0.2f; }), "レベル(低):5,レベル(高):8"},
        {Make<IGrayScaleFilter>(), "--"},
        {Make<IReverseColorFilter>(), "--"},
        {Make<IColorFilter>(), "--"},
        {Make<IBinFilter>(), "--"},
        {Make<IColorPickupFilter>(), "--"},
        {Make<ISaveFilter>(), "--"},
        {Make<ITornCurveFilter>(), "--"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IImageFilter> filter = c.make();
        EXPECT_EQ(c.text, Utf8(filter->String())) << "type " << filter->Type();
    }
}

// The picked colours are the exception to the name: a copied or assigned pick-up filter has none,
// while a copy does take the range, the switches and the back colour. The tone curve's tables are
// copied in depth, so later changes in the source don't reach the copy.
TEST(FilterCatalogue, CopiesTakeEverySetting)
{
    ITornCurveFilter curve;
    curve.Table(2)[7] = 99;
    curve.Enable() = false;
    ITornCurveFilter curveCopy(curve);
    EXPECT_EQ(99, curveCopy.Table(2)[7]);
    EXPECT_FALSE(curveCopy.Enable());
    curve.Table(2)[7] = 1;  // the tables are the copy's own
    EXPECT_EQ(99, curveCopy.Table(2)[7]);
    curveCopy.ClearTable();
    EXPECT_EQ(7, curveCopy.Table(2)[7]);
    // Tables are numbered 0 to 3; an index outside gives null.
    EXPECT_EQ(nullptr, curve.Table(4));
    EXPECT_EQ(nullptr, curve.Table(-1));

    IColorFilter colour;
    colour.Color(3);
    EXPECT_EQ(3, IColorFilter(colour).Color());

    IColorPickupFilter pickup;
    pickup.Color().Add(tools::direct2d::color(1, 0, 0, 1));
    pickup.RangeG() = 5;
    pickup.Reverse() = true;
    pickup.Binarization() = true;
    pickup.BackColor() = tools::direct2d::color(0, 1, 0, 1);
    IColorPickupFilter copy(pickup);
    EXPECT_TRUE(copy.Color().IsEmpty());
    EXPECT_EQ(5, copy.RangeG());
    EXPECT_TRUE(copy.Reverse());
    EXPECT_TRUE(copy.Binarization());
    EXPECT_EQ(tools::direct2d::color(0, 1, 0, 1), copy.BackColor());

    // Assignment empties the target's own list and leaves the source's alone.
    IColorPickupFilter target;
    target.Color().Add(tools::direct2d::color(0, 0, 1, 1));
    // Holds the same list as target. The assignment must let go of that list and not clear it, or
    // this handle would find 0 colours in place of 1.
    tools::container::array<tools::direct2d::color> shared = target.Color();
    target = pickup;
    EXPECT_TRUE(target.Color().IsEmpty());
    EXPECT_EQ(1, pickup.Color().Size());
    EXPECT_EQ(1, shared.Size());  // a list shared with another handle is not emptied under it
}

// With binarization on, pixels become black or white; with it off, matched pixels stay and the
// others take the back colour. Reverse marks the matches instead.
struct PickupCase {
    const char* name;
    bool reverse;
    bool binarization;
    px input;
    px expected;
};

// The default range of 64 around pure red accepts red from 255 - 64 = 191 and blue and green up to
// 64, so {64, 64, 191} just matches. A matched pixel left as it is keeps its alpha of 9, while a
// written one gets 255.
TEST(FilterCatalogue, ColourPickup)
{
    const std::vector<PickupCase> cases = {
        {"near red, binarised: white", false, true, {10, 50, 200, 9}, {255, 255, 255, 255}},
        {"red 180 is out of range: black", false, true, {10, 50, 180, 9}, {0, 0, 0, 255}},
        {"range ends are inside", false, true, {64, 64, 191, 255}, {255, 255, 255, 255}},
        {"reversed: a match is marked", true, true, {10, 50, 200, 9}, {0, 0, 0, 255}},
        {"not binarised: an unmatched pixel takes the back colour", false, false, {10, 50, 180, 9}, {0, 255, 0, 255}},
        {"not binarised: a matched pixel stays", false, false, {10, 50, 200, 9}, {10, 50, 200, 9}},
    };
    for (const PickupCase& c : cases) {
        SCOPED_TRACE(c.name);
        IColorPickupFilter filter;
        filter.Color().Add(tools::direct2d::color(1, 0, 0, 1));
        filter.Reverse() = c.reverse;
        filter.Binarization() = c.binarization;
        // The alpha of 0.5 is there to be ignored: the painted pixel is expected to have 255.
        filter.BackColor() = tools::direct2d::color(0, 1, 0, 0.5f);
        wic picture = MakeRow({c.input});
        filter.Exec(picture);
        EXPECT_EQ(c.expected, PixelAt(picture, 0, 0));
    }
    // No colour matches when there are none: every pixel is marked.
    IColorPickupFilter empty;
    // This differs from a binarisation with an empty list, which hands on its pre-filtered picture
    // and marks nothing.
    empty.Binarization() = true;
    wic picture = MakeRow({{10, 50, 200, 9}});
    empty.Exec(picture);
    EXPECT_EQ((px{0, 0, 0, 255}), PixelAt(picture, 0, 0));
}

}  // namespace
}  // namespace zel::test::filter_catalogue_test
