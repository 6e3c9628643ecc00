// The shape page of the properties window: which groups and items a selection shows, and what
// a change of each item reaches through the property helper.

#include <functional>
#include <set>

#include <QFont>
#include <QResource>

#include <filesystem>

#include "control/custom/PropertyItems.h"
#include "tests/application/PropertiesFixture.h"

namespace zel::application::test {
namespace {

using tools::direct2d::dash_style;

// A circle measurement with its own option variables.
struct Circle {
    // The option below is built over mode and drawCenter, so both are declared before shape and
    // are set by the time it is made. A change made through the helper then shows in these two
    // variables, and a test can read them without asking the option.
    explicit Circle(bool center) : drawCenter(center) {}
    int mode = 0;
    bool drawCenter;
    Shape shape{IShape::eMeasureCircle, new ICircleOption(mode, drawCenter)};
};

// Adds a reading of the grid's item ids to the properties world, so a test can compare the whole
// content of a page and not just look for single items.
class GuiPropertiesShape : public PropertiesWorld {
protected:
    // Walks every top-level item and its children and collects the ids of the items that are not
    // groups. The result is a set, so an id that stands both in the display group and in its label
    // group, such as the line colour of a labelled length, counts once.
    std::set<quintptr> Ids() const
    {
        std::set<quintptr> ids;
        // The lambda calls itself, which is why it needs a named std::function captured by
        // reference; an auto variable could not be used inside its own initializer.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            // A group is left out of the result but still descended into, since the children hold
            // the ids the tests compare.
            if (auto* p = dynamic_cast<control::custom::PropertyItem*>(item); p && !p->IsGroup())
                ids.insert(p->Data());
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < mWindow->Grid().topLevelItemCount(); ++i)
            walk(mWindow->Grid().topLevelItem(i));
        return ids;
    }
};

// Every changeable shape item reaches its helper setter: the records of the selection change,
// and only the drawing items refresh the ribbon's property panel.
TEST_F(GuiPropertiesShape, EachItemIdReachesItsHelperSetter)
{
    // Together these shapes bring every id of the table below into one grid: the line carries 100
    // to 105, the text the fill and font items, and each measurement or the dot its own 5xx items.
    // An id without a shape here would fail in Change, whose assertion ends only Change and not
    // this test.
    Shape line(IShape::eCommentLine, new ILineProperty);
    Shape text(IShape::eCommentText, new IFontProperty);
    Circle circle(false);
    Shape arc(IShape::eMeasureArc, new IShapeProperty);
    Shape angle(IShape::eMeasureAngle, new IShapeProperty);
    Shape polyline(IShape::eMeasurePolyline, new IShapeProperty);
    Shape ctoc(IShape::eMeasureCircleDistance, new IShapeProperty);
    Shape autoArea(IShape::eMeasureAutoArea, new IShapeProperty);
    Shape autoWidth(IShape::eMeasureAutoWidth, new IShapeProperty);
    Shape count(IShape::eMeasureMCount, new IShapeProperty);
    Dot dot;
    Select({&line, &text, &circle.shape, &arc, &angle, &polyline, &ctoc, &autoArea, &autoWidth, &count, &dot.shape});
    // These are references to the live records, not copies, so the checks below see what the
    // helper writes into the selected shapes.
    auto& l = line.Record<ILineProperty>();
    auto& f = text.Record<IFontProperty>();
    FieldSetting& s = mSetting;
    QFont font(QStringLiteral("Noto Sans"));
    // The table expects 24 pixels to arrive in the record as 18, a factor of 0.75. The stored size
    // is therefore not the pixel size of the QFont.
    font.setPixelSize(24);
    font.setBold(true);

    // Each row gives the value as the item holds it and the state it must lead to. Colours have
    // red in the low byte, so 0x0000FF must set r to 1 and 0xFF0000 must set b to 1. Transparency
    // is the reverse of alpha: 20% gives 0.8 and 100% gives 0. The width text 2 stores 3.0, so the
    // text is not the stored number.
    struct Case {
        int id;
        QVariant value;
        bool ribbon;
        // Evaluated twice, before and after the change, so it captures by reference and reads the
        // records, the setting and the option variables at the time of the call.
        std::function<bool()> applied;
    } cases[] = {
        {100, QStringLiteral("3"), true, [&] { return l.mDash == dash_style::dash_dot; }},
        {101, QStringLiteral("2"), true, [&] { return l.mWidth == 3.0f; }},
        {102, uint(0x0000FF), true, [&] { return l.mColor.r == 1.0f && l.mColor.g == 0.0f && l.mColor.b == 0.0f; }},
        {103, QStringLiteral("20%"), true, [&] { return std::abs(l.mColor.a - 0.8f) < 1e-6f; }},
        {104, QStringLiteral("2"), true, [&] { return l.mStartStyle == 2; }},
        {105, QStringLiteral("5"), true, [&] { return l.mEndStyle == 5; }},
        {106, uint(0x00FF00), true, [&] { return f.mBackColor.g == 1.0f && f.mBackColor.r == 0.0f; }},
        {107, QStringLiteral("100%"), true, [&] { return f.mBackColor.a == 0.0f; }},
        {108, font, true, [&] { return f.mFontName == tools::string(L"Noto Sans") && std::abs(f.mFontSize - 18.0f) < 1e-3f && f.mBold; }},
        {109, uint(0xFF0000), true, [&] { return f.mFontColor.b == 1.0f && f.mFontColor.r == 0.0f; }},
        {501, QStringLiteral("中心表示する"), false, [&] { return s.mCircleDrawCenter && circle.drawCenter; }},
        {502, QStringLiteral("中心表示する"), false, [&] { return s.mArcDrawCenter; }},
        {503, QStringLiteral("クローズする"), false, [&] { return s.mArcClose; }},
        {505, QStringLiteral("広い"), false, [&] { return s.mAngleLarge; }},
        {506, QStringLiteral("クローズする"), false, [&] { return s.mPolyLineClose; }},
        {507, QStringLiteral("中心距離"), false, [&] { return s.mCircleDistanceCtoC; }},
        {508, QStringLiteral("中心表示する"), false, [&] { return s.mCircleDistanceDrawCenter; }},
        {509, qlonglong(200), false, [&] { return s.mAutoAreaGradation == 200; }},
        {510, qlonglong(7), false, [&] { return s.mAutoAreaSmooth == 7; }},
        {512, qlonglong(99), false, [&] { return s.mAutoWidthGradataion == 99; }},
        {513, QStringLiteral("□"), false, [&] { return s.mMCountDotStyle == 1; }},
        {514, QStringLiteral("する"), false, [&] { return s.mMCountShowNumber; }},
        {521, QStringLiteral("×"), false, [&] { return dot.style == 3; }},
        {522, QStringLiteral("大きい"), false, [&] { return dot.size == 8; }},
    };
    for (const Case& c : cases) {
        // The call record is emptied for each row, so the ribbon count at the end of the round
        // belongs to this change alone.
        mApplication.Clear();
        // Without this check a row whose expected value is already the default would pass even if
        // the setter were never reached.
        EXPECT_FALSE(c.applied()) << c.id << " holds before the change";
        Change(c.id, c.value);
        EXPECT_TRUE(c.applied()) << c.id;
        // Ids 100 to 109 must refresh the ribbon exactly once; the measurement and dot items must
        // not refresh it at all.
        EXPECT_EQ(c.ribbon ? 1 : 0, mApplication.Count("UpdateRibbonProperty")) << c.id;
    }
}

TEST_F(GuiPropertiesShape, MeasuringMethodsAreShownButCannotBeChanged)
{
    Circle circle(false);
    circle.mode = 3;
    Shape angle(IShape::eMeasureAngle, new IShapeProperty);
    Shape width(IShape::eMeasureAutoWidth, new IShapeProperty);
    // The circle's own mode and the setting's mode are both 3, so the text for 500 does not tell
    // which of them the item reads. The check after the changes covers both.
    mSetting.mCircleMode = 3;
    mSetting.mAngleMode = 4;
    mSetting.mAutoWidthMode = 2;
    Select({&circle.shape, &angle, &width});
    EXPECT_EQ(QStringLiteral("中心と円周"), Text(500));
    EXPECT_EQ(QStringLiteral("2辺"), Text(504));
    EXPECT_EQ(QStringLiteral("軸指定"), Text(511));
    // Being disabled has two effects here: the item reports it, and it returns no editor for the
    // grid to open.
    for (int id : {500, 504, 511}) {
        ASSERT_NE(nullptr, Value(id));
        EXPECT_FALSE(Value(id)->IsEnabled()) << id;
        EXPECT_EQ(nullptr, Value(id)->CreateEditor(&mWindow->Grid())) << id;
    }
    // Change sets the value directly and so gets past the missing editor. This proves that the
    // window itself applies nothing for these ids, even when a changed value is reported: the
    // modes stay 3 and 4.
    Change(500, QStringLiteral("円周3点"));
    Change(504, QStringLiteral("3点"));
    EXPECT_EQ(3, mSetting.mCircleMode);
    EXPECT_EQ(3, circle.mode);
    EXPECT_EQ(4, mSetting.mAngleMode);
}

// A label item (its parent group is "ラベル") goes to the label defaults and the selection's
// labels; the same item outside the label group goes to the measurements.
TEST_F(GuiPropertiesShape, LabelItemsGoToTheLabelType)
{
    Shape label(IShape::eMeasureLabel, new IFontProperty);
    Shape length(IShape::eMeasureLine, new ILineProperty);
    // The label is reached only through the selected length; it is not in the selection itself.
    // That makes the window show a label group inside the display group.
    length.mLabel = &label;
    Select({&length}, IShape::eMeasure);
    // A length brings no group of its own type, so the display group is the first top-level item.
    auto* common = dynamic_cast<control::custom::PropertyItem*>(mWindow->Grid().topLevelItem(0));
    ASSERT_NE(nullptr, common);
    EXPECT_EQ(QStringLiteral("表示設定"), common->text(0));
    control::custom::PropertyItem* labelColour = nullptr;
    control::custom::PropertyItem* lineColour = nullptr;
    // The line colour id occurs twice, once directly in the display group and once in the label
    // group below it. A search by id could return only one of them, so both are found by their
    // place in the tree.
    for (int i = 0; i < common->childCount(); ++i) {
        auto* child = dynamic_cast<control::custom::PropertyItem*>(common->child(i));
        if (child->Data() == Properties::eLineColor)
            lineColour = child;
        if (child->IsGroup() && child->text(0) == QStringLiteral("ラベル"))
            for (int j = 0; j < child->childCount(); ++j)
                if (auto* item = dynamic_cast<control::custom::PropertyItem*>(child->child(j));
                    item->Data() == Properties::eLineColor)
                    labelColour = item;
    }
    ASSERT_NE(nullptr, labelColour);
    ASSERT_NE(nullptr, lineColour);
    // A copy, because Property() leads to the live record and a reference would follow the very
    // change this value is compared with.
    const auto before = length.Property()->mColor;

    // Green goes through the label's item: the label's record and the default record for the label
    // type must take it, while the length keeps its old green.
    labelColour->SetValue(uint(0x00FF00));
    labelColour->NotifyChanged();
    EXPECT_EQ(1.0f, label.Property()->mColor.g);
    EXPECT_EQ(1.0f, mSetting.mDefaults[IShape::eMeasureLabel].mColor.g);
    EXPECT_EQ(before.g, length.Property()->mColor.g);

    // Now the other way round with blue, which sits in the high byte: the length takes it and the
    // label's blue stays 0.
    lineColour->SetValue(uint(0xFF0000));
    lineColour->NotifyChanged();
    EXPECT_EQ(1.0f, length.Property()->mColor.b);
    EXPECT_EQ(0.0f, label.Property()->mColor.b);
}

// The drawing items follow what the selected records carry: line items for any shape, start
// and end for any line record, fill for any box record, font for a font record, a label group
// only with a label.
TEST_F(GuiPropertiesShape, SelectionShowsTheGroupsOfItsTypesAndTheItemsOfItsRecords)
{
    // The two circles differ in their centre flag, so the text of item 501 tells which of them the
    // group reads.
    Circle first(true);
    Circle second(false);
    Shape line(IShape::eCommentLine, new ILineProperty);
    Shape text(IShape::eCommentText, new IFontProperty);
    Shape label(IShape::eMeasureLabel, new IFontProperty);
    Shape length(IShape::eMeasureLine, new ILineProperty);
    length.mLabel = &label;
    const std::set<quintptr> lineItems = {100, 101, 102, 103};
    // In the first case 104 and 105 come from the line's record, as the circles alone do not bring
    // them, and the two circles share one group. In the last case the length brings 100 to 105 and
    // its label's font record adds 106 to 109.
    struct Case {
        const char* name;
        std::vector<IShape*> shapes;
        std::vector<QString> groups;
        std::set<quintptr> ids;
    } cases[] = {
        {"two circles and a line", {&first.shape, &line, &second.shape}, {"円", "表示設定"}, {100, 101, 102, 103, 104, 105, 501}},
        {"a circle alone", {&first.shape}, {"円", "表示設定"}, {100, 101, 102, 103, 501}},
        {"a text", {&text}, {"表示設定"}, {100, 101, 102, 103, 106, 107, 108, 109}},
        {"a length with its label", {&length}, {"表示設定"}, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
    };
    for (const Case& c : cases) {
        Select(c.shapes);
        std::set<quintptr> ids = Ids();
        // The circle's measuring method is left out of the expected sets; another test covers it.
        // For a selection without a circle the erase does nothing.
        ids.erase(500);
        EXPECT_EQ(c.groups, Groups()) << c.name;
        EXPECT_EQ(c.ids, ids) << c.name;
    }
    // The circle group shows the first circle's option.
    Select({&first.shape, &line, &second.shape});
    // The first circle draws its centre and the second does not, so a group that read the last
    // circle would show the other text.
    EXPECT_EQ(QStringLiteral("中心表示する"), Text(501));
}

TEST_F(GuiPropertiesShape, ValuesShowAsTheUserReadsThem)
{
    Shape line(IShape::eCommentLine, new ILineProperty);
    auto& l = line.Record<ILineProperty>();
    l.mColor = tools::direct2d::color(1.0f, 0.5f, 0.0f, 0.6f);
    l.mWidth = 1.0f;
    l.mDash = dash_style::dot;
    Dot dot;
    dot.size = 3;
    Select({&line, &dot.shape});
    auto* colour = dynamic_cast<control::custom::CColorSelectProp*>(Item(Properties::eLineColor));
    ASSERT_NE(nullptr, colour);
    // Red is the low byte: 1.0 gives FF. Green 0.5 times 255 is 127.5 and shows as 7F, so it is
    // cut and not rounded up to 80. Blue is 0, which makes 0x007FFF.
    EXPECT_EQ(0x007FFFu, colour->Color());
    // Alpha 0.6 leaves 40% transparency.
    EXPECT_EQ(QStringLiteral("40%"), Text(Properties::eLineTransparency));
    EXPECT_EQ(QStringLiteral("0.5"), Text(Properties::eLineWidth));
    EXPECT_EQ(QStringLiteral("2"), Text(Properties::eLineStyle));
    // A dot size other than 2, 4 or 8 shows the first size.
    EXPECT_EQ(QStringLiteral("小さい"), Text(Properties::eDotSize));
    // Selecting shapes has also moved the page box to its second entry.
    EXPECT_EQ(1, mWindow->PageCombo().currentIndex());
}

// The text's size reads in the one unit of the ribbon's size box and the text dialog (12 is
// 12 there), and a font taken back unchanged keeps that size.
TEST_F(GuiPropertiesShape, TheFontSizeReadsAsOnTheRibbonAndInTheTextDialog)
{
    for (const float size : {12.0f, 9.0f, 24.0f}) {
        SCOPED_TRACE(size);
        Shape text(IShape::eCommentText, new IFontProperty);
        auto& f = text.Record<IFontProperty>();
        // The family is set along with the size because the item's text shows both, for example
        // "Noto Sans, 12".
        f.mFontName = L"Noto Sans";
        f.mFontSize = size;
        Select({&text});
        auto* item = dynamic_cast<control::custom::CFontProp*>(Item(Properties::eFont));
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(QStringLiteral("Noto Sans, %1").arg(int(size)), item->FormatProperty());
        // The stored size is wiped first, so the check below passes only if the change really
        // writes the size back. The font comes from the item, which was filled before the wipe.
        f.mFontSize = 0.0f;
        Change(Properties::eFont, item->Font());
        EXPECT_FLOAT_EQ(size, f.mFontSize);
    }
}

TEST_F(GuiPropertiesShape, ChangeRedrawsThePlaneOfTheSelection)
{
    // The circle's measuring method applies nothing, so every call here is the window's own.
    Circle circle(false);
    using Calls = std::vector<std::string>;
    // The group given to Select decides which plane must be invalidated. A single overlay type
    // such as the grid expects the back plane, the general system group the front plane, and no
    // group expects a plain render.
    struct Case {
        IShape::eType group;
        Calls calls;
    } cases[] = {
        {IShape::eComment, {"InvalidateCommentPlane", "Render"}},
        {IShape::eMeasure, {"InvalidateMeasurePlane", "Render"}},
        {IShape::eSystem, {"InvalidateFrontPlane", "Render"}},
        {IShape::eSystemGrid, {"InvalidateBackPlane", "Render"}},
        {IShape::eNone, {"Render"}},
    };
    for (const Case& c : cases) {
        // Select empties the renderer's record at its end, so the calls of showing the selection
        // are not mixed with those of the change.
        Select({&circle.shape}, c.group);
        Change(Properties::eCircleMode, QStringLiteral("中心と円周"));
        // The lists are compared in order, so invalidating the plane after rendering would fail
        // too.
        EXPECT_EQ(c.calls, mController.mRenderer.Calls()) << std::hex << c.group;
    }
}

// A selected overlay shows the group of the view page with the same ids, and changes it.
TEST_F(GuiPropertiesShape, SelectedOverlayShowsItsOptionGroup)
{
    Overlays overlays;
    // The controller must know the overlays before the selection is made, since its map of system
    // shapes is filled only here.
    overlays.Register(mController);
    Select({&overlays.grid}, IShape::eSystemGrid);
    EXPECT_EQ((std::vector<QString>{"グリッド", "表示設定"}), Groups());
    EXPECT_EQ(3, mWindow->PageCombo().currentIndex());
    for (int id : {367, 515, 516, 517})
        EXPECT_NE(nullptr, Item(id)) << id;
    // This text stands for style 2, and it must land in the variable behind the grid's option.
    // Unlike the measurement items, this one also refreshes the ribbon.
    Change(Properties::eGridStyle, QStringLiteral("同心円"));
    EXPECT_EQ(2, overlays.gridStyle);
    EXPECT_EQ(1, mApplication.Count("UpdateRibbonProperty"));
}

// A slider value outside its range never reaches the helper; the item shows the value in force.
TEST_F(GuiPropertiesShape, OutOfRangeSliderValueIsRefused)
{
    Shape area(IShape::eMeasureAutoArea, new IShapeProperty);
    Select({&area});
    // The range ends at 9, so 12 is refused and the fixture's starting value 3 stays. The item is
    // asked as well, because it held 12 for a moment.
    Change(Properties::eAutoAreaSmooth, qlonglong(12));
    EXPECT_EQ(3, mSetting.mAutoAreaSmooth);
    EXPECT_EQ(3, Item(Properties::eAutoAreaSmooth)->Value().toInt());
    Change(Properties::eAutoAreaGradation, qlonglong(-1));
    EXPECT_EQ(128, mSetting.mAutoAreaGradation);
}

// A slider offers exactly the values the window takes: each end is applied, one past it is
// refused and the slider shows the value in force again.
TEST_F(GuiPropertiesShape, SlidersOfferTheRangeTheWindowTakes)
{
    Shape area(IShape::eMeasureAutoArea, new IShapeProperty);
    Shape width(IShape::eMeasureAutoWidth, new IShapeProperty);
    Select({&area, &width});
    // The field is a reference into the setting, so each row reads the current value after every
    // change and not the one at the time the table was made.
    struct Case {
        int id;
        int min, max;
        int& field;
    } cases[] = {
        {Properties::eAutoAreaGradation, 0, 255, mSetting.mAutoAreaGradation},
        {Properties::eAutoAreaSmooth, 0, 9, mSetting.mAutoAreaSmooth},
        {Properties::eAutoWidthGradation, 0, 255, mSetting.mAutoWidthGradataion},
    };
    for (const Case& c : cases) {
        auto* slider = dynamic_cast<control::custom::CSliderProp*>(Item(c.id));
        ASSERT_NE(nullptr, slider) << c.id;
        EXPECT_EQ(c.min, slider->Min()) << c.id;
        EXPECT_EQ(c.max, slider->Max()) << c.id;
        // The upper end comes last on purpose: it leaves the field at max, which is the value both
        // refused changes below must keep. For the smoothing, 0 and 9 are taken, then -1 and 10
        // both leave 9.
        for (int end : {c.min, c.max}) {
            Change(c.id, qlonglong(end));
            EXPECT_EQ(end, c.field) << c.id;
        }
        for (int past : {c.min - 1, c.max + 1}) {
            Change(c.id, qlonglong(past));
            EXPECT_EQ(c.max, c.field) << c.id << " took " << past;
            EXPECT_EQ(c.max, Item(c.id)->Value().toInt()) << c.id;
        }
    }
}

}  // namespace
}  // namespace zel::application::test

namespace zel::application::test {
namespace {

// Both bundles carry the three style lists as strips of 90-pixel images, white as mask.
TEST(GuiPropertiesStyles, StyleListsComeFromEitherBundle)
{
    // This test does not use the fixture, so it sets up the application itself; QPixmap needs one
    // before any image is made.
    fakes::TestApplication();
    // Follows the running program's link, goes up two directories and into bin: a program at
    // /x/tests/run looks in /x/bin. Reading /proc ties the test to Linux.
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
    for (const char* bundle : {"Measure.Jpn.rcc", "Measure.Eng.rcc"}) {
        const QString file = QString::fromStdString((bin / bundle).string());
        ASSERT_TRUE(QResource::registerResource(file)) << bundle;
        // The window is made while the bundle is registered, and each bundle gets a new one.
        Properties window;
        struct Case {
            int bitmap;
            int count;
        } cases[] = {{347, 5}, {348, 8}, {349, 8}};
        for (const Case& c : cases) {
            const QList<QPixmap>& images = window.StyleImages(c.bitmap);
            // Stops here on a wrong count, so first() below is never called on an empty list.
            ASSERT_EQ(c.count, images.size()) << bundle << " " << c.bitmap;
            for (const QPixmap& image : images)
                EXPECT_EQ(Properties::kStyleImageWidth, image.width()) << c.bitmap;
            const QImage first = images.first().toImage();
            EXPECT_EQ(0, qAlpha(first.pixel(0, 0))) << "the white corner is masked";
            // Column 45 is the middle of a 90-pixel image and the row is half its height, so the
            // sample lies on the line and not in the masked background.
            EXPECT_GT(qAlpha(first.pixel(45, first.height() / 2)), 0) << "the line is drawn";
        }
        // Removed before the next round, so the second bundle's images cannot be supplied by the
        // first.
        QResource::unregisterResource(file);
    }
}

}  // namespace
}  // namespace zel::application::test
