// The main frame's ribbon: building it from its description, filling its lists, following
// the measure setting, and the property panel and option dialog of the chosen shape type.

#include <optional>
#include <vector>

#include <QScopedValueRollback>
#include <QSize>

#include "control/custom/CMFCRibbonRadio.h"
#include "control/custom/RibbonButtonsGroup.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonLabel.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"
#include "interface/IFactory.h"
#include "interface/IUnit.h"
#include "interface/MeasureKinds.h"
#include "measure/main/LocalRibbonPanel.h"
#include "measure/main/MainFramePrivate.h"
#include "measure/main/RecentFilesMenu.h"
#include "measure/main/RibbonDescription.h"

namespace zel::measure::main {

using namespace control::custom;
using namespace control::command;
using namespace frame;

namespace {

// These two types open an option dialog where other tools get a ribbon panel, which is why the
// methods below test for them separately.
constexpr IShape::eType kAutoCount = IShape::eMeasureACount;
constexpr IShape::eType kPickupCount = IShape::eMeasureACountPickup;

// The cursor colours by their index in the measure setting, as the view draws them:
// red, green, blue, yellow, cyan, magenta, black, white (0x00BBGGRR). The palette of the
// cursor-colour button uses the same order, so the chosen palette entry is the index.
constexpr uint32_t kCursorColours[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                        0xFFFF00, 0xFF00FF, 0x000000, 0xFFFFFF};

}  // namespace

// --- building ---------------------------------------------------------------------------

bool MainFrame::_CreateRibbon()
{
    // The frame is the parent and so owns the ribbon. A description that cannot be read is only
    // logged and the method still succeeds, so elements may be missing and later code has to test
    // each Find for null.
    d->ribbon = new RibbonBar(this);
    d->ribbon->setObjectName(QStringLiteral("59398"));
    if (!RibbonDescription::Load(*d->ribbon, RibbonDescription::DefaultPath())) {
        if (IEnvironment* environment = Environment())
            environment->Log(L"The ribbon description could not be read");
    }
    // From here on the ribbon's commands and state queries arrive at the frame's OnCommand and
    // OnUpdateCommand. The ribbon then takes the place of the menu bar.
    d->ribbon->SetCommandTarget(this);
    setMenuWidget(d->ribbon);
    return true;
}

// Fills the lists that do not follow the measure setting; UpdateRibbon does those that do. It uses
// the ribbon without a test, so _CreateRibbon must have run. Lists are emptied before they are
// filled, which also drops entries that came with the description.
void MainFrame::_InitRibbon()
{
    RibbonBar* ribbon = d->ribbon;
    static const int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    for (unsigned id : {kCmdCommentFontSize, kCmdLabelFontSize, kCmdOverlayFontSize})
        if (auto* combo = ribbon->Find<RibbonComboBox>(id)) {
            combo->RemoveAllItems();
            for (int size : sizes)
                combo->AddItem(QString::number(size));
        }
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdGridStyle)) {
        combo->RemoveAllItems();
        for (const wchar_t* key : {L"メッシュ", L"XY軸", L"同心円", L"クロスヘア"})
            combo->AddItem(control::Lookup(key));
    }
    if (const IUnit* units = IUnit::Instance()) {
        // The flag is handed to Names: the grid may be measured in pixels, so its list includes
        // that unit, while the scale's list leaves it out.
        for (auto [id, withoutPixel] : {std::pair{kCmdGridUnit, false}, std::pair{kCmdScaleUnit, true}})
            if (auto* combo = ribbon->Find<RibbonComboBox>(id)) {
                combo->RemoveAllItems();
                auto names = units->Names(withoutPixel);
                for (int i = 0; i < names.Size(); ++i)
                    combo->AddItem(ToQt(names[i]));
            }
    }
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdDateStampStyle)) {
        combo->RemoveAllItems();
        for (const wchar_t* key : {L"時刻", L"日付", L"日付 + 時刻"})
            combo->AddItem(control::Lookup(key));
    }
    for (unsigned id : {kCmdMeasureLineColor, kCmdMeasureFillColor, kCmdLabelLineColor, kCmdLabelBackColor,
                        kCmdLabelTextColor, kCmdCommentLineColor, kCmdCommentFillColor, kCmdCommentTextColor,
                        kCmdOverlayLineColor, kCmdOverlayBackColor, kCmdOverlayTextColor})
        if (auto* button = ribbon->Find<RibbonColorButton>(id)) {
            button->EnableAutomaticButton(QString(), 0);
            button->EnableOtherButton(control::Lookup(L"その他"));
        }
    if (auto* cursor = ribbon->Find<RibbonColorButton>(kCmdCursorColor)) {
        cursor->RemoveAllColors();
        cursor->EnableOtherButton(QString());
        cursor->EnableAutomaticButton(QString(), 0);
        // The entries must be added in the order of kCursorColours, because _SettingCommand stores
        // the index of the chosen entry and UpdateRibbon turns that index back into a colour
        // through the same table.
        for (uint32_t colour : kCursorColours)
            cursor->AddColor(colour);
    }
    // The same filling is done again on kCmdRefillLensMenu, so the menu can change while the
    // program runs.
    if (IApplication* application = IApplication::Instance())
        if (ICalibrationManager* manager = application->CalibrationManager())
            if (auto* lens = ribbon->Find<RibbonButton>(kCmdLensMenu))
                FillLensMenu(*manager, *lens);
    RecentFilesMenu::Attach(ribbon->Find<RibbonButton>(RecentFilesMenu::kOpen));
    // The position is the stored value: 0 shows nothing, 1 name and result, 2 the name, 3 the
    // result. _SettingUpdate tests these numbers, so a change of order here needs a change there
    // too.
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultLabel)) {
        combo->RemoveAllItems();
        for (const wchar_t* key : {L"表示しない", L"ラベル名 + 結果", L"ラベル名", L"結果"})
            combo->AddItem(control::Lookup(key));
    }
    // The capture command stands in the device panel of the description for the toolbar's
    // tooltip, but the ribbon offers no capture of its own.
    if (RibbonElement* capture = ribbon->FindByID(kCmdCapture))
        if (RibbonPanel* panel = capture->Panel())
            panel->Remove(0);
    for (unsigned id : {kCmdCommentLineStyle, kCmdCommentStartCap, kCmdCommentEndCap, kCmdMeasureLineStyle,
                        kCmdMeasureStartCap, kCmdMeasureEndCap, kCmdLabelLineStyle, kCmdOverlayLineStyle})
        if (auto* gallery = ribbon->Find<RibbonGallery>(id))
            gallery->SetItemSize(QSize(32, 32));
}

// Carries the stored settings into the ribbon's elements, the opposite direction to
// _SettingCommand. It returns at once before the ribbon exists, and an element the description
// lacks is skipped.
void MainFrame::UpdateRibbon()
{
    RibbonBar* ribbon = d->ribbon;
    IMeasureSetting* setting = Setting();
    if (!ribbon)
        return;
    if (setting) {
        // A number selects by position, whereas the decimals below are passed as text and select
        // by what the entry says. Mixing up the two forms would pick a wrong entry wherever
        // position and text differ.
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultLabel))
            combo->SelectItem(setting->LabelDisp());
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultDecimals)) {
            const QString decimals = QString::number(setting->Decimal());
            if (!combo->SelectItem(decimals))
                combo->SetEditText(decimals);
        }
        const IUnit* units = IUnit::Instance();
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultUnit); combo && units) {
            // Filled afresh each time: a second update must not add the names again.
            combo->RemoveAllItems();
            // The pixel unit is left out of the result units, as it is for the scale.
            auto names = units->Names(true);
            for (int i = 0; i < names.Size(); ++i)
                combo->AddItem(ToQt(names[i]));
            // Selected by name, because the position in this shortened list need not equal the
            // unit's number.
            combo->SelectItem(ToQt(units->Name(setting->Unit())));
        }
        // The two entries are creation order (0) and label name order (1); _SettingCommand stores
        // the position as it stands.
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultOrder)) {
            combo->RemoveAllItems();
            combo->AddItem(control::Lookup(L"作成順"));
            combo->AddItem(control::Lookup(L"ラベル名順"));
            combo->SelectItem(setting->Order());
        }
        if (auto* gallery = ribbon->Find<RibbonGallery>(kCmdCursorShape))
            gallery->SelectItem(setting->CursorType());
        if (auto* cursor = ribbon->Find<RibbonColorButton>(kCmdCursorColor)) {
            // The index comes from the stored setting and is checked before it is used on the
            // table of eight: 3 gives yellow (0x00FFFF), while -1 or 8 falls back to entry 0, red.
            const int index = setting->CursorColor();
            cursor->SetColor(kCursorColours[index >= 0 && index < 8 ? index : 0]);
        }
        if (auto* edit = ribbon->Find<RibbonEdit>(kCmdEdgeDistance))
            edit->SetEditText(QString::number(setting->EdgeDistance()));
        if (auto* edit = ribbon->Find<RibbonEdit>(kCmdEdgeThreshold))
            edit->SetEditText(QString::number(setting->EdgeThreshold()));
    }
    // The font size is kept in the local settings and not in the measure setting, so it is shown
    // even when there is no measure setting. A stored 5, or a missing environment, selects entry
    // 1.
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdTextSize)) {
        IEnvironment* environment = Environment();
        combo->SelectItem(BoundFontSize(environment ? environment->GetLocalXmlInt(kFontSizeKey) : 1));
    }
    ribbon->update();
}

// --- the property panel and option dialogs ----------------------------------------------

void MainFrame::_DestroyDialog()
{
    // Taken out first: its teardown reaches the mode change, which must not hand it out.
    QDialog* dialog = d->dialog.data();
    d->dialog = nullptr;
    // The pointer is null when no dialog is open or when it was already deleted elsewhere, and
    // deleting null does nothing.
    delete dialog;
}

// Stores the dialog before showing it, so code that runs during show already finds it as the
// current one. A null is stored as well and means that no dialog is open. The previous dialog is
// not deleted here; _DestroyDialog has to come first.
void MainFrame::_ShowDialog(QDialog* dialog)
{
    d->dialog = dialog;
    if (!dialog)
        return;
    // The flags are passed along because a change of parent would otherwise reset them and embed
    // the dialog in the frame.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->setModal(false);
    dialog->show();
}

// Removes the old property panel and, unless it is to stay, the old dialog, then builds what the
// command asks for. Command 0 therefore only clears.
void MainFrame::SelectShapePanel(int command)
{
    if (!d->ribbon)
        return;
    const bool countCommand = command == int(kCmdMeasureAutoCount) || command == int(kCmdMeasureColorCount);
    // In full screen the ribbon is hidden, so a panel would be of no use; the two counts go on
    // because they open a dialog. A command stopped here also leaves the present panel and dialog
    // alone.
    if (d->fullScreen && !countCommand)
        return;
    // While this is true ChangeMode returns at once. The old value comes back on every way out, so
    // when ChangeMode itself made the call the flag stays true until that method ends too.
    const QScopedValueRollback<bool> changing(d->changingMode, true);
    const QString properties = control::Lookup(L"プロパティ");
    for (int c = 0; c < d->ribbon->CategoryCount(); ++c) {
        RibbonCategory* category = d->ribbon->Category(c);
        // Runs backwards because a removal moves the later panels down by one: after panel 2 of 4
        // is removed, index 1 still names the next one to check. Panels are recognised by the
        // property word in their title, which AddShapePanel puts there.
        for (int p = category->PanelCount() - 1; p >= 0; --p)
            if (category->Panel(p)->Name().contains(properties))
                category->RemovePanel(p);
    }
    // The dialog of the count being chosen again stays open.
    const bool keep = (command == int(kCmdMeasureAutoCount) && d->type == kAutoCount && d->dialog) ||
                      (command == int(kCmdMeasureColorCount) && d->type == kPickupCount && d->dialog);
    // Type and dialog are reset together, so the type does not go on naming a count whose dialog
    // is gone. When the dialog is kept, both stay and _BuildShapePanel finds them matching.
    if (!keep) {
        _DestroyDialog();
        d->type = IShape::eNone;
    }
    // A command that is no measurement, 0 among them, ends here with the old panel removed.
    if (FindMeasureCommand(unsigned(command)))
        _BuildShapePanel(command);
    d->ribbon->Update();
}

namespace {

// What a measurement's property panel holds: groups of buttons, then elements of their own.
struct ShapePanelContents {
    // The elements are created with new and this structure does not delete them; they have to be
    // passed on to a panel, as AddShapePanel does.
    std::vector<std::vector<RibbonElement*>> groups;
    std::vector<RibbonElement*> loose;
};

// The property panel's contents of a measurement tool; none for a tool without a panel.
std::optional<ShapePanelContents> ShapePanelFor(int command, IMeasureSetting* setting, IShapeController* controller)
{
    // These helpers create the elements but set no check marks on them; buttons carry a command
    // id, through which their state can be asked for. Both setting and controller may be null
    // here.
    auto label = [](const wchar_t* key) { return new RibbonLabel(control::Lookup(key)); };
    auto radio = [](unsigned id, const wchar_t* key) { return new CMFCRibbonRadio(id, control::Lookup(key)); };
    auto check = [](unsigned id, const wchar_t* key) { return new RibbonCheckBox(id, control::Lookup(key)); };
    auto slider = [](unsigned id, int hi, int value) {
        auto* made = new RibbonSlider(id, 100);
        made->SetRange(0, hi);
        made->SetPos(value);
        return made;
    };
    ShapePanelContents contents;
    auto& groups = contents.groups;
    switch (command) {
    case kCmdMeasureCircle:
        groups = {{label(L"計測方法"), radio(kCmdCircleThreePoints, L"円周3点"), radio(kCmdCircleCenterPoint, L"中心と円周")},
                  {label(L"表示設定"), check(kCmdCircleShowCenter, L"中心表示")}};
        break;
    case kCmdMeasureArc:
        groups = {{label(L"表示設定"), check(kCmdArcShowCenter, L"中心表示")}, {label(L"動作設定"), check(kCmdArcClose, L"クローズ")}};
        break;
    case kCmdMeasureAngle:
        groups = {{label(L"計測方法"), radio(kCmdAngleThreePoints, L"3点"), radio(kCmdAngleTwoSides, L"2辺")},
                  {label(L"表示角度"), radio(kCmdAngleWide, L"広い"), radio(kCmdAngleNarrow, L"狭い")}};
        break;
    case kCmdMeasurePolyline:
        groups = {{label(L"動作設定"), check(kCmdPolylineClose, L"クローズ")}};
        break;
    case kCmdMeasureCircleDistance:
        groups = {{label(L"計測方法"), radio(kCmdCircleDistanceCenters, L"中心距離"), radio(kCmdCircleDistanceEdges, L"円間距離")},
                  {label(L"表示設定"), check(kCmdCircleDistanceShowCenter, L"中心表示")}};
        break;
    case kCmdMeasureAutoArea: {
        // The slider and the number beside it start from the same stored value, or 0 without a
        // setting. The number's label has an id of its own, unlike the caption, so that it can be
        // found again when the value changes.
        const int gradation = setting ? setting->AutoAreaGradation() : 0;
        const int smooth = setting ? setting->AutoAreaSmooth() : 0;
        groups = {{label(L"階調濃度"), slider(kCmdAutoAreaGradation, 255, gradation), new RibbonLabel(QString::number(gradation), kCmdAutoAreaGradationValue)},
                  {label(L"平滑化"), slider(kCmdAutoAreaSmoothing, 9, smooth), new RibbonLabel(QString::number(smooth), kCmdAutoAreaSmoothingValue)}};
        break;
    }
    case kCmdMeasureAutoWidth: {
        const int gradation = setting ? setting->AutoWidthGradataion() : 0;
        groups = {{label(L"計測方法"), radio(kCmdAutoWidthX, L"X軸"), radio(kCmdAutoWidthY, L"Y軸"), radio(kCmdAutoWidthAxis, L"軸指定")},
                  {label(L"階調濃度"), slider(kCmdAutoWidthGradation, 255, gradation), new RibbonLabel(QString::number(gradation), kCmdAutoWidthGradationValue)}};
        break;
    }
    case kCmdMeasureManualCount: {
        // The entry for a new group comes first, at position 0, so group k stands at position k.
        // UpdateManualCountGroup relies on this when it selects by number.
        auto* groupsCombo = new RibbonComboBox(kCmdManualCountGroup, false, -1, control::Lookup(L"グループ"));
        groupsCombo->AddItem(control::Lookup(L"新規"));
        const int count = controller ? controller->ManualCountGroup() : 0;
        const QString format = control::Lookup(L"G%d");
        // With a count of 2 the list reads "new", G1, G2. The second condition stops the filling
        // at 10000 groups, whatever the controller reports.
        for (int k = 1; k <= count && k <= 10000; ++k)
            groupsCombo->AddItem(QString(format).replace(QStringLiteral("%d"), QString::number(k)));
        auto* kinds = new RibbonComboBox(kCmdManualCountStyle, false, -1, control::Lookup(L"種別"));
        for (const wchar_t* key : {L"○", L"□", L"＋", L"×"})
            kinds->AddItem(control::Lookup(key));
        contents.loose = {groupsCombo, kinds, check(kCmdManualCountShowNumber, L"番号表示")};
        break;
    }
    default:
        // No value means that no panel is made at all, which differs from a panel with empty
        // contents.
        return std::nullopt;
    }
    return contents;
}

// The panel, titled, second in its category: right after the tools it belongs to.
void AddShapePanel(RibbonCategory& category, const QString& title, const ShapePanelContents& contents)
{
    auto* panel = new LocalRibbonPanel(title);
    int position = 0;
    for (const std::vector<RibbonElement*>& members : contents.groups) {
        // The groups get the ids 33000, 33001 and so on, counted afresh for each panel.
        auto* group = new RibbonButtonsGroup(33000 + position++);
        for (RibbonElement* member : members)
            group->Add(member);
        panel->Add(group);
    }
    for (RibbonElement* member : contents.loose)
        panel->Add(member);
    category.AddPanel(panel);
    // The panel's position is looked up after adding it, then moved to index 1, behind the first
    // panel of the category.
    category.MovePanel(category.IndexOf(panel), 1);
}

// The dialog of the automatic or the colour-pickup count; none without the factory.
QDialog* CountDialog(int command)
{
    IFactory* factory = IFactory::Instance();
    if (!factory)
        return nullptr;
    return command == int(kCmdMeasureAutoCount) ? factory->CreateMeasureAutoCountUI()
                                                : factory->CreateMeasurePickupColorUI();
}

}  // namespace

// SelectShapePanel calls this with changingMode set, so a mode report caused by cancelling the
// selection is stopped at the top of ChangeMode.
void MainFrame::_BuildShapePanel(int command)
{
    if (command == int(kCmdMeasureAutoCount) || command == int(kCmdMeasureColorCount)) {
        // A count has a dialog of its own instead of a panel.
        if (IShapeController* controller = ControllerOf(ActiveCameraOf(ActiveView())))
            controller->CancelSelect();
        const IShape::eType type = command == int(kCmdMeasureAutoCount) ? kAutoCount : kPickupCount;
        // The dialog of this very count is already open, so it is kept with what the user has
        // entered and no second one is made.
        if (d->dialog && d->type == type)
            return;
        _ShowDialog(CountDialog(command));
        // The type is stored even when no dialog could be made. The next choice of the same count
        // then finds no dialog to keep and tries again.
        d->type = type;
        return;
    }
    // The panel goes into the category that holds the tool's own button. If the button, its panel
    // or the category is missing, there is no place for it and nothing is built.
    RibbonElement* element = d->ribbon->FindByID(command, false);
    RibbonPanel* holder = element ? element->Panel() : nullptr;
    RibbonCategory* category = holder ? holder->Category() : nullptr;
    if (!category)
        return;
    const std::optional<ShapePanelContents> contents =
        ShapePanelFor(command, Setting(), ControllerOf(ActiveCameraOf(ActiveView())));
    // The title is the tool's text followed by the property word, as in "Circle - Properties". The
    // word must come from the same lookup key as in SelectShapePanel, or the panel would not be
    // recognised and removed later.
    if (contents)
        AddShapePanel(*category, element->Text() + QStringLiteral(" - ") + control::Lookup(L"プロパティ"), *contents);
}

// Brings panel and dialog in line with a shape type. For the type already set nothing is rebuilt
// and the open dialog is returned.
QDialog* MainFrame::ChangeMode(IShape::eType type)
{
    // A call that arrives during a change gets the dialog of that moment, possibly null, and
    // alters nothing; otherwise the two methods could call each other in turn.
    if (d->changingMode)
        return d->dialog;
    const QScopedValueRollback<bool> changing(d->changingMode, true);
    if (type != d->type) {
        // Done here although SelectShapePanel can do it too, because that method returns early
        // without a ribbon or in full screen and would leave the old dialog open.
        _DestroyDialog();
        // A manual count's marks show the panel of their count.
        const MeasureKind* kind = FindMeasureKind(type == IShape::eMeasureMCountChild ? IShape::eMeasureMCount : type);
        // A type without an entry in the table, or one without options, gives 0, and
        // SelectShapePanel then only clears the old panel.
        const int panel = kind && kind->options ? int(kind->command) : 0;
        SelectShapePanel(panel);
        if (type == kAutoCount || type == kPickupCount) {
            IFactory* factory = IFactory::Instance();
            _ShowDialog(factory ? (type == kAutoCount ? factory->CreateMeasureAutoCountUI()
                                                      : factory->CreateMeasurePickupColorUI())
                                : nullptr);
        }
    }
    // Stored last, since SelectShapePanel sets the type back to none on its way.
    d->type = type;
    return d->dialog;
}

// Adds the controller's newest group to the list and selects it. Without the manual count's panel
// the list does not exist and the call does nothing.
void MainFrame::UpdateManualCountGroup()
{
    auto* combo = d->ribbon ? d->ribbon->Find<RibbonComboBox>(kCmdManualCountGroup) : nullptr;
    ICameraView* camera = ActiveCameraOf(ActiveView());
    IShapeController* controller = ControllerOf(camera);
    if (!combo || !controller)
        return;
    const int n = controller->ManualCountGroup();
    combo->AddItem(control::Lookup(L"G%d").replace(QStringLiteral("%d"), QString::number(n)));
    // The number works as a position because the entry for a new group takes 0. With "new", G1, G2
    // in the list and 3 groups, G3 is appended at position 3 and selected. This holds only if the
    // call comes once for each added group.
    combo->SelectItem(n);
}

}  // namespace zel::measure::main
