/*
 * Checks the helper that reads and writes line, colour, font and option values of the selected
 * shapes and of the setting's default records. Select puts shapes and a group type into the fake
 * controller and has the helper take them over. Queries then answer from the first selected shape
 * with a suitable record, or else from the setting. Setters write the default and the shapes,
 * recalculate and ask the renderer to redraw, which counters and call logs make visible. For the
 * label type, the labels of the selection take the place of the shapes.
 */
#include "interface/IPropertyHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shape/property_fixtures.h"
#include "tests/shape/setting_fixtures.h"

namespace zel::shape::test {
namespace {

using tools::direct2d::color;
using tools::direct2d::dash_style;
using Calls = std::vector<std::string>;

// The helper comes from the setting and has no controller until Select is called, which the last
// test relies on.
class PropertyHelper : public SettingWorld {
protected:
    void SetUp() override
    {
        SettingWorld::SetUp();
        mS = &Begin(InstalledLocal());
        mHelper = mS->Helper();
        ASSERT_NE(nullptr, mHelper);
    }

    // The controller must hold the shapes and the group before ChangeSelect, because the helper
    // takes them from it. The logs are cleared afterwards, so a test sees just the calls it causes
    // itself. The shapes are borrowed and stay the test's own.
    void Select(std::vector<IShape*> shapes, IShape::eType group = IShape::eNone)
    {
        mController.mSelection = std::move(shapes);
        mController.mSelectType = group;
        mHelper->ChangeSelect(&mController);
        mController.mRenderer.Clear();
        mController.Clear();
    }

    // The comment types lead to one common record: the tests write it through eCommentLine and see
    // the change through eCommentRectangle or eCommentText.
    IMeasureSetting::Property& Default(IShape::eType t) { return mS->DefaultShapeProperty(t); }
    Calls Redraws() const { return mController.mRenderer.Calls(); }

    base::Setting* mS = nullptr;
    IPropertyHelper* mHelper = nullptr;
    PropertyController mController;
};

TEST_F(PropertyHelper, QueriesWithNothingSelectedAnswerTheDefault)
{
    IMeasureSetting::Property& d = Default(IShape::eCommentLine);
    // The shown width is the stored one less 1, without its fraction: 3 shows as 2 and 1.5 as 0. A
    // stored 1 is the exception and shows as 0.5.
    struct WidthCase {
        float width;
        const wchar_t* shown;
    } widths[] = {{1.0f, L"0.5"}, {3.0f, L"2"}, {2.0f, L"1"}, {1.5f, L"0"}};
    for (const WidthCase& c : widths) {
        d.mWidth = c.width;
        EXPECT_STREQ(c.shown, mHelper->GetLineWidth(IShape::eCommentLine).Safe()) << c.width;
    }
    // The percentage is (1 - alpha) * 100 rounded to the nearest whole number: 0.995 leaves 0.5
    // and gives 1, 0.996 leaves 0.4 and gives 0.
    struct AlphaCase {
        float alpha;
        int percent;
    } alphas[] = {{1.0f, 0}, {0.5f, 50}, {0.0f, 100}, {0.995f, 1}, {0.996f, 0}};
    for (const AlphaCase& c : alphas) {
        d.mColor.a = c.alpha;
        EXPECT_EQ(c.percent, mHelper->GetLineTransparency(IShape::eCommentLine)) << c.alpha;
    }
    d.mColor = color(1.0f, 0.0f, 0.0f, 1.0f);
    // Colours come back with red and blue exchanged and alpha 0; the opacity has its own query,
    // the transparency.
    EXPECT_EQ(color(0.0f, 0.0f, 1.0f, 0.0f), mHelper->LineColor(IShape::eCommentRectangle));
    // An empty name in the record is answered with a fixed fallback face.
    d.mFontName = L"";
    EXPECT_STREQ(L"メイリオ", mHelper->FontName(IShape::eCommentText).Safe());
    EXPECT_EQ(static_cast<float>(d.mFontSize), mHelper->GetFontSize(IShape::eCommentText));

    mS->MCountGroup() = 3;
    EXPECT_EQ(3, mHelper->MCountGroup());
    mS->CircleMode() = 2;
    EXPECT_EQ(2, mHelper->CircleMode());
    EXPECT_EQ(0, mHelper->CommmentDotSize());
    EXPECT_EQ(0, mHelper->CommmentDotStyle());
}

// The first selected shape with the needed record answers, whatever its type.
TEST_F(PropertyHelper, MixedSelectionAnswersFromTheFirstShapeWithTheRecord)
{
    auto* rectRecord = new IRectProperty;
    rectRecord->mBackColor = color(0.2f, 0.4f, 0.6f, 0.5f);
    rectRecord->mDash = dash_style::dot;
    auto* lineRecord = new ILineProperty;
    lineRecord->mStartStyle = 1;
    lineRecord->mEndStyle = 3;
    CountingShape rect(IShape::eCommentRectangle, rectRecord), line(IShape::eMeasureLine, lineRecord);
    Select({&rect, &line});

    // The rectangle is first, but its record has no end styles, so the line answers. The type
    // passed in does not pick the shape: a comment type reads a measure line here.
    EXPECT_EQ(1, mHelper->GetLineSStyle(IShape::eCommentLine));
    EXPECT_EQ(3, mHelper->GetLineEStyle(IShape::eMeasureLabel));  // no label path for line records
    EXPECT_EQ(color(0.6f, 0.4f, 0.2f, 0.0f), mHelper->BackColor(IShape::eMeasureLine));
    EXPECT_EQ(50, mHelper->GetBackTransparency(IShape::eMeasureLine));
    // The rectangle is first and has a dash of its own, so its value wins over the line's.
    EXPECT_EQ(dash_style::dot, mHelper->LineStyle(IShape::eMeasureLine));
    // No font record selected: the default record's values.
    Default(IShape::eMeasure).mFontName = L"Noto Sans";
    EXPECT_STREQ(L"Noto Sans", mHelper->FontName(IShape::eMeasureLine).Safe());
    // With shapes selected the setting's group is not used, and these two give -2.
    EXPECT_EQ(-2, mHelper->MCountGroup());
}

TEST_F(PropertyHelper, LabelTypeAnswersFromTheLabelsOfTheSelection)
{
    auto* labelRecord = new IFontProperty;
    labelRecord->mFontName = L"Label Face";
    labelRecord->mBold = true;
    CountingShape label(IShape::eMeasureLabel, labelRecord);
    auto* textRecord = new IFontProperty;
    textRecord->mFontName = L"Text Face";
    CountingShape measure(IShape::eMeasureLine, new ILineProperty), text(IShape::eCommentText, textRecord);
    measure.mLabel = &label;
    CountingShape loose(IShape::eMeasureLabel, new IFontProperty);
    // The measure brings its label into the list, the text adds nothing, and the loose label is
    // listed itself.
    Select({&measure, &text, &loose});

    ASSERT_EQ(2u, mHelper->Labels().size());
    EXPECT_EQ(&label, mHelper->Labels()[0]);
    EXPECT_EQ(&loose, mHelper->Labels()[1]);
    // The label type searches the labels, the line type the selected shapes. Among those the text
    // is the first with a font record, since the measure has a line record and its label is not
    // consulted.
    EXPECT_STREQ(L"Label Face", mHelper->FontName(IShape::eMeasureLabel).Safe());
    EXPECT_TRUE(mHelper->GetFontBold(IShape::eMeasureLabel));
    EXPECT_STREQ(L"Text Face", mHelper->FontName(IShape::eMeasureLine).Safe());

    // A measurement without a label adds none.
    CountingShape bare(IShape::eMeasureLine, new ILineProperty);
    Select({&bare});
    EXPECT_TRUE(mHelper->Labels().empty());
    Default(IShape::eMeasureLabel).mFontName = L"Default Label";
    EXPECT_STREQ(L"Default Label", mHelper->FontName(IShape::eMeasureLabel).Safe());
}

TEST_F(PropertyHelper, OptionQueriesFollowTheFirstShapeWithTheOption)
{
    // The options refer to these variables instead of copying them, so a later change to size
    // shows in the next answer.
    int mode = 5, size = 8, style = 2;
    bool centre = false;
    CountingShape circle(IShape::eMeasureCircle, new ICircleOption(mode, centre));
    CountingShape dot(IShape::eCommentDot, new ICommentDotOption(style, size));
    CountingShape plain(IShape::eCommentLine, new ILineProperty);
    Select({&plain, &circle, &dot});
    EXPECT_EQ(5, mHelper->CircleMode());
    EXPECT_FALSE(mHelper->CircleDrawCenter());
    // The size is answered as a step: 8 is step 2, and 2 is step 0.
    EXPECT_EQ(2, mHelper->CommmentDotSize());
    EXPECT_EQ(2, mHelper->CommmentDotStyle());
    size = 2;
    EXPECT_EQ(0, mHelper->CommmentDotSize());
    mS->ArcClose() = true;
    EXPECT_TRUE(mHelper->ArcClose());  // no arc selected: the setting's value
}

TEST_F(PropertyHelper, WidthTransparencyAndColourConversions)
{
    auto* record = new IFontProperty;
    record->mColor.a = 0.3f;
    CountingShape text(IShape::eCommentText, record);
    Select({&text}, IShape::eComment);
    // The text is read as a number, with spaces around it allowed, and stored plus 1, so 2.5
    // becomes 3.5. The exception is 0.5, which becomes 1 and is shown as 0.5 again by the width
    // query.
    struct Width {
        const wchar_t* text;
        float stored;
    } widths[] = {{L"0.5", 1.0f}, {L"1", 2.0f}, {L"0", 1.0f}, {L" 2.5 ", 3.5f}};
    for (const Width& c : widths) {
        mHelper->SetLineWidth(IShape::eCommentText, c.text);
        EXPECT_EQ(c.stored, record->mWidth) << zel::test::Utf8(c.text);
        EXPECT_EQ(c.stored, Default(IShape::eComment).mWidth);
    }
    // None of these is a finite number from end to end, so the 3.5 from the last accepted case
    // stays. The check depends on that case being last.
    for (const wchar_t* refused : {L"abc", L"2px", L"", L"nan", L"1.2.3"}) {
        mHelper->SetLineWidth(IShape::eCommentText, refused);
        EXPECT_EQ(3.5f, record->mWidth) << zel::test::Utf8(refused);
    }
    // Percentages are clamped to 0 to 100 before they become 1 - percent / 100, so 150 gives alpha
    // 0 and -20 gives alpha 1.
    struct Transparency {
        int percent;
        float alpha;
        int shown;
    } transparencies[] = {{25, 0.75f, 25}, {0, 1.0f, 0}, {150, 0.0f, 100}, {-20, 1.0f, 0}};
    for (const Transparency& c : transparencies) {
        mHelper->SetLineTransparency(IShape::eCommentText, c.percent);
        EXPECT_FLOAT_EQ(c.alpha, record->mColor.a) << c.percent;
        EXPECT_EQ(c.shown, mHelper->GetLineTransparency(IShape::eCommentText));
    }
    // The low byte of the number is red and the third byte blue. A new line colour keeps the
    // alpha, here 0.4, while a new font colour becomes opaque.
    record->mColor.a = 0.4f;
    mHelper->LineRGB(0x000000FFu);
    EXPECT_EQ(color(1.0f, 0.0f, 0.0f, 0.4f), record->mColor);
    mHelper->SetFontColor(IShape::eCommentText, 0x000000FFu);
    EXPECT_EQ(color(1.0f, 0.0f, 0.0f, 1.0f), record->mFontColor);
    EXPECT_EQ(color(1.0f, 0.0f, 0.0f, 1.0f), Default(IShape::eComment).mFontColor);
    mHelper->BackRGB(IShape::eCommentText, 0x00FF0000u);
    EXPECT_EQ(1.0f, record->mBackColor.b);
}

TEST_F(PropertyHelper, FontSetsRecordsAndTheDefaultWithItsOwnSizeForm)
{
    // Font objects are built in this test, so the application has to exist first.
    EnsureGuiApplication();
    CountingShape text(IShape::eCommentText, new IFontProperty);
    Select({&text}, IShape::eComment);
    // Heights are pixels and their sign is dropped: 15 * 72 / 96 = 11.25 points. The default
    // record holds whole points and gets 11. Bold means a weight above 400, so 401 counts.
    struct Case {
        int height, weight;
        bool italic;
        float size;
        int defaultSize;
    } cases[] = {{-15, 700, true, 11.25f, 11}, {-16, 400, false, 12.0f, 12}, {16, 401, false, 12.0f, 12}};
    for (const Case& c : cases) {
        IPropertyHelper::FontSpec font;
        font.face = L"Noto Sans";
        font.height = c.height;
        font.weight = c.weight;
        font.italic = c.italic;
        mHelper->Font(IShape::eCommentText, font);
        IFontProperty& r = text.Record<IFontProperty>();
        EXPECT_FLOAT_EQ(c.size, r.mFontSize) << c.height;
        EXPECT_EQ(c.defaultSize, Default(IShape::eComment).mFontSize);
        EXPECT_EQ(c.weight > 400, r.mBold);
        EXPECT_EQ(c.italic, r.mItalic);
        EXPECT_EQ(L"Noto Sans", r.Font().FamilyName());  // rebuilt before the recalculation
    }
    EXPECT_EQ(3, text.mRecalcs);
    // A negative size is refused, and the 12 from the last case stays.
    mHelper->SetFontSize(IShape::eCommentText, -4.0f);
    EXPECT_FLOAT_EQ(12.0f, text.Record<IFontProperty>().mFontSize);
}

// Which shapes take the value, which recalculate and which layer is redrawn.
TEST_F(PropertyHelper, SettersReachTheSelectionAndInvalidateItsLayer)
{
    CountingShape comment(IShape::eCommentLine, new ILineProperty);
    CountingShape measure(IShape::eMeasureLine, new ILineProperty);
    CountingShape count(IShape::eMeasureACount, new IRectProperty);
    CountingShape pickup(IShape::eMeasureACountPickup, new IRectProperty);
    // The group of the selection picks the layer to invalidate; with eNone there is just the
    // Render.
    struct Case {
        IShape::eType group;
        const char* invalidated;  // null: none
    } cases[] = {
        {IShape::eComment, "InvalidateCommentPlane"}, {IShape::eMeasure, "InvalidateMeasurePlane"},
        {IShape::eSystem, "InvalidateFrontPlane"},    {IShape::eSystemGrid, "InvalidateBackPlane"},
        {IShape::eNone, nullptr},
    };
    for (const Case& c : cases) {
        // The same four shapes are selected in each round. The default that gets written follows
        // the type passed to the setter, so it is the comments' one even when the group is
        // eMeasure.
        Select({&comment, &measure, &count, &pickup}, c.group);
        const int before = comment.mRecalcs;
        mHelper->LineStyle(IShape::eCommentLine, dash_style::dash_dot);
        EXPECT_EQ(dash_style::dash_dot, measure.Record<ILineProperty>().mDash);
        EXPECT_EQ(dash_style::dash_dot, count.Record<IRectProperty>().mDash);
        EXPECT_EQ(dash_style::dash_dot, Default(IShape::eComment).mDash);
        EXPECT_EQ(before + 1, comment.mRecalcs);
        // Whole logs are compared, so invalidating must come before Render and no other renderer
        // call may be recorded.
        Calls expected = c.invalidated ? Calls{c.invalidated, "Render"} : Calls{"Render"};
        EXPECT_EQ(expected, Redraws()) << std::hex << c.group;
        // Puts another value back, so that the next round has a change to detect. This call
        // recalculates too.
        mHelper->LineStyle(IShape::eCommentLine, dash_style::solid);
    }
    // The automatic counts take the value without counting again.
    EXPECT_EQ(0, count.mRecalcs);
    EXPECT_EQ(0, pickup.mRecalcs);
    // Five rounds with two setter calls each.
    EXPECT_EQ(10, measure.mRecalcs);

    // A record without the field is passed over.
    Select({&count, &comment}, IShape::eMeasure);
    // The count comes first and has a rectangle record without a start style. It must not keep the
    // setter from reaching the line behind it.
    mHelper->SetLineSStyle(IShape::eMeasureACount, 2);
    EXPECT_EQ(2, comment.Record<ILineProperty>().mStartStyle);
    EXPECT_EQ(2, Default(IShape::eMeasure).mStartStyle);
}

TEST_F(PropertyHelper, LabelTypeSetsOnlyTheLabels)
{
    auto* labelRecord = new IFontProperty;
    CountingShape label(IShape::eMeasureLabel, labelRecord);
    CountingShape measure(IShape::eMeasureLine, new ILineProperty);
    measure.mLabel = &label;
    Select({&measure}, IShape::eMeasure);

    const int before = Default(IShape::eMeasure).mStartStyle;
    // The label's font record has no start style, so no shape changes or recalculates. The label
    // default still takes the value, and the layer is redrawn all the same.
    mHelper->SetLineSStyle(IShape::eMeasureLabel, 1);
    EXPECT_EQ(1, Default(IShape::eMeasureLabel).mStartStyle);
    EXPECT_EQ(before, Default(IShape::eMeasure).mStartStyle);
    EXPECT_EQ(0, measure.Record<ILineProperty>().mStartStyle);
    EXPECT_EQ(0, label.mRecalcs);
    EXPECT_EQ((Calls{"InvalidateMeasurePlane", "Render"}), Redraws());

    mController.mRenderer.Clear();
    mHelper->LineRGB(IShape::eMeasureLabel, 0x0000FF00u);
    // The label keeps its alpha and, having this field, recalculates. The measure that carries it
    // does not.
    EXPECT_EQ(color(0.0f, 1.0f, 0.0f, labelRecord->mColor.a), labelRecord->mColor);
    EXPECT_EQ(1, label.mRecalcs);
    EXPECT_EQ(0, measure.mRecalcs);
}

TEST_F(PropertyHelper, OverlayGroupReachesTheSixOverlays)
{
    // The test owns the overlays; the controller's map holds plain pointers to them.
    std::vector<std::unique_ptr<CountingShape>> overlays;
    const IShape::eType six[] = {IShape::eSystemGrid,         IShape::eSystemScale,    IShape::eSystemScaleInfo,
                                 IShape::eSystemCalendar,     IShape::eSystemCalibrationInfo,
                                 IShape::eSystemImageInfo};
    for (IShape::eType t : six) {
        overlays.push_back(std::make_unique<CountingShape>(t, new IFontProperty));
        mController.mSystem[t] = overlays.back().get();
    }
    // A system shape outside the six, put in the map as well to show that the eSystem type leaves
    // it alone.
    CountingShape frame(IShape::eSystemRectangle, new IRectProperty);
    mController.mSystem[IShape::eSystemRectangle] = &frame;
    Select({});
    const dash_style frameDefault = Default(IShape::eSystemRectangle).mDash;
    const dash_style lineDefault = Default(IShape::eSystemLine).mDash;

    // With nothing selected, eSystem stands for the six overlays: their defaults and records take
    // the value, and each overlay recalculates once.
    mHelper->LineStyle(IShape::eSystem, dash_style::dash_dot_dot);
    for (size_t i = 0; i < overlays.size(); ++i) {
        EXPECT_EQ(dash_style::dash_dot_dot, Default(six[i]).mDash) << i;
        EXPECT_EQ(dash_style::dash_dot_dot, overlays[i]->Record<IFontProperty>().mDash) << i;
        EXPECT_EQ(1, overlays[i]->mRecalcs);
    }
    EXPECT_EQ(frameDefault, Default(IShape::eSystemRectangle).mDash);
    EXPECT_EQ(lineDefault, Default(IShape::eSystemLine).mDash);
    EXPECT_EQ(dash_style::solid, frame.Record<IRectProperty>().mDash);
    // Two layers are affected, back before front, and a single Render follows both.
    EXPECT_EQ((Calls{"InvalidateBackPlane", "InvalidateFrontPlane", "Render"}), Redraws());

    // With overlays selected, each one's own default is written.
    Select({overlays[0].get()}, IShape::eSystemGrid);
    // The same type now reaches the default of the selected grid, and the scale's default must
    // stay as it was.
    mHelper->SetLineEStyle(IShape::eSystem, 4);
    EXPECT_EQ(4, Default(IShape::eSystemGrid).mEndStyle);
    EXPECT_NE(4, Default(IShape::eSystemScale).mEndStyle);
}

TEST_F(PropertyHelper, OptionSettersWriteTheSettingThenTheSelection)
{
    // The options refer to these variables, so a write to a selected shape shows up here. Circle
    // and arc share centre; circle and angle share mode.
    int mode = 1, size = 4, style = 0;
    bool centre = false, close = false, angleLarge = false;
    CountingShape circle(IShape::eMeasureCircle, new ICircleOption(mode, centre));
    CountingShape arc(IShape::eMeasureArc, new IArcOption(close, centre));
    CountingShape angle(IShape::eMeasureAngle, new IAngleOption(mode, angleLarge));
    CountingShape dot(IShape::eCommentDot, new ICommentDotOption(style, size));
    Select({&circle, &arc, &angle, &dot}, IShape::eMeasure);

    // The circle mode goes to the setting alone, so there is nothing to recalculate or redraw.
    mHelper->CircleMode(3);
    EXPECT_EQ(3, mS->CircleMode());
    EXPECT_EQ(1, mode);  // selected circles keep their mode
    EXPECT_EQ(0, circle.mRecalcs);
    EXPECT_TRUE(Redraws().empty());

    // This reaches the selected shapes and redraws, but asks for no update of the measured
    // results. AngleLarge below does, which raises the count from 0 to 1.
    mHelper->CircleDrawCenter(true);
    EXPECT_TRUE(centre);
    EXPECT_EQ(1, circle.mRecalcs);
    EXPECT_EQ(0, mController.Count("UpdateMeasureView"));
    EXPECT_EQ((Calls{"InvalidateMeasurePlane", "Render"}), Redraws());

    mHelper->AngleLarge(true);
    EXPECT_TRUE(angleLarge && mS->AngleLarge());
    EXPECT_EQ(1, mController.Count("UpdateMeasureView"));

    // The setter takes a step, not a size: step 2 gives 8, and the out-of-range 5 gives 2.
    mHelper->CommmentDotSize(5);
    EXPECT_EQ(2, size);
    mHelper->CommmentDotSize(2);
    EXPECT_EQ(8, size);
    mHelper->MCountGroup(6);
    EXPECT_EQ(6, mS->MCountGroup());

    // Nothing selected: the setting changes and the results are still recomputed.
    Select({});
    close = false;
    // Select cleared the call log, so the count of 1 below belongs to this call. The arc is no
    // longer selected and keeps its flag, while the setting changes.
    mHelper->ArcClose(true);
    EXPECT_TRUE(mS->ArcClose());
    EXPECT_FALSE(close);
    EXPECT_EQ(1, mController.Count("UpdateMeasureView"));
}

// Without a controller, or after its view went, a setter changes only the default.
TEST_F(PropertyHelper, NoControllerMeansOnlyTheDefault)
{
    // No Select has happened yet, so there is no shape to write to and no renderer to call.
    mHelper->LineStyle(IShape::eCommentLine, dash_style::dot);
    EXPECT_EQ(dash_style::dot, Default(IShape::eComment).mDash);
    mHelper->ArcClose(false);
    EXPECT_FALSE(mS->ArcClose());

    CountingShape line(IShape::eCommentLine, new ILineProperty);
    Select({&line}, IShape::eComment);
    // Forget empties the helper's selection, although the fake controller still lists the line.
    mHelper->Forget(&mController);
    EXPECT_EQ(0, mHelper->Selection().Size());
    mHelper->LineStyle(IShape::eCommentLine, dash_style::dash);
    mHelper->LineStyle(dash_style::dot);  // no selection: the form without a type does nothing
    EXPECT_EQ(dash_style::solid, line.Record<ILineProperty>().mDash);
    // Still dash: the call without a type, which passed dot, did not reach the default either.
    EXPECT_EQ(dash_style::dash, Default(IShape::eComment).mDash);
    EXPECT_TRUE(Redraws().empty());
    // With the selection gone the setting answers again, not the -2 that a selection without a
    // count group gives.
    EXPECT_NE(-2, mHelper->MCountGroup());
}

}  // namespace
}  // namespace zel::shape::test
