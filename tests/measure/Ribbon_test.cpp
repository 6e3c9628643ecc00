/*
 * Checks the ribbon in two stages: first the XML descriptions as plain data, then a live main
 * frame built from them. The data tests read command ids and element kinds through Elements and
 * compare them with the hand-kept id lists in FrameCommands and ViewOrApplicationCommand. The
 * GuiRibbon tests call Make first, then drive commands, shape panels and mode changes on the
 * frame, and look at the ribbon, the shared mSetting and the fakes for the effect. The last tests
 * lay the ribbon out in both languages and measure whether its texts fit.
 */
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QXmlStreamReader>

#include <set>

#include "control/custom/CommandIds.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButtonsGroup.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonPanel.h"
#include "interface/MeasureKinds.h"
#include "measure/main/RibbonDescription.h"
#include "tests/measure/MainFrameFixture.h"

namespace zel::test {
namespace {

using namespace control::command;

using namespace control::custom;
using measure::main::RibbonDescription;

// Every command id of the description with its element kind, in document order.
std::vector<std::pair<unsigned, QString>> Elements(const QString& path)
{
    // An element without an id, with id 0 or with an id that is no number gives 0 from toUInt and
    // is left out, so categories or groups without ids don't appear in the list.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<std::pair<unsigned, QString>> all;
    // atEnd also turns true on a parse error, so malformed XML ends the loop with a partial list,
    // and the hasError check below makes the test fail.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            if (unsigned id = xml.attributes().value(QLatin1String("id")).toUInt())
                all.emplace_back(id, xml.name().toString());
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return all;
}

// The description is taken from the source tree, so "jpn" gives language/jpn/ribbon/307.xml below
// the source root.
QString Bundle(const char* language)
{
    return QString::fromStdString((SourceRoot() / "language" / language / "ribbon" / "307.xml").string());
}

// The commands the main frame handles itself.
const std::set<unsigned>& FrameCommands()
{
    // This list is checked both ways: a described id that is in neither list fails, and so does an
    // id here without a ribbon element. Change it together with the XML.
    static const std::set<unsigned> ids = [] {
        std::set<unsigned> all = {57665, 131, 133, 134, 142, 143, 352, 354, 423, 424, 483, 485, 540, 541};
        for (unsigned id = 135; id <= 141; ++id) all.insert(id);
        for (unsigned id = 205; id <= 210; ++id) all.insert(id);
        for (unsigned id = 215; id <= 219; ++id) all.insert(id);
        for (unsigned id = 592; id <= 597; ++id) all.insert(id);
        for (unsigned id = 461; id <= 482; ++id) all.insert(id);
        return all;
    }();
    return ids;
}

// The commands of the image view and of the application object, by their ids.
bool ViewOrApplicationCommand(unsigned id)
{
    // Unlike the frame's list, this one is only asked whether it holds a described id, so an id
    // here that no element uses goes unnoticed, except for those the test below names itself.
    static const std::set<unsigned> single = {225, 353, 355, 373, 376, 417, 418, 419, 420, 421, 425, 426, 427, 428,
                                              520, 521, 522, 523, 525, 526, 530, 57601, 57604, 57606, 57607,
                                              57609, 57634, 57664};
    // Both bounds are inclusive: in(356, 372) accepts 356 and 372 as well.
    auto in = [id](unsigned lo, unsigned hi) { return id >= lo && id <= hi; };
    return single.count(id) || in(356, 372) || in(379, 388) || in(400, 416) || in(429, 460) || in(500, 510) ||
           in(570, 582);
}

TEST(Ribbon, BothLanguagesDescribeTheSameElements)
{
    const auto japanese = Elements(Bundle("jpn"));
    const auto english = Elements(Bundle("eng"));
    // Two empty lists would compare equal, so the size is checked before the comparison means
    // anything. The comparison covers id, kind and order, but not the texts, which differ by
    // language.
    EXPECT_GT(japanese.size(), 150u);
    EXPECT_EQ(japanese, english);
}

TEST(Ribbon, EveryElementHasAHandlerAndEveryFrameHandlerAnElement)
{
    std::set<unsigned> described;
    // One language is enough here, because the test above requires the other to have the same
    // elements.
    for (auto& [id, kind] : Elements(Bundle("jpn"))) {
        described.insert(id);
        EXPECT_TRUE(FrameCommands().count(id) || ViewOrApplicationCommand(id)) << id << " has no handler";
    }
    for (unsigned id : FrameCommands())
        EXPECT_TRUE(described.count(id)) << id << " has no ribbon element";
    // The image view's commands that read their element's state need it too.
    for (unsigned id : {358u, 366u, 367u, 429u, 437u, 442u, 450u, 500u, 570u, 571u, 572u, 573u, 574u, 575u, 582u})
        EXPECT_TRUE(described.count(id)) << id;
}

TEST(Ribbon, ElementKindsAreThoseTheHandlersRead)
{
    // If an id occurs twice, the later element's kind stays. An id with no element gives an empty
    // string from operator[], which matches no expected kind, so a missing element fails here too.
    std::map<unsigned, QString> kind;
    for (auto& [id, k] : Elements(Bundle("eng")))
        kind[id] = k;
    struct Expect {
        unsigned from, to;
        const char* kind;
    };
    // Each row is an inclusive range of ids that share one kind: {461, 471, "check"} stands for
    // eleven check boxes, {472, 472, "combo"} for a single combo box.
    for (const Expect& e : {Expect{461, 471, "check"}, {472, 472, "combo"}, {473, 474, "check"}, {475, 477, "combo"},
                            {478, 478, "gallery"}, {479, 479, "color"}, {480, 480, "check"}, {481, 482, "edit"},
                            {483, 483, "button"}, {423, 423, "combo"}, {429, 431, "gallery"}, {433, 433, "color"},
                            {437, 438, "combo"}, {570, 570, "combo"}, {571, 571, "edit"}, {575, 581, "check"},
                            {135, 141, "check"}, {592, 597, "check"}, {205, 210, "item"}, {215, 219, "item"}})
        for (unsigned id = e.from; id <= e.to; ++id)
            EXPECT_EQ(QString::fromLatin1(e.kind), kind[id]) << id;
}

TEST(Ribbon, ABrokenDescriptionLeavesTheRibbonEmpty)
{
    // No frame fixture stands behind this test, so it makes this call itself before it builds a
    // ribbon.
    fakes::TestApplication();
    QTemporaryDir dir;
    // The first text breaks off after a category, a panel and a check box have already been read,
    // so it shows that nothing of a partly read description stays behind. The third is well-formed
    // XML and is refused for its seven nested groups.
    const char* cases[] = {
        "<ribbon><category name='a'><panel name='b'><check id='461' text='x'/>",           // cut off
        "<menu><category name='a'/></menu>",                                              // not a ribbon
        "<ribbon><category><panel><group><group><group><group><group><group><group>"
        "</group></group></group></group></group></group></group></panel></category></ribbon>",  // too deep
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const QString path = dir.filePath("307.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // The text may still be in the file's buffer, and Load opens the file by its path, so it
        // has to be closed first.
        file.close();
        RibbonBar ribbon;
        EXPECT_FALSE(RibbonDescription::Load(ribbon, path));
        EXPECT_EQ(0, ribbon.CategoryCount());
    }
    // A file that doesn't exist is reported by the same false result as a broken one.
    RibbonBar ribbon;
    EXPECT_FALSE(RibbonDescription::Load(ribbon, dir.filePath("missing.xml")));
}

class GuiRibbon : public FrameWorld {};

TEST_F(GuiRibbon, ListsAreFilledAndASecondUpdateAddsNothing)
{
    ASSERT_TRUE(Make());
    // The update runs twice because lists that were filled by appending would hold double entries
    // after the second run, and the counts below would no longer match.
    mFrame->UpdateRibbon();
    mFrame->UpdateRibbon();
    RibbonBar* ribbon = mFrame->Ribbon();
    EXPECT_EQ(7, ribbon->Find<RibbonComboBox>(476)->GetCount());  // units without pix
    EXPECT_EQ(Q("μm"), ribbon->Find<RibbonComboBox>(476)->GetItem(ribbon->Find<RibbonComboBox>(476)->GetCurSel()));
    EXPECT_EQ(2, ribbon->Find<RibbonComboBox>(477)->GetCount());
    EXPECT_EQ(4, ribbon->Find<RibbonComboBox>(472)->GetCount());
    EXPECT_EQ(1, ribbon->Find<RibbonComboBox>(472)->GetCurSel());
    EXPECT_EQ(8, ribbon->Find<RibbonComboBox>(572)->GetCount());
    EXPECT_EQ(7, ribbon->Find<RibbonComboBox>(573)->GetCount());
    EXPECT_EQ(16, ribbon->Find<RibbonComboBox>(438)->GetCount());
    EXPECT_EQ(Q("クロスヘア"), ribbon->Find<RibbonComboBox>(570)->GetItem(3));
    EXPECT_EQ(Q("10"), ribbon->Find<RibbonEdit>(481)->GetEditText());
    // The capture element is gone from the device panel; the connect button leads it.
    EXPECT_EQ(nullptr, ribbon->FindByID(kCmdCapture));
    EXPECT_EQ(354u, ribbon->FindByID(kCmdConnect)->Panel()->Element(0)->Id());
}

TEST_F(GuiRibbon, TheCursorColourChosenIsTheColourShown)
{
    ASSERT_TRUE(Make());
    auto* cursor = mFrame->Ribbon()->Find<RibbonColorButton>(479);
    ASSERT_EQ(8, cursor->GetColorCount());
    EXPECT_TRUE(cursor->OtherLabel().isEmpty());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The colour is read before Choose so that the later comparison rests on the palette and
        // not on what the button shows afterwards.
        const uint32_t chosen = cursor->GetPaletteColor(i);
        cursor->Choose(i);
        EXPECT_EQ(i, mSetting.mCursorColor);
        // A colour outside the choice is forced onto the button, so UpdateRibbon has to bring back
        // the right one from mCursorColor. Without this line the check could pass just because
        // Choose had left the colour there.
        cursor->SetColor(0x123456);
        mFrame->UpdateRibbon();
        EXPECT_EQ(chosen, cursor->GetColor());
    }
    // Red lies in the lowest byte, so pure red is 0x0000FF here.
    EXPECT_EQ(0x0000FFu, cursor->GetPaletteColor(0));  // red first, as the view draws index 0
}

TEST_F(GuiRibbon, SettingCommandsWriteTheMeasureSetting)
{
    ASSERT_TRUE(Make());
    RibbonBar* ribbon = mFrame->Ribbon();
    // The ids run parallel to mDisp: 461 sets index 0 and 471 sets index 10.
    for (unsigned id = 461; id <= 471; ++id) {
        ribbon->Update();
        ribbon->RunCommand(id);
        EXPECT_TRUE(mSetting.mDisp[id - 461]) << id;
    }
    ribbon->Update();
    // Running a command again flips its flag back: mDisp[0] was turned on in the loop and is off
    // after this.
    ribbon->RunCommand(kCmdListLength);
    EXPECT_FALSE(mSetting.mDisp[0]);

    // Label name only for the formats that show names; all labels for any format.
    struct Case {
        int format;
        bool nameEnabled, allEnabled;
    };
    // Format 2 is the row that tells the two commands apart: the names are disabled while the
    // labels for every particle stay enabled. Format 0 disables both.
    for (const Case& c : {Case{0, false, false}, {1, true, true}, {2, false, true}, {3, true, true}}) {
        mSetting.mLabelDisp = c.format;
        CommandState name, all;
        mFrame->OnUpdateCommand(kCmdResultLabelNames, name);
        mFrame->OnUpdateCommand(kCmdResultLabelEveryParticle, all);
        EXPECT_EQ(c.nameEnabled, name.enabled) << c.format;
        EXPECT_EQ(c.allEnabled, all.enabled) << c.format;
    }

    auto* unit = ribbon->Find<RibbonComboBox>(476);
    // Selecting the item only prepares the combo box. The command is run separately, and it has to
    // store the unit and tell the statistics list exactly once.
    unit->SelectItem(Q("mm"));
    ribbon->RunCommand(kCmdResultUnit);
    EXPECT_EQ(IUnit::mm, mSetting.mUnit);
    EXPECT_EQ(1, mStatisticsList->Count("ChangeUnit"));
}

TEST_F(GuiRibbon, NumbersThatAreNoValuesPutTheShownValueBack)
{
    ASSERT_TRUE(Make());
    RibbonBar* ribbon = mFrame->Ribbon();
    auto* decimals = ribbon->Find<RibbonComboBox>(475);
    auto* distance = ribbon->Find<RibbonEdit>(481);
    struct Case {
        const char* text;
        int decimals, distance;
    };
    // The rows depend on their order. "4" sets both values, the three bad texts must then leave
    // that 4 in place, and " 3 " shows that spaces around a number are accepted.
    for (const Case& c : {Case{"4", 4, 4}, {"abc", 4, 4}, {"-1", 4, 4}, {"99999", 4, 4}, {" 3 ", 3, 3}}) {
        SCOPED_TRACE(c.text);
        decimals->SetEditText(Q(c.text));
        ribbon->RunCommand(kCmdResultDecimals);
        distance->SetEditText(Q(c.text));
        ribbon->RunCommand(kCmdEdgeDistance);
        EXPECT_EQ(c.decimals, mSetting.mDecimal);
        EXPECT_EQ(c.distance, mSetting.mEdgeDistance);
        // The edit has to show the stored value again after a refused text: after "abc" it reads
        // 4. Trimming allows for the spaces of the last row.
        EXPECT_EQ(QString::number(c.distance), distance->GetEditText().trimmed());
    }
}

TEST_F(GuiRibbon, EachShapeCommandGetsItsOwnPropertyPanel)
{
    ASSERT_TRUE(Make());
    RibbonBar* ribbon = mFrame->Ribbon();
    struct Case {
        int command;
        const char* name;
        std::vector<unsigned> ids;
    };
    const Case cases[] = {
        {401, "円 - プロパティ", {600, 601, 602}},
        {402, "円弧 - プロパティ", {610, 611}},
        {403, "角度 - プロパティ", {620, 621, 622, 623}},
        {404, "折れ線 - プロパティ", {630}},
        {407, "2円間距離 - プロパティ", {640, 641, 642}},
        {408, "自動面積 - プロパティ", {650, 651, 652, 653}},
        {409, "自動幅 - プロパティ", {660, 661, 662, 663, 664}},
        {414, "手動カウント - プロパティ", {670, 671, 672}},
    };
    RibbonCategory* measure = ribbon->FindByID(kCmdMeasureLength)->Panel()->Category();
    // Counted before any shape is chosen, so this is the number of panels without a property
    // panel, and the checks below build on it.
    const int panels = measure->PanelCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        mFrame->SelectShapePanel(c.command);
        mFrame->SelectShapePanel(c.command);  // twice: still one panel
        // The count stays at one more than the start for each row in turn, which shows that the
        // former shape's panel is removed when the next one comes. The property panel takes the
        // second place in the category.
        ASSERT_EQ(panels + 1, measure->PanelCount());
        RibbonPanel* panel = measure->Panel(1);
        EXPECT_EQ(Q(c.name), panel->Name());
        for (unsigned id : c.ids)
            EXPECT_EQ(panel, ribbon->FindByID(id)->Panel()) << id;
    }
    mFrame->SelectShapePanel(kCmdMeasureAutoWidth);
    ASSERT_NE(nullptr, ribbon->FindByID(kCmdAutoWidthX));
    EXPECT_EQ(33000u, ribbon->FindByID(kCmdAutoWidthX)->Panel()->Element(0)->Id());
    EXPECT_EQ(33001u, ribbon->FindByID(kCmdAutoWidthGradation)->Panel()->Element(1)->Id());
    mFrame->SelectShapePanel(kCmdMeasureManualCount);
    auto* groups = ribbon->Find<RibbonComboBox>(670);
    ASSERT_NE(nullptr, groups);
    EXPECT_EQ(1, groups->GetCount());  // "new" only, without a controller
    EXPECT_EQ(4, ribbon->Find<RibbonComboBox>(671)->GetCount());

    // The manual count's panel is still shown when this loop starts, so 0 has to remove it. 400
    // and 405 then start without a panel and must not add one.
    for (int none : {0, 400, 405}) {
        mFrame->SelectShapePanel(none);
        EXPECT_EQ(panels, measure->PanelCount()) << none;
    }
}

TEST_F(GuiRibbon, TheCountsOpenTheirDialogOnceAndReplaceEachOther)
{
    ASSERT_TRUE(Make());
    auto* first = new QDialog();
    // The factory is given the dialog it will hand out, so the test can compare pointers. The
    // frame takes over its lifetime, and the test never deletes it.
    mFactory->mDialog = first;
    mFrame->SelectShapePanel(kCmdMeasureCircle);
    mFrame->SelectShapePanel(kCmdMeasureAutoCount);
    EXPECT_EQ(first, mFrame->CurrentDialog());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(nullptr, mFrame->Ribbon()->FindByID(kCmdCircleThreePoints));  // the circle's panel went
    // Choosing the same count again keeps the open dialog, and the factory's call count of 1
    // proves that no second one was asked for.
    mFrame->SelectShapePanel(kCmdMeasureAutoCount);
    EXPECT_EQ(first, mFrame->CurrentDialog());
    EXPECT_EQ(1, mFactory->Count("CreateMeasureAutoCountUI"));

    // A QPointer becomes null when its object is destroyed. The check below therefore requires the
    // first dialog to be deleted before SelectShapePanel returns, not at some later turn of the
    // event loop.
    QPointer<QDialog> gone = first;
    auto* second = new QDialog();
    mFactory->mDialog = second;
    mFrame->SelectShapePanel(kCmdMeasureColorCount);
    EXPECT_FALSE(gone);
    EXPECT_EQ(second, mFrame->CurrentDialog());
    EXPECT_EQ(IShape::eMeasureACountPickup, mFrame->ShapeType());
}

TEST_F(GuiRibbon, ChangeModeShowsThePanelOfTheType)
{
    ASSERT_TRUE(Make());
    RibbonBar* ribbon = mFrame->Ribbon();
    struct Case {
        IShape::eType type;
        unsigned element;  // one of the panel's elements, 0 for none
    };
    // A manual count and its child share the panel with element 670. For the last two types the
    // element is 0, which equals none of the probed ids, so all eight must be absent.
    for (const Case& c : {Case{IShape::eMeasureCircle, 600}, {IShape::eMeasureArc, 610}, {IShape::eMeasureAngle, 620},
                          {IShape::eMeasurePolyline, 630}, {IShape::eMeasureCircleDistance, 640},
                          {IShape::eMeasureAutoArea, 650}, {IShape::eMeasureAutoWidth, 660},
                          {IShape::eMeasureMCount, 670}, {IShape::eMeasureMCountChild, 670},
                          {IShape::eMeasureLine, 0}, {IShape::eCommentLine, 0}}) {
        SCOPED_TRACE(c.type);
        // ChangeMode returns a dialog only for types that open one, so these types give null and
        // change just the panel.
        EXPECT_EQ(nullptr, mFrame->ChangeMode(c.type));
        EXPECT_EQ(c.type, mFrame->ShapeType());
        for (unsigned id : {600u, 610u, 620u, 630u, 640u, 650u, 660u, 670u})
            EXPECT_EQ(id == c.element, ribbon->FindByID(id) != nullptr) << id;
    }
    mFactory->mDialog = new QDialog();
    QDialog* dialog = mFrame->ChangeMode(IShape::eMeasureACount);
    ASSERT_NE(nullptr, dialog);
    // A repeated change to the same type returns the dialog that is already open.
    EXPECT_EQ(dialog, mFrame->ChangeMode(IShape::eMeasureACount));
    EXPECT_EQ(nullptr, ribbon->FindByID(kCmdManualCountGroup));
}

// The measurement types' table against the ribbon: a type with settings of its own gets its
// panel, chosen by its tool or by a change of mode; no other type gets one.
TEST_F(GuiRibbon, EveryMeasurementWithSettingsHasItsPanelAndNoOtherHasOne)
{
    ASSERT_TRUE(Make());
    RibbonCategory* measure = mFrame->Ribbon()->FindByID(kMeasureKinds[0].command)->Panel()->Category();
    const int panels = measure->PanelCount();
    for (const MeasureKind& kind : kMeasureKinds) {
        // The automatic counts open their dialogs instead.
        if (kind.type == IShape::eMeasureACount || kind.type == IShape::eMeasureACountPickup)
            continue;
        SCOPED_TRACE(kind.command);
        EXPECT_NE(nullptr, mFrame->Ribbon()->FindByID(kind.command));
        mFrame->SelectShapePanel(int(kind.command));
        EXPECT_EQ(panels + (kind.options ? 1 : 0), measure->PanelCount());
        // The panel is taken away between the two ways of choosing, so ChangeMode has to bring it
        // up by itself and can't profit from the one SelectShapePanel left. The change to eNone
        // below clears the way for the next type.
        mFrame->SelectShapePanel(0);
        mFrame->ChangeMode(kind.type);
        EXPECT_EQ(panels + (kind.options ? 1 : 0), measure->PanelCount());
        mFrame->ChangeMode(IShape::eNone);
    }
}

// The text a button or label of the ribbon shows at its present width: what the style draws
// when the widget has less room than it asked for is the text cut in the middle.
QString ShownText(const QWidget& widget, const QString& text)
{
    // The whole shortage is charged to the text, since icon and margins keep their size. With a
    // hint of 100, a width of 90 and a text 60 wide, the text is cut to fit 50. A widget as wide
    // as its hint or wider shows the text unchanged.
    const int lacking = widget.sizeHint().width() - widget.width();
    if (lacking <= 0)
        return text;
    const QFontMetrics metrics(widget.font());
    return metrics.elidedText(text, Qt::ElideMiddle, metrics.horizontalAdvance(text) - lacking);
}

// Every text of every category, with no tool chosen and with each tool's properties panel
// shown, in a window of the frame's usual size: none is cut short.
void ExpectWholeNames(measure::main::MainFrame& frame)
{
    RibbonBar* ribbon = frame.Ribbon();
    ASSERT_NE(nullptr, ribbon);
    // Widgets in a window that isn't shown count as invisible and would all be skipped below.
    frame.show();
    int seen = 0;
    for (int command : {0, 401, 402, 403, 404, 407, 408, 409, 414}) {
        frame.SelectShapePanel(command);
        for (int c = 0; c < ribbon->CategoryCount(); ++c) {
            // A category has to be active for its widgets to be visible, and the pending layout
            // events must run before their widths mean anything.
            ribbon->SetActiveCategory(c);
            QApplication::processEvents();
            RibbonCategory* category = ribbon->Category(c);
            for (QWidget* widget : category->findChildren<QWidget*>()) {
                QString text;
                // Only buttons and labels are measured. Other widgets leave the text empty and are
                // skipped with the hidden ones.
                if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    text = button->text();
                else if (auto* label = qobject_cast<QLabel*>(widget))
                    text = label->text();
                if (text.isEmpty() || !widget->isVisible())
                    continue;
                ++seen;
                EXPECT_EQ(text.toStdString(), ShownText(*widget, text).toStdString())
                    << "command " << command << ", category " << category->Name().toStdString();
            }
        }
    }
    // If nothing were visible, the loops would pass without comparing a single text, so a minimum
    // number of measured texts is required.
    EXPECT_GT(seen, 100);
}

TEST_F(GuiRibbon, EveryNameShowsWholeInJapanese)
{
    // The language is chosen before Make, so that the frame is built with its texts.
    Language(1);
    ASSERT_TRUE(Make());
    ExpectWholeNames(*mFrame);
}

TEST_F(GuiRibbon, EveryNameShowsWholeInEnglish)
{
    Language(2);
    ASSERT_TRUE(Make());
    // The widths are measured for this language as well, since a text that fits in one language
    // may be too long in the other.
    ExpectWholeNames(*mFrame);
}

}  // namespace
}  // namespace zel::test
