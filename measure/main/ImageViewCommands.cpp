/*
 * Carries out the ribbon and menu commands that act on one image view, and tells the ribbon how
 * each command stands. _OnViewCommand offers an id to the transform, overlay and edit handlers in
 * turn, then tries it as a shape property or a shape option; false leaves it to the caller. The
 * handlers read what the user set from the ribbon elements on show and write it to the embedded
 * camera view, the shape controller or the property helper. _OnUpdateViewCommand covers the same
 * id ranges for enabling and check marks, so a new command needs its place in both paths.
 */
#include "measure/main/ImageView.h"

#include <QAbstractButton>
#include <QDialog>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "control/custom/CommandIds.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonSlider.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IFactory.h"
#include "interface/IMeasureSetting.h"
#include "interface/IOutputList.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeRenderer.h"
#include "interface/IUnit.h"
#include "interface/MeasureKinds.h"
#include "measure/main/MainFrame.h"
#include "measure/main/ViewServices.h"

namespace zel::measure::main {

using namespace control::command;
using control::custom::CommandState;
using control::custom::RibbonBar;
using control::custom::RibbonComboBox;
using control::custom::RibbonEdit;
using control::custom::RibbonElement;
using control::custom::RibbonSlider;

namespace {

// Shared by every view: a shape command chosen in one view and then in another keeps the
// panel that is already up.
int gLastShapeCommand = -1;

// --- the ribbon elements the commands read -------------------------------------------------

MainFrame* Frame() { return qobject_cast<MainFrame*>(control::custom::MainWindow()); }

// The ribbon elements the commands read: those on show, where the user set them.
RibbonValues Shown() { return RibbonValues(FrameRibbon(), RibbonValues::Scope::Shown); }

// The number a text begins with, as the user typed it ("150", "150 %", "-12.5"); none when
// it begins with no number or names no finite one.
std::optional<double> RealNumber(const std::optional<QString>& text)
{
    // No text means the ribbon element was not there to read, which callers treat as no change.
    if (!text)
        return std::nullopt;
    // The wide copy needs a name of its own because `end` points into it and is compared with its
    // start below.
    const std::wstring wide = text->toStdWString();
    wchar_t* end = nullptr;
    // wcstod sets errno on a range error but does not clear it on success, so a stale ERANGE from
    // earlier code would reject a good number.
    errno = 0;
    const double value = std::wcstod(wide.c_str(), &end);
    // With "abc" nothing is consumed and `end` stays at the start; "1e999" sets ERANGE; "inf" and
    // "nan" parse without error and are caught by isfinite. Text after the number is ignored, so
    // "150 %" gives 150.
    if (end == wide.c_str() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The whole number a text begins with: "50 %" gives 50 and "12.7" gives 12, since reading stops at
// the first character that is not a digit. None when it begins with no number or the number does
// not fit an int.
std::optional<int> WholeNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const std::wstring wide = text->toStdWString();
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(wide.c_str(), &end, 10);
    // ERANGE covers a number too large for long. Where long is wider than int, 3000000000 parses
    // without error, and the INT_MIN and INT_MAX tests keep the cast below from changing its
    // value.
    if (end == wide.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// --- shape creation ------------------------------------------------------------------------

// The comment creation commands run in the order of the shape types they create.
static_assert(kCmdCommentDot - kCmdCommentLine == IShape::eCommentDot - IShape::eCommentLine);

// The type a creation command puts the controller into; eNone for other commands.
IShape::eType CreationType(unsigned id)
{
    // The text comment is tested by itself because it is not counted in the run from line to dot.
    if (id == kCmdCommentText)
        return IShape::eCommentText;
    // The offset within the command run is the offset within the type run: the command two after
    // kCmdCommentLine gives the type two after eCommentLine. The assertion above compares only the
    // lengths of the runs, so a reordering inside one of them has to be made in the other too.
    if (id >= kCmdCommentLine && id <= kCmdCommentDot)
        return IShape::eType(IShape::eCommentLine + (id - kCmdCommentLine));
    // What is not a comment is looked up in the table of measurement kinds; an id that is not
    // there creates nothing.
    if (const MeasureKind* kind = FindMeasureCommand(id))
        return kind->type;
    return IShape::eNone;
}

// --- overlays --------------------------------------------------------------------------------

constexpr IShape::eType kOverlays[] = {IShape::eSystemGrid, IShape::eSystemScale, IShape::eSystemCalibrationInfo,
                                       IShape::eSystemImageInfo, IShape::eSystemCalendar};
// This checks the count, not the order. The overlays are indexed with id - kCmdShowGrid, so they
// must stand in the order of their show commands. The hide or restore command also needs
// kRemembered to be one more than this count, the last place being the comment plane's.
static_assert(std::size(kOverlays) == kCmdShowDateStamp - kCmdShowGrid + 1);

// The show flag of the image information that a command kCmdInfoFileName-kCmdInfoEquipment
// toggles.
std::optional<IImageInfoOption::eType> ImageInfoItem(unsigned id)
{
    // Indexed with id - kCmdInfoFileName, so the order must follow the command ids; the assertion
    // below catches a missing item but not two that are swapped.
    static constexpr IImageInfoOption::eType items[] = {
        IImageInfoOption::eFileName,   IImageInfoOption::eCameraSettings, IImageInfoOption::eFieldOfView,
        IImageInfoOption::eFreezeDate, IImageInfoOption::eSaveDate,       IImageInfoOption::eLens,
        IImageInfoOption::eEquipment,
    };
    static_assert(std::size(items) == kCmdInfoEquipment - kCmdInfoFileName + 1);
    if (id < kCmdInfoFileName || id > kCmdInfoEquipment)
        return std::nullopt;
    return items[id - kCmdInfoFileName];
}

// The overlay whose option a command kCmdGridStyle-kCmdDateStampStyle changes.
IShape::eType OverlayOfOption(unsigned id)
{
    switch (id) {
    case kCmdGridStyle:
    case kCmdGridSpacing:
    case kCmdGridUnit: return IShape::eSystemGrid;
    case kCmdScaleUnit: return IShape::eSystemScale;
    case kCmdCalibrationDecimals: return IShape::eSystemCalibrationInfo;
    case kCmdDateStampStyle: return IShape::eSystemCalendar;
    // The image information commands share one overlay. An id that belongs to no overlay gives
    // eNone, for which the caller looks up no shape and therefore changes no option.
    default: return ImageInfoItem(id) ? IShape::eSystemImageInfo : IShape::eNone;
    }
}

// The option object of a shape as the type asked for. Null when there is no shape or its property
// is of another type, so callers can test the result alone.
template <class Option>
Option* OptionOf(IShape* shape)
{
    return shape ? dynamic_cast<Option*>(shape->Property()) : nullptr;
}

// The unit type for a name shown in a ribbon combo. -1 stands for no name or no unit table;
// callers pass the result through IUnit::IsValid before they store it.
IUnit::eType UnitNamed(const std::optional<QString>& name)
{
    const IUnit* units = IUnit::Instance();
    if (!name || !units)
        return IUnit::eType(-1);
    return units->UnitType(name->toStdWString().c_str());
}

// Writes the ribbon's value into the overlay's option. The date stamp's redraw interval
// follows its style: only the style without the time (1) needs no redraw every second.
void ChangeOverlayOption(unsigned id, IShape* shape, main::CameraView& camera)
{
    // Each case stores a value only when both the option and a readable ribbon value exist. A null
    // shape makes OptionOf return null throughout, so the call then changes nothing.
    switch (id) {
    case kCmdGridStyle:
        if (auto* grid = OptionOf<IGridOption>(shape))
            if (auto style = Shown().Selection(id))
                grid->Style() = *style;
        break;
    case kCmdGridSpacing:
        if (auto* grid = OptionOf<IGridOption>(shape)) {
            // A spacing of no length would draw nothing and be kept as the default: the
            // edit shows the spacing in force again instead.
            const std::optional<double> distance = RealNumber(Shown().Text(id));
            if (distance && *distance > 0.0)
                grid->Distance() = *distance;
            else if (auto* edit = Shown().ElementAs<RibbonEdit>(id))
                edit->SetEditText(QString::number(grid->Distance()));
        }
        break;
    case kCmdGridUnit:
        if (auto* grid = OptionOf<IGridOption>(shape))
            if (const IUnit::eType unit = UnitNamed(Shown().Text(id)); IUnit::IsValid(unit))
                grid->mUnit = unit;
        break;
    case kCmdScaleUnit:
        if (auto* scale = OptionOf<IScaleOption>(shape))
            if (const IUnit::eType unit = UnitNamed(Shown().Text(id)); IUnit::IsValid(unit))
                scale->mUnit = unit;
        break;
    case kCmdCalibrationDecimals:
        // The number of decimals is read from the text of the selected item, not from its index,
        // so the items may start at any number or leave some out. A negative number is ignored.
        if (auto* info = OptionOf<ICalibInfoOption>(shape))
            if (auto* combo = Shown().ElementAs<RibbonComboBox>(id))
                if (auto decimals = WholeNumber(combo->GetItem(combo->GetCurSel())); decimals && *decimals >= 0)
                    info->mDecimal = *decimals;
        break;
    case kCmdDateStampStyle:
        if (auto* calendar = OptionOf<ICalendarOption>(shape))
            if (auto style = Shown().Selection(id)) {
                calendar->Style() = *style;
                camera.SetWaitTimeout(*style != 1 ? 1000 : main::CameraView::kInfinite);
            }
        break;
    default:
        if (auto* info = OptionOf<IImageInfoOption>(shape)) {
            // The item is known to exist here: an id reaches this case with an image information
            // option only if OverlayOfOption found it through ImageInfoItem. For other ids the
            // caller passes a null shape and the dereference is not reached. ShowFlg returns a
            // reference, so the negation below changes the option itself.
            bool& shown = info->ShowFlg(*ImageInfoItem(id));
            shown = !shown;
        }
        break;
    }
}

// --- shape properties ----------------------------------------------------------------------

enum class Setter {
    LineStyle, StartCap, EndCap, LineWidth, LineColor, LineTransparency, BackColor, BackTransparency,
    FontName, FontSize, FontColor, Bold, Italic,
};

// What one control of a property panel changes: the group of shapes it applies to and which of
// their values it sets.
struct PropertyCommand {
    IShape::eType group;
    Setter setter;
};

// The four property panels: comments, measurements, labels and overlays, each a run of
// command ids from its first one.
std::optional<PropertyCommand> PropertyCommandOf(unsigned id)
{
    using S = Setter;
    struct Run {
        unsigned first;
        IShape::eType group;
        std::initializer_list<Setter> setters;
    };
    // In each run the setters stand in the order of the command ids from `first`, without gaps.
    // The runs differ: measurements have line caps but no font, labels and overlays have a font
    // but no caps. Inserting an id in a panel therefore means inserting its setter at the same
    // place in that panel's list.
    static const Run runs[] = {
        {kCmdCommentLineStyle, IShape::eComment,
         {S::LineStyle, S::StartCap, S::EndCap, S::LineWidth, S::LineColor, S::LineTransparency, S::BackColor,
          S::BackTransparency, S::FontName, S::FontSize, S::FontColor, S::Bold, S::Italic}},
        {kCmdMeasureLineStyle, IShape::eMeasure,
         {S::LineStyle, S::StartCap, S::EndCap, S::LineWidth, S::LineColor, S::LineTransparency, S::BackColor,
          S::BackTransparency}},
        {kCmdLabelLineStyle, IShape::eMeasureLabel,
         {S::LineStyle, S::LineWidth, S::LineColor, S::LineTransparency, S::BackColor, S::BackTransparency,
          S::FontName, S::FontSize, S::FontColor, S::Bold, S::Italic}},
        {kCmdOverlayLineStyle, IShape::eSystem,
         {S::LineStyle, S::LineWidth, S::LineColor, S::LineTransparency, S::BackColor, S::BackTransparency,
          S::FontName, S::FontSize, S::FontColor, S::Bold, S::Italic}},
    };
    // The distance from the first id picks the setter. For example kCmdMeasureLineStyle + 1 is the
    // second entry of its run, StartCap, while kCmdLabelLineStyle + 1 is LineWidth because labels
    // have no caps. The first run that contains the id wins, so the id ranges must not overlap.
    for (const Run& run : runs)
        if (id >= run.first && id < run.first + run.setters.size())
            return PropertyCommand{run.group, run.setters.begin()[id - run.first]};
    return std::nullopt;
}

// Whether the property panel of a group acts on the selection: it does when nothing is
// selected (the defaults of the group) or the selection is of its group.
bool PropertyGroupEnabled(IShape::eType group, IShape::eType selection)
{
    if (selection == IShape::eNone)
        return true;
    // A selected grid has a type of its own but is styled with the overlay panel, so both types
    // enable it.
    if (group == IShape::eSystem)
        return selection == IShape::eSystem || selection == IShape::eSystemGrid;
    // Labels belong to the measurements' selection.
    return selection == (group == IShape::eMeasureLabel ? IShape::eMeasure : group);
}

// Reads the value from the control that sent the command and passes it to the helper for the whole
// group. A control that is not on show, or whose text holds no number where one is needed, yields
// nothing and the property stays as it is.
void ChangeProperty(unsigned id, const PropertyCommand& command, IPropertyHelper& helper)
{
    const IShape::eType t = command.group;
    switch (command.setter) {
    case Setter::LineStyle:
        if (auto item = Shown().GalleryItem(id))
            helper.LineStyle(t, tools::direct2d::dash_style(*item));
        break;
    case Setter::StartCap:
        if (auto item = Shown().GalleryItem(id))
            helper.SetLineSStyle(t, *item);
        break;
    case Setter::EndCap:
        if (auto item = Shown().GalleryItem(id))
            helper.SetLineEStyle(t, *item);
        break;
    case Setter::LineWidth:
        // The width goes to the helper as the text stands, whereas the transparencies are reduced
        // to a number here: "50 %" becomes 50.
        if (auto text = Shown().Text(id))
            helper.SetLineWidth(t, text->toStdWString().c_str());
        break;
    case Setter::LineColor:
        if (auto color = Shown().Color(id))
            helper.LineRGB(t, *color);
        break;
    case Setter::LineTransparency:
        if (auto percent = WholeNumber(Shown().Text(id)))
            helper.SetLineTransparency(t, *percent);
        break;
    case Setter::BackColor:
        if (auto color = Shown().Color(id))
            helper.BackRGB(t, *color);
        break;
    case Setter::BackTransparency:
        if (auto percent = WholeNumber(Shown().Text(id)))
            helper.SetBackTransparency(t, *percent);
        break;
    case Setter::FontName:
        // An empty font name is dropped, so clearing the box does not replace the font in force.
        if (auto name = Shown().Text(id); name && !name->isEmpty())
            helper.FontName(t, name->toStdWString().c_str());
        break;
    case Setter::FontSize:
        if (auto size = RealNumber(Shown().Text(id)))
            helper.SetFontSize(t, static_cast<float>(*size));
        break;
    case Setter::FontColor:
        if (auto color = Shown().Color(id))
            helper.SetFontColor(t, *color);
        break;
    case Setter::Bold:
        // Bold and italic are toggles: the mark read from the ribbon is negated, so an unchecked
        // button turns the style on. PropertyState later sets the mark from the helper's value.
        if (auto checked = Shown().Check(id))
            helper.SetFontBold(t, !*checked);
        break;
    case Setter::Italic:
        if (auto checked = Shown().Check(id))
            helper.SetFontItalic(t, !*checked);
        break;
    }
}

// Sets enabling and check mark of one property control. For a disabled control the mark is left as
// the caller passed it. Among the enabled ones just bold and italic can be checked, and without a
// helper they show unchecked.
void PropertyState(const PropertyCommand& command, IShape::eType selection, IPropertyHelper* helper,
                   CommandState& state)
{
    state.enabled = PropertyGroupEnabled(command.group, selection);
    if (!state.enabled)
        return;
    if (command.setter == Setter::Bold)
        state.checked = helper && helper->GetFontBold(command.group);
    else if (command.setter == Setter::Italic)
        state.checked = helper && helper->GetFontItalic(command.group);
    else
        state.checked = false;
}

// --- shape options -------------------------------------------------------------------------

bool IsOptionCommand(unsigned id)
{
    // Decides which ids reach ChangeOption and OptionState at all. An option added to those two
    // must be listed here as well, or the view reports its command as not handled.
    switch (id) {
    case kCmdCircleThreePoints:
    case kCmdCircleCenterPoint:
    case kCmdCircleShowCenter:
    case kCmdArcShowCenter:
    case kCmdArcClose:
    case kCmdAngleThreePoints:
    case kCmdAngleTwoSides:
    case kCmdAngleWide:
    case kCmdAngleNarrow:
    case kCmdPolylineClose:
    case kCmdCircleDistanceCenters:
    case kCmdCircleDistanceEdges:
    case kCmdCircleDistanceShowCenter:
    case kCmdAutoAreaGradation:
    case kCmdAutoAreaSmoothing:
    case kCmdAutoWidthX:
    case kCmdAutoWidthY:
    case kCmdAutoWidthAxis:
    case kCmdAutoWidthGradation:
    case kCmdManualCountGroup:
    case kCmdManualCountStyle:
    case kCmdManualCountShowNumber:
        return true;
    default:
        return false;
    }
}

// The element decides how an option command is read: a check box or radio gives its mark,
// a combo its selection, a slider its position. An element of another kind (or none) reads
// as nothing, and the option stays.
void ChangeOption(unsigned id, IPropertyHelper& helper)
{
    // Only an element on show is read; without one there is no value to take, and the helper is
    // left alone.
    RibbonElement* element = Shown().Element(id);
    if (!element)
        return;
    auto* button = qobject_cast<QAbstractButton*>(element->Widget());
    auto* combo = dynamic_cast<RibbonComboBox*>(element);
    auto* slider = dynamic_cast<RibbonSlider*>(element);
    if (button) {
        const bool checked = button->isChecked();
        // Two kinds of button meet here. Those that choose one of several modes pass a fixed value
        // whatever their mark, and the on/off options pass the negated mark. The mode numbers must
        // agree with the ones OptionState compares, or the wrong button would show as chosen.
        switch (id) {
        case kCmdCircleThreePoints: helper.CircleMode(3); break;
        case kCmdCircleCenterPoint: helper.CircleMode(2); break;
        case kCmdCircleShowCenter: helper.CircleDrawCenter(!checked); break;
        case kCmdArcShowCenter: helper.ArcDrawCenter(!checked); break;
        case kCmdArcClose: helper.ArcClose(!checked); break;
        case kCmdAngleThreePoints: helper.AngleMode(3); break;
        case kCmdAngleTwoSides: helper.AngleMode(4); break;
        case kCmdAngleWide: helper.AngleLarge(true); break;
        case kCmdAngleNarrow: helper.AngleLarge(false); break;
        case kCmdPolylineClose: helper.PolyLineClose(!checked); break;
        case kCmdCircleDistanceCenters: helper.CircleDistanceCtoC(true); break;
        case kCmdCircleDistanceEdges: helper.CircleDistanceCtoC(false); break;
        case kCmdCircleDistanceShowCenter: helper.CircleDistanceDrawCenter(!checked); break;
        case kCmdAutoWidthX: helper.AutoWidthMode(0); break;
        case kCmdAutoWidthY: helper.AutoWidthMode(1); break;
        case kCmdAutoWidthAxis: helper.AutoWidthMode(2); break;
        case kCmdManualCountShowNumber: helper.MCountShowNumber(!checked); break;
        default: break;
        }
    } else if (combo && combo->GetCurSel() >= 0) {
        // Item 0 of the group combo is a new group (-1); item k is group k - 1.
        if (id == kCmdManualCountGroup)
            helper.MCountGroup(combo->GetCurSel() - 1);
        else if (id == kCmdManualCountStyle)
            helper.MCountStyle(combo->GetCurSel());
    } else if (slider) {
        // The position goes to the helper and is also written into the number element that belongs
        // to the slider, so the two agree while the slider moves.
        const int position = slider->GetPos();
        switch (id) {
        case kCmdAutoAreaGradation:
            helper.AutoAreaGradation(position);
            Shown().ShowNumber(kCmdAutoAreaGradationValue, position);
            break;
        case kCmdAutoAreaSmoothing:
            helper.AutoAreaSmooth(position);
            Shown().ShowNumber(kCmdAutoAreaSmoothingValue, position);
            break;
        case kCmdAutoWidthGradation:
            helper.AutoWidthGradataion(position);
            Shown().ShowNumber(kCmdAutoWidthGradationValue, position);
            break;
        default: break;
        }
    }
}

// Shows the helper's current options on the ribbon. The choices of how a shape is constructed, and
// the count group, are enabled only while a creation mode is on (`creating`); the other cases
// leave `enabled` as the caller passed it. Pairs such as wide and narrow read one flag in opposite
// senses, so exactly one of the two is checked.
void OptionState(unsigned id, const IPropertyHelper& helper, bool creating, CommandState& state)
{
    switch (id) {
    case kCmdCircleThreePoints: state.enabled = creating; state.checked = helper.CircleMode() == 3; break;
    case kCmdCircleCenterPoint: state.enabled = creating; state.checked = helper.CircleMode() == 2; break;
    case kCmdCircleShowCenter: state.checked = helper.CircleDrawCenter(); break;
    case kCmdArcShowCenter: state.checked = helper.ArcDrawCenter(); break;
    case kCmdArcClose: state.checked = helper.ArcClose(); break;
    case kCmdAngleThreePoints: state.enabled = creating; state.checked = helper.AngleMode() == 3; break;
    case kCmdAngleTwoSides: state.enabled = creating; state.checked = helper.AngleMode() == 4; break;
    case kCmdAngleWide: state.checked = helper.AngleLarge(); break;
    case kCmdAngleNarrow: state.checked = !helper.AngleLarge(); break;
    case kCmdPolylineClose: state.checked = helper.PolyLineClose(); break;
    case kCmdCircleDistanceCenters: state.checked = helper.CircleDistanceCtoC(); break;
    case kCmdCircleDistanceEdges: state.checked = !helper.CircleDistanceCtoC(); break;
    case kCmdCircleDistanceShowCenter: state.checked = helper.CircleDistanceDrawCenter(); break;
    case kCmdAutoWidthX: state.enabled = creating; state.checked = helper.AutoWidthMode() == 0; break;
    case kCmdAutoWidthY: state.enabled = creating; state.checked = helper.AutoWidthMode() == 1; break;
    case kCmdAutoWidthAxis: state.enabled = creating; state.checked = helper.AutoWidthMode() == 2; break;
    case kCmdManualCountGroup: state.enabled = creating; break;
    case kCmdManualCountShowNumber: state.checked = helper.MCountShowNumber(); break;
    default: state.checked = true; break;  // the sliders and the dot style
    }
}

// --- dialogs -------------------------------------------------------------------------------

// A modal dialog of the factory, run over the view's window and deleted when it ends.
void RunModal(QDialog* made, QWidget* owner)
{
    // Takes ownership before anything else, so the dialog is deleted on each way out, after exec
    // returns as well.
    std::unique_ptr<QDialog> dialog(made);
    if (!dialog)
        return;
    // setParent with a parent alone would drop the window flags and embed the dialog in the owner
    // as a child widget; passing them on with Qt::Dialog keeps it a window of its own.
    if (owner)
        dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    dialog->exec();
}

// A modeless dialog of the factory; it deletes itself when it closes.
void ShowModeless(QDialog* dialog, QWidget* parent)
{
    if (!dialog)
        return;
    // Reparenting hides a widget in Qt, so it has to come before show below. Without a parent the
    // dialog stays the independent window it was made as.
    if (parent)
        dialog->setParent(parent, dialog->windowFlags() | Qt::Dialog);
    dialog->setModal(false);
    dialog->show();
}

}  // namespace

// These two only read and store the number. The ribbon panel is brought up in _OnEditCommand, when
// a creation command differs from the stored one; storing 0 therefore makes the next creation
// command show its panel again.
int ImageView::LastShapeCommand() { return gLastShapeCommand; }
void ImageView::LastShapeCommand(int command) { gLastShapeCommand = command; }

// Adds the step and takes off one full turn when the sum reaches 360 either way, working on the
// negated angle. From 300 a step of 90 gives x = -390, then -30, and returns 30; from 0 a step of
// -90 returns -90. At most one turn is removed, so the result stays within a turn only if the sum
// was less than two turns.
double ImageView::RotationStep(double current, double step)
{
    double x = -current - step;
    if (x >= 360.0)
        x -= 360.0;
    else if (x <= -360.0)
        x += 360.0;
    return -x;
}

// The view transform.
bool ImageView::_OnTransformCommand(unsigned id)
{
    // An id in this range counts as handled even when its value could not be read, so it is not
    // offered to the other handlers. The work is done on the embedded camera view, also when
    // SetCameraView has put another one in place.
    if (id >= kCmdZoomFit && id <= kCmdRotationAngle) {
        main::CameraView& view = Camera();
        switch (id) {
        case kCmdZoomFit: view.Fit(); break;
        case kCmdZoom:
            // The box holds percent and the view takes a factor: "150 %" becomes 1.5. Zero, a
            // negative number or unreadable text leaves the zoom alone, and ShowZoom below puts
            // the real value back in the box.
            if (auto percent = RealNumber(Shown().Text(id)); percent && *percent > 0.0)
                view.Zoom(*percent / 100.0);
            break;
        case kCmdViewReset:
            view.Rotation(0.0);
            view.FlipVertical(false);
            view.FlipHorizontal(false);
            // The fit comes last, after the rotation and the flips have been undone, so it is made
            // for the upright picture.
            view.Fit();
            break;
        case kCmdRotateLeft: view.Rotation(RotationStep(view.Rotation(), -90.0)); break;
        case kCmdRotateRight: view.Rotation(RotationStep(view.Rotation(), 90.0)); break;
        case kCmdRotate180: view.Rotation(RotationStep(view.Rotation(), 180.0)); break;
        case kCmdFlipVertical: view.FlipVertical(!view.FlipVertical()); break;
        case kCmdFlipHorizontal: view.FlipHorizontal(!view.FlipHorizontal()); break;
        case kCmdRotationAngle:
            // The typed angle replaces the rotation, unlike the rotate commands, which add a step
            // to it.
            if (auto degrees = RealNumber(Shown().Text(id)))
                view.Rotation(*degrees);
            break;
        default: break;
        }
        _Redraw();
        // The zoom box follows a fit or a reset, which move the zoom without telling.
        ShowZoom();
        return true;
    }
    return false;
}

// What is shown over the picture, and the overlays' options.
bool ImageView::_OnOverlayCommand(unsigned id, IShapeController* controller)
{
    ICameraView* camera = CameraView();
    IFactory* factory = IFactory::Instance();
    if (id >= kCmdShowGrid && id <= kCmdShowDateStamp) {
        // The command counts as handled without a controller too; it then changes nothing.
        if (controller) {
            const IShape::eType type = kOverlays[id - kCmdShowGrid];
            controller->ShowSystemShape(type, !controller->ShowSystemShape(type));
        }
        _RefreshProperties();
        return true;
    }
    if (id == kCmdShowComments) {
        if (controller)
            controller->ShowCommentPlane(!controller->ShowCommentPlane());
        return true;
    }
    if (id == kCmdHideRestoreOverlays) {
        if (!controller)
            return true;
        // The state of all six before any of them is changed: the overlays in the order of
        // kOverlays, then the comment plane in the last place.
        std::array<bool, kRemembered> now{};
        for (size_t i = 0; i < std::size(kOverlays); ++i)
            now[i] = controller->ShowSystemShape(kOverlays[i]);
        now[kRemembered - 1] = controller->ShowCommentPlane();
        const bool anyShown = std::find(now.begin(), now.end(), true) != now.end();
        // Remembered only when something is shown. With just grid and scale bar on, the first run
        // stores those two and hides everything; the second finds nothing shown, keeps the stored
        // state and brings the same two back. Storing without this test would overwrite it with
        // six times false and leave nothing to restore. Before the first hiding all six are
        // remembered as shown.
        if (anyShown)
            mRemembered = now;
        for (size_t i = 0; i < std::size(kOverlays); ++i)
            controller->ShowSystemShape(kOverlays[i], anyShown ? false : mRemembered[i]);
        controller->ShowCommentPlane(anyShown ? false : mRemembered[kRemembered - 1]);
        return true;
    }
    if (id == kCmdGridSetting) {
        ShowModeless(factory ? factory->CreateGridSettingUI() : nullptr, nullptr);
        return true;
    }
    if (id >= kCmdGridStyle && id <= kCmdDateStampStyle) {
        const IShape::eType type = OverlayOfOption(id);
        // Null without a controller or for an id that belongs to no overlay, so a shape found here
        // also means that the controller exists, which the renderer call below relies on.
        IShape* shape = controller && type != IShape::eNone ? controller->SystemShape(type) : nullptr;
        ChangeOverlayOption(id, shape, Camera());
        if (shape) {
            // The order matters: the option is written first, then the shape is recalculated from
            // it, then the plane it is drawn on is marked as outdated, and the camera view renders
            // last. The grid is on the back plane, the other overlays on the front one.
            shape->Recalc();
            if (IShapeRenderer* renderer = controller->Renderer()) {
                if (type == IShape::eSystemGrid)
                    renderer->InvalidateBackPlane();
                else
                    renderer->InvalidateFrontPlane();
            }
        }
        if (camera)
            camera->Render();
        _RefreshProperties();
        return true;
    }
    return false;
}

// Shape creation, the shapes' editing and the dialogs over the picture.
bool ImageView::_OnEditCommand(unsigned id, IShapeController* controller)
{
    IApplication* application = IApplication::Instance();
    IFactory* factory = IFactory::Instance();
    if (const IShape::eType type = CreationType(id); type != IShape::eNone) {
        // The panel changes only when the command differs from the last one chosen in any view, so
        // a panel that is already up is not selected again. The controller's mode is set below in
        // both cases, because this view may not be in that mode yet.
        if (int(id) != gLastShapeCommand) {
            gLastShapeCommand = int(id);
            if (MainFrame* frame = Frame())
                frame->SelectShapePanel(int(id));
        }
        if (controller)
            controller->Mode(type);
        return true;
    }

    // These commands do not test whether they are enabled; _OnUpdateViewCommand answers that.
    // Without a controller, factory or application the command does nothing but still counts as
    // handled.
    switch (id) {
    case kCmdDelete: if (controller) controller->Remove(); return true;
    case kCmdDeleteAll:
        // Without a controller the question is not asked, and any answer but yes keeps the shapes.
        if (controller &&
            control::window::MessageBoxW(control::Lookup(L"COMMENT_MSG_0001").toStdWString().c_str(),
                                         control::window::MB_YESNO) == control::window::IDYES)
            controller->RemoveAll();
        return true;
    case kCmdBringToFront: if (controller) controller->ZOrder(true); return true;
    case kCmdSendToBack: if (controller) controller->ZOrder(false); return true;
    case kCmdSelectAllMeasurements: if (controller) controller->SelectAllMeasureShape(); return true;
    case kCmdCut: if (controller) controller->Cut(); return true;
    case kCmdCopy: if (controller) controller->Copy(); return true;
    case kCmdPaste: if (controller) controller->Paste(); return true;
    case kCmdSelectAllComments: if (controller) controller->SelectAllCommentShape(); return true;
    case kCmdDeleteLargerParticles: if (controller) controller->RemoveACountChildren(true); return true;
    case kCmdDeleteSmallerParticles: if (controller) controller->RemoveACountChildren(false); return true;
    case kCmdAdjustment: RunModal(factory ? factory->CreateAdjustmentUI() : nullptr, window()); return true;
    case kCmdToneCurve: RunModal(factory ? factory->CreateToneCurveUI() : nullptr, window()); return true;
    case kCmdBinarization: RunModal(factory ? factory->CreateBinarizationUI() : nullptr, window()); return true;
    case kCmdColorExtraction: RunModal(factory ? factory->CreatePickupColorUI() : nullptr, window()); return true;
    case kCmdOpenProperties:
        if (application)
            application->ShowProperties(true);
        return true;
    case kCmdCutOutSave:
        // The dialog sends its save command back to this view.
        ShowModeless(factory ? factory->CreateFileCutSaveUI() : nullptr, this);
        return true;
    case kCmdReport: {
        // The report takes the two output lists that belong to this view's document. Each may be
        // null, when the application or its list is not there, and is handed to the factory as
        // such.
        IOutputList* measures = application ? application->MeasureList() : nullptr;
        IOutputList* statistics = application ? application->StatisticsList() : nullptr;
        QAbstractItemView* measureList = measures ? measures->FindList(GetDocument()) : nullptr;
        QAbstractItemView* statisticsList = statistics ? statistics->FindList(GetDocument()) : nullptr;
        RunModal(factory ? factory->CreateReportXlsUI(measureList, statisticsList) : nullptr, window());
        return true;
    }
    default: break;
    }
    return false;
}

bool ImageView::_OnViewCommand(unsigned id)
{
    ICameraView* camera = CameraView();
    IShapeController* controller = camera ? camera->ShapeController() : nullptr;
    // The order of the tests is the order of the handlers; each returns false for an id outside
    // its own, and the first that accepts it ends the search.
    if (_OnTransformCommand(id) || _OnOverlayCommand(id, controller) || _OnEditCommand(id, controller))
        return true;
    if (auto command = PropertyCommandOf(id)) {
        if (IPropertyHelper* helper = PropertyHelper())
            ChangeProperty(id, *command, *helper);
        // The controls are refreshed even when nothing was stored, so one holding an unusable
        // entry can show the value in force again.
        _RefreshProperties();
        return true;
    }
    if (IsOptionCommand(id)) {
        if (IPropertyHelper* helper = PropertyHelper())
            ChangeOption(id, *helper);
        _RefreshProperties();
        return true;
    }
    // The edge snap, the panes and the toolbars are the frame's.
    return false;
}

// Fills in the state of one command and returns whether this view handles it. Fields that a branch
// does not set keep what the caller put there, so commands that can always run simply return true.
bool ImageView::_OnUpdateViewCommand(unsigned id, CommandState& state)
{
    ICameraView* camera = CameraView();
    IShapeController* controller = camera ? camera->ShapeController() : nullptr;
    const bool constructing = controller && controller->IsConstruction();

    // The same id ranges as in the command handlers; a range changed there has to be changed here
    // too.
    if (id >= kCmdZoomFit && id <= kCmdRotationAngle) {
        if (id == kCmdZoomFit)
            state.enabled = !Camera().IsFit();
        else if (id == kCmdFlipVertical)
            state.checked = Camera().FlipVertical();
        else if (id == kCmdFlipHorizontal)
            state.checked = Camera().FlipHorizontal();
        return true;
    }
    if (id >= kCmdShowGrid && id <= kCmdShowDateStamp) {
        if (controller)
            state.checked = controller->ShowSystemShape(kOverlays[id - kCmdShowGrid]);
        return true;
    }
    if (id == kCmdShowComments) {
        if (controller)
            state.checked = controller->ShowCommentPlane();
        return true;
    }
    if (id == kCmdHideRestoreOverlays || id == kCmdGridSetting)
        return true;
    if (id >= kCmdGridStyle && id <= kCmdDateStampStyle) {
        // Among the option commands only the image information items are toggles with a mark; the
        // styles, spacings and units leave the state as it came.
        if (auto item = ImageInfoItem(id))
            if (auto* info = OptionOf<IImageInfoOption>(controller ? controller->SystemShape(IShape::eSystemImageInfo) : nullptr))
                state.checked = info->ShowFlg(*item);
        return true;
    }
    if (const IShape::eType type = CreationType(id); type != IShape::eNone) {
        // The button of the type being created stays marked while its mode is on. While a shape is
        // under construction all creation commands are disabled, so the mode cannot be changed
        // halfway through it.
        state.checked = controller && controller->Mode() == type;
        state.enabled = !constructing;
        return true;
    }

    switch (id) {
    case kCmdDelete:
    case kCmdBringToFront:
    // Without a controller these are disabled, whereas the image dialogs further down stay
    // enabled, since nothing is then under construction.
    case kCmdSendToBack: state.enabled = controller && controller->EnableRemove(); return true;
    case kCmdDeleteAll: state.enabled = controller && controller->EnableRemoveAll(); return true;
    case kCmdSelectAllMeasurements: state.enabled = controller && controller->EnableSelectMeasure(); return true;
    case kCmdCut:
    case kCmdCopy: state.enabled = controller && controller->EnableCopyCut(); return true;
    case kCmdPaste: state.enabled = controller && controller->EnablePaste(); return true;
    case kCmdSelectAllComments: state.enabled = controller && controller->EnableSelectComment(); return true;
    case kCmdToneCurve:
    case kCmdAdjustment:
    case kCmdBinarization:
    case kCmdColorExtraction: state.enabled = !constructing; return true;
    case kCmdDeleteLargerParticles:
    case kCmdDeleteSmallerParticles:
    case kCmdOpenProperties:
    case kCmdCutOutSave:
    case kCmdReport: return true;
    default: break;
    }

    if (auto command = PropertyCommandOf(id)) {
        // No controller counts as nothing selected, which enables the panels for the defaults of
        // their groups.
        const IShape::eType selection = controller ? controller->SelectShapeType() : IShape::eNone;
        PropertyState(*command, selection, PropertyHelper(), state);
        return true;
    }
    if (IsOptionCommand(id)) {
        // Creating here means that a creation mode is on, whether or not a shape has been started;
        // `constructing` above is the narrower state. Without a helper the state stays as it came.
        if (IPropertyHelper* helper = PropertyHelper())
            OptionState(id, *helper, controller && controller->Mode() != IShape::eNone, state);
        return true;
    }
    return false;
}

}  // namespace zel::measure::main
