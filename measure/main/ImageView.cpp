/*
 * Shows one document's picture in a camera window and ties it to the ribbon, the menus, the
 * keyboard and the printer. Load creates the camera window; the view then reaches shapes, renderer
 * and presenter through CameraView(), which may be null or an override. Commands from menus and
 * keys are offered to the view first and to the main window second, both for their state and for
 * running them. Selection changes flow from the shape controller through ChangeSelect into the
 * option dialog and the ribbon. Printing saves the picture to a file, loads it into mPrinter and
 * paints from there, with Terminate closing each job.
 */
#include "measure/main/ImageView.h"

#include <QKeyEvent>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "control/custom/BundleMenu.h"
#include "control/custom/CommandIds.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonPanel.h"
#include "control/window/MessageBoxW.h"
#include "interface/CountFinishedEvent.h"
#include "interface/IApplication.h"
#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPresenter.h"
#include "interface/IPrinter.h"
#include "interface/IPropertyHelper.h"
#include "interface/IProperties.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeRenderer.h"
#include "interface/IUnit.h"
#include "measure/main/Document.h"
#include "measure/main/MainFrame.h"
#include "measure/main/ViewServices.h"
#include "measure/wizard/Application.h"
#include "measure/wizard/ChildFrame.h"
#include "tools/thread/handoff.h"

namespace zel::measure::main {

using namespace control::command;
using control::custom::CommandState;
using control::custom::RibbonBar;
using control::custom::RibbonElement;

namespace {

// A colour of the property helper (red and blue already exchanged) as a 0x00BBGGRR value.
uint32_t ColorRef(const tools::direct2d::color& c)
{
    // Values outside 0 to 1 are clamped and the fraction is cut off, so 0.5 gives 127. As red and
    // blue come in exchanged, a pure red has b = 1 and results in 0x000000FF.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

QString Percent(int value) { return QStringLiteral("%1%").arg(value); }

// The ribbon ids of one property group's panel; 0: the group has no such element.
struct PanelIds {
    // The group whose values the property helper is asked for when this row is filled in.
    IShape::eType group;
    unsigned lineStyle, lineWidth, lineColour, lineAlpha, startCap, endCap, fill, fillAlpha, font, fontSize,
        fontColour;
};

// The ids are positional and must follow the member order of PanelIds. Measurements have no text
// elements, labels and overlays no line caps; their places hold 0.
constexpr PanelIds kPanels[] = {
    {IShape::eComment, kCmdCommentLineStyle, kCmdCommentLineWidth, kCmdCommentLineColor,
     kCmdCommentLineTransparency, kCmdCommentStartCap, kCmdCommentEndCap, kCmdCommentFillColor,
     kCmdCommentFillTransparency, kCmdCommentFontName, kCmdCommentFontSize, kCmdCommentTextColor},
    {IShape::eMeasure, kCmdMeasureLineStyle, kCmdMeasureLineWidth, kCmdMeasureLineColor,
     kCmdMeasureLineTransparency, kCmdMeasureStartCap, kCmdMeasureEndCap, kCmdMeasureFillColor,
     kCmdMeasureFillTransparency, 0, 0, 0},
    {IShape::eMeasureLabel, kCmdLabelLineStyle, kCmdLabelLineWidth, kCmdLabelLineColor, kCmdLabelLineTransparency,
     0, 0, kCmdLabelBackColor, kCmdLabelBackTransparency, kCmdLabelFontName, kCmdLabelFontSize, kCmdLabelTextColor},
    {IShape::eSystem, kCmdOverlayLineStyle, kCmdOverlayLineWidth, kCmdOverlayLineColor,
     kCmdOverlayLineTransparency, 0, 0, kCmdOverlayBackColor, kCmdOverlayBackTransparency, kCmdOverlayFontName,
     kCmdOverlayFontSize, kCmdOverlayTextColor},
};

QString UnitName(IUnit::eType unit)
{
    // Without a unit table the name is empty rather than an error.
    const IUnit* units = IUnit::Instance();
    return units ? control::ToQString(units->Name(unit)) : QString();
}

}  // namespace

ImageView::ImageView(Document* document, QWidget* parent, zel::d3d10::window::eRoute route)
    : QWidget(parent), mDocument(document), mCamera(this, route)
{
    setMinimumSize(64, 48);
    // The camera window takes the mouse; its right-button release opens the context menu
    // once the controller has seen it.
    mCamera.installEventFilter(this);
}

ImageView::~ImageView()
{
    // The previews are children and would otherwise go in the QWidget destructor, after members
    // such as mPrinter are destroyed, while their destroyed handlers still use mPrinter.
    // findChildren returns a list of its own, so deleting inside the loop does not disturb it.
    for (QPrintPreviewDialog* preview : findChildren<QPrintPreviewDialog*>(Qt::FindDirectChildrenOnly))
        delete preview;
    // The filter goes first so that events sent while the camera window shuts down no longer enter
    // eventFilter of a view being destroyed.
    mCamera.removeEventFilter(this);
    mCamera.Terminate();
}

Document* ImageView::GetDocument() const { return mDocument; }

ICameraView* ImageView::CameraView() const
{
    // An override wins even when the view's own window exists. Without one the result is null
    // until Load has created the window, so callers have to check it.
    if (mCameraOverride)
        return mCameraOverride;
    return mCreated ? const_cast<main::CameraView*>(&mCamera) : nullptr;
}

void ImageView::SetCameraView(ICameraView* camera) { mCameraOverride = camera; }

bool ImageView::Load()
{
    // mCreated records the window alone, while the result also asks for a picture. Load can
    // therefore return false with mCreated true, and the camera window is then still in use.
    mCreated = mCamera.Create(rect(), this, QStringLiteral("Direct3D"));
    return mCreated && !mCamera.ImageFile().Image().IsEmpty();
}

bool ImageView::Load(const IImageFile& decoded)
{
    // The decoded image has to be handed over before Load, which creates the window and then looks
    // at its picture.
    mCamera.Decoded(decoded);
    return Load();
}

QImage ImageView::Picture() const
{
    // Reads the view's own camera window and ignores an override. The returned QImage shares its
    // pixels until one side writes, so the call is cheap; before creation or without an image it
    // is a null QImage.
    const QImage* image = mCreated ? const_cast<main::CameraView&>(mCamera).ImageFile().Image().Image() : nullptr;
    return image ? *image : QImage();
}

QRect ImageView::FittedRect(const QSize& picture, const QSize& window)
{
    // An empty size on either side gives an empty rectangle, which also keeps a zero out of the
    // scaling.
    if (picture.isEmpty() || window.isEmpty())
        return {};
    QSize shown = picture;
    // Pictures are shrunk but never enlarged. A 400 x 100 picture in a 200 x 200 window becomes
    // 200 x 50 and lands at (0, 75); a 100 x 50 one keeps its size and lands at (50, 75).
    if (shown.width() > window.width() || shown.height() > window.height())
        shown = picture.scaled(window, Qt::KeepAspectRatio);
    // Scaling a very flat picture can round a side to 0: 10000 x 10 in a 100 x 100 window gives
    // 100 x 0, which becomes 100 x 1 here.
    shown = shown.expandedTo(QSize(1, 1));
    return QRect(QPoint((window.width() - shown.width()) / 2, (window.height() - shown.height()) / 2), shown);
}

// --- the view's parts ---------------------------------------------------------------------

IShapeController* ImageView::_Controller() const
{
    ICameraView* camera = CameraView();
    return camera ? camera->ShapeController() : nullptr;
}

IShapeRenderer* ImageView::_Renderer() const
{
    // The controller's own renderer comes first; the view's camera window stands in for it when
    // there is no controller or it has no renderer, and then only once that window is created.
    if (IShapeController* controller = _Controller())
        if (IShapeRenderer* renderer = controller->Renderer())
            return renderer;
    return mCreated ? const_cast<main::CameraView*>(&mCamera) : nullptr;
}

RibbonBar* ImageView::_Ribbon() { return FrameRibbon(); }

IPrinter* ImageView::Printer() const { return mPrinter.Get(); }

void ImageView::Image(const tools::direct2d::wic& picture)
{
    ICameraView* camera = CameraView();
    IPresenter* presenter = camera ? camera->Presenter() : nullptr;
    if (!presenter || picture.IsEmpty())
        return;
    // The presenter keeps what it is given while the render thread reads it: a picture of its
    // own that shares the pixels until either side writes.
    tools::direct2d::wic copy;
    // The assignment below needs an image to write into, so copy is created at a token size that
    // the picture's own then replaces.
    copy.Create(1.0f, 1.0f);
    *copy.Image() = *picture.Image();
    // With an override the view's own window may not exist, and then there is no device to pass.
    presenter->Image(mCreated ? mCamera.Device() : nullptr, copy);
    camera->Render();
    // The widget is repainted only when it is the camera in use; an override gets just the Render
    // call.
    if (mCreated && !mCameraOverride)
        mCamera.update();
}

// --- selection, ribbon and property panels ------------------------------------------------

int ImageView::CategoryOf(unsigned type)
{
    // These are bit tests, not comparisons, so a value that carries several group bits gets the
    // first match: measurements before comments, comments before overlays.
    if (type & IShape::eMeasure)
        return 2;
    if (type & IShape::eComment)
        return 5;
    if (type & IShape::eSystem)
        return 6;
    return -1;
}

int ImageView::RibbonCategoryIndex(const RibbonBar& ribbon, int category)
{
    // The ribbon description places the property panels where it likes: a category number
    // stands for the category that holds that group's first property element.
    unsigned element = 0;
    switch (category) {
    case 2: element = kCmdMeasureLineStyle; break;
    case 5: element = kCmdCommentLineStyle; break;
    case 6: element = kCmdOverlayLineStyle; break;
    default: return -1;
    }
    // Any missing link, from element to panel to category, leaves holder null; the loop is then
    // skipped and the result is -1.
    RibbonElement* found = ribbon.FindByID(element, false);
    control::custom::RibbonPanel* panel = found ? found->Panel() : nullptr;
    control::custom::RibbonCategory* holder = panel ? panel->Category() : nullptr;
    for (int c = 0; holder && c < ribbon.CategoryCount(); ++c)
        if (ribbon.Category(c) == holder)
            return c;
    return -1;
}

void ImageView::Activate()
{
    ICameraView* camera = CameraView();
    if (!camera)
        return;
    if (IPresenter* presenter = camera->Presenter())
        presenter->NotifyFrame();
    // The helper has to take up this view's controller before ChangeSelect runs, because the
    // property panels are filled from the helper's values.
    if (IPropertyHelper* helper = PropertyHelper())
        helper->ChangeSelect(camera->ShapeController());
    ChangeSelect();
}

void ImageView::UpdateRibbonProperty()
{
    _UpdateOverlayControls();
    ChangeSelect();
}

void ImageView::ChangeSelect()
{
    IShapeController* controller = _Controller();
    if (!controller)
        return;
    // An active tool decides what is shown. Only in select mode do the selected shapes decide, and
    // only if they all have one type: two of the same type give that type, while a mixed, empty or
    // null-holding selection gives eNone.
    const IShape::eType mode = controller->Mode();
    const IShape::eType selection = controller->SelectShapeType();
    IShape::eType shown = mode;
    if (mode == IShape::eNone) {
        tools::container::array<IShape*> shapes(0, 10);
        controller->SelectShape(shapes);
        shown = shapes.Size() > 0 && shapes[0] ? shapes[0]->Type() : IShape::eNone;
        for (int i = 1; i < shapes.Size() && shown != IShape::eNone; ++i)
            if (!shapes[i] || shapes[i]->Type() != shown)
                shown = IShape::eNone;
    }
    // ChangeMode may return no dialog. The queued call runs later from the event loop, when this
    // method has finished.
    if (IApplication* application = IApplication::Instance())
        if (QDialog* dialog = application->ChangeMode(shown))
            // WM_APP+7: the option dialog reads the new selection when the call arrives.
            QMetaObject::invokeMethod(dialog, "OnUpdateMeasureUI", Qt::QueuedConnection);
    // Done before the checks on visibility and enabling below, so the values are kept current even
    // in a hidden or locked ribbon.
    _UpdatePropertyPanels(shown);

    // The ribbon follows to the properties of what is selected, or of what is being made.
    // A disabled ribbon belongs to a dialog that holds the interface locked: it stays put.
    RibbonBar* ribbon = _Ribbon();
    if (!ribbon || !ribbon->isVisible() || !ribbon->isEnabled())
        return;
    // Here the selection goes before the mode, the other way round from the type shown above. With
    // neither, the index is -1 and the active category stays as it is.
    const int index = RibbonCategoryIndex(*ribbon, CategoryOf(selection != IShape::eNone ? selection : mode));
    if (index >= 0)
        ribbon->SetActiveCategory(index);
    ribbon->update();
}

void ImageView::_UpdatePropertyPanels(unsigned shownType)
{
    RibbonBar* ribbon = _Ribbon();
    IPropertyHelper* helper = PropertyHelper();
    if (!ribbon || !helper)
        return;
    const RibbonValues values(ribbon, RibbonValues::Scope::All);
    // Every group is refreshed on each call, whatever is selected, so a panel is already right
    // when the user opens its category.
    for (const PanelIds& panel : kPanels) {
        const IShape::eType t = panel.group;
        values.SelectGallery(panel.lineStyle, static_cast<int>(helper->LineStyle(t)));
        values.ShowText(panel.lineWidth, control::ToQString(helper->GetLineWidth(t)));
        values.SetColor(panel.lineColour, ColorRef(helper->LineColor(t)));
        values.ShowText(panel.lineAlpha, Percent(helper->GetLineTransparency(t)));
        values.SelectGallery(panel.startCap, helper->GetLineSStyle(t));
        values.SelectGallery(panel.endCap, helper->GetLineEStyle(t));
        values.SetColor(panel.fill, ColorRef(helper->BackColor(t)));
        values.ShowText(panel.fillAlpha, Percent(helper->GetBackTransparency(t)));
        // The font id stands for all three text elements: a row of kPanels has to give all three
        // or none.
        if (panel.font) {
            values.ShowText(panel.font, control::ToQString(helper->FontName(t)));
            values.ShowText(panel.fontSize, QString::number(helper->GetFontSize(t)));
            values.SetColor(panel.fontColour, ColorRef(helper->GetFontColor(t)));
        }
    }

    // Only tools with controls of their own need a case. Slider and number are written from the
    // same value, so the two cannot drift apart.
    switch (shownType) {
    case IShape::eMeasureAutoArea:
        values.SetSliderPosition(kCmdAutoAreaGradation, helper->AutoAreaGradation());
        values.ShowNumber(kCmdAutoAreaGradationValue, helper->AutoAreaGradation());
        values.SetSliderPosition(kCmdAutoAreaSmoothing, helper->AutoAreaSmooth());
        values.ShowNumber(kCmdAutoAreaSmoothingValue, helper->AutoAreaSmooth());
        break;
    case IShape::eMeasureAutoWidth:
        values.SetSliderPosition(kCmdAutoWidthGradation, helper->AutoWidthGradataion());
        values.ShowNumber(kCmdAutoWidthGradationValue, helper->AutoWidthGradataion());
        break;
    case IShape::eMeasureMCount:
    case IShape::eMeasureMCountChild: {
        // Item 0 is the new-group entry (group -1), item g + 1 the group g; while several
        // counts are selected (-2) the combo keeps what it shows.
        const int group = helper->MCountGroup();
        if (group >= -1)
            values.SelectComboItem(kCmdManualCountGroup, group + 1);
        values.SelectComboItem(kCmdManualCountStyle, helper->MCountStyle());
        break;
    }
    default:
        break;
    }
}

void ImageView::_UpdateOverlayControls()
{
    IShapeController* controller = _Controller();
    if (!controller)
        return;
    // A missing overlay shape gives null, and dynamic_cast of null is null again, so each block
    // below is simply skipped for an overlay that is absent or has another option type.
    auto option = [controller](IShape::eType type) -> IShapeProperty* {
        IShape* shape = controller->SystemShape(type);
        return shape ? shape->Property() : nullptr;
    };
    const RibbonValues values(_Ribbon(), RibbonValues::Scope::All);
    if (auto* grid = dynamic_cast<IGridOption*>(option(IShape::eSystemGrid))) {
        values.SelectComboItem(kCmdGridStyle, grid->Style());
        values.ShowText(kCmdGridSpacing, QString::number(grid->Distance()));
        values.ShowText(kCmdGridUnit, UnitName(grid->mUnit));
    }
    if (auto* scale = dynamic_cast<IScaleOption*>(option(IShape::eSystemScale)))
        values.ShowText(kCmdScaleUnit, UnitName(scale->mUnit));
    if (auto* information = dynamic_cast<ICalibInfoOption*>(option(IShape::eSystemCalibrationInfo)))
        values.ShowText(kCmdCalibrationDecimals, QString::number(information->mDecimal));
    if (auto* calendar = dynamic_cast<ICalendarOption*>(option(IShape::eSystemCalendar))) {
        values.SelectComboItem(kCmdDateStampStyle, calendar->Style());
        // A stamp that shows the time is drawn again every second.
        mCamera.SetWaitTimeout(calendar->Style() != 1 ? 1000 : main::CameraView::kInfinite);
        // Only the front plane is marked here, unlike _Redraw, which marks all three. The frame is
        // requested after the marking so that it includes the change.
        if (IShapeRenderer* renderer = _Renderer())
            renderer->InvalidateFrontPlane();
        if (ICameraView* camera = CameraView())
            camera->Render();
    }
}

void ImageView::_Redraw()
{
    // The planes are marked before Render, so that the one frame asked for draws all three anew.
    // Either part may be missing without stopping the other.
    if (IShapeRenderer* renderer = _Renderer()) {
        renderer->InvalidateBackPlane();
        renderer->InvalidateFrontPlane();
        renderer->InvalidateMeasurePlane();
    }
    if (ICameraView* camera = CameraView())
        camera->Render();
}

void ImageView::_RefreshProperties()
{
    IApplication* application = IApplication::Instance();
    // Does nothing while there is no application object or it has no property window to give.
    if (IProperties* properties = application ? application->Properties() : nullptr)
        properties->ForceUpdate();
}

// --- context menus ------------------------------------------------------------------------

int ImageView::ContextMenuOf(unsigned selectionType, int selected, unsigned firstType)
{
    // Compared for equality, unlike in CategoryOf: a selection that mixes groups matches neither
    // test and gets the general menu 201, as an empty one does.
    if (selectionType == IShape::eComment)
        return 202;
    // Menu 204 is for exactly one selected count child; two of them, or one of another type, get
    // 202.
    if (selectionType == IShape::eMeasure)
        return selected == 1 && firstType == IShape::eMeasureACountChild ? 204 : 202;
    return 201;
}

int ImageView::ContextMenuOf(IShapeController* controller)
{
    // 0 means that no menu is shown: there is no controller, its flag says no, or a shape is still
    // being made.
    if (!controller || !controller->CheckContextMenuFlag() || controller->IsConstruction())
        return 0;
    const IShape::eType selection = controller->SelectShapeType();
    tools::container::array<IShape*> shapes(0, 10);
    // The shapes are fetched for measurements only, since the choice of menu looks at their number
    // and first type in no other case.
    if (selection == IShape::eMeasure)
        controller->SelectShape(shapes);
    const unsigned first = shapes.Size() > 0 && shapes[0] ? shapes[0]->Type() : 0u;
    return ContextMenuOf(selection, shapes.Size(), first);
}

QMenu* ImageView::CreateContextMenu(int id, QWidget* parent)
{
    // Returns null for an id of 0 or less and for a menu that could not be loaded; callers have to
    // check.
    QMenu* menu = id > 0 ? control::custom::LoadBundleMenu(static_cast<unsigned>(id), parent) : nullptr;
    if (!menu)
        return nullptr;
    auto* frame = dynamic_cast<control::custom::CommandTarget*>(control::custom::MainWindow());
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const unsigned command = action->data().toUInt();
        CommandState state;
        // The frame is asked only when the view does not know the command. _RunMenuCommand keeps
        // the same order, so the one that reported the state is also the first choice to run the
        // command. An entry nobody knows is disabled.
        const bool handled = OnUpdateCommand(command, state) || (frame && frame->OnUpdateCommand(command, state));
        action->setEnabled(handled && state.enabled);
        // The check state is optional: an entry becomes checkable only if its command reports one,
        // and false still counts as reported.
        if (state.checked) {
            action->setCheckable(true);
            action->setChecked(*state.checked);
        }
    }
    // Having the view as context ends the connection with the view, so a menu that outlives it
    // cannot call into it.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { _RunMenuCommand(action->data().toUInt()); });
    return menu;
}

void ImageView::_RunMenuCommand(unsigned id)
{
    // The frame gets the command only if the view returns false, so a command must not be acted on
    // and then reported as unhandled.
    if (OnCommand(id))
        return;
    if (auto* frame = dynamic_cast<control::custom::CommandTarget*>(control::custom::MainWindow()))
        frame->OnCommand(id);
}

void ImageView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click reaches the view as the camera window's button release (below); only the
    // keyboard's menu key comes this way.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    _ShowContextMenu(event->globalPos());
}

void ImageView::_ShowContextMenu(const QPoint& at)
{
    const int id = ContextMenuOf(_Controller());
    QMenu* menu = id ? CreateContextMenu(id, this) : nullptr;
    if (!menu)
        return;
    // popup returns at once, so the menu cannot be deleted here; it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

// --- keys ---------------------------------------------------------------------------------

void ImageView::ShowZoom()
{
    auto* frame = qobject_cast<MainFrame*>(control::custom::MainWindow());
    // The zoom box is shared by all views, so only the active one may write to it.
    if (!frame || frame->ActiveView() != this)
        return;
    // Zoom is a factor: 0.5 is shown as 50. Values that are not finite or not positive are left
    // out, as lround has no meaningful result for infinity or NaN.
    const double percent = Camera().Zoom() * 100.0;
    if (std::isfinite(percent) && percent > 0.0)
        RibbonValues(frame->Ribbon(), RibbonValues::Scope::All).ShowText(kCmdZoom, QString::number(std::lround(percent)));
}

bool ImageView::RunEnabled(unsigned id)
{
    auto* frame = dynamic_cast<control::custom::CommandTarget*>(control::custom::MainWindow());
    CommandState state;
    // A key obeys the same state as the menu entry: a command that is unknown or disabled is not
    // run. The result says whether it was run, which lets ViewKey try a second command.
    const bool handled = OnUpdateCommand(id, state) || (frame && frame->OnUpdateCommand(id, state));
    if (!handled || !state.enabled)
        return false;
    _RunMenuCommand(id);
    return true;
}

bool ImageView::ViewKey(const QKeyEvent& key)
{
    IShapeController* controller = _Controller();
    // A recognised key returns true even when its command was disabled and nothing ran; false is
    // left for keys the view has no use for.
    if (key.matches(QKeySequence::Delete)) {
        RunEnabled(kCmdDelete);
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        // The selected comments, or else the picture as the copy command copies it.
        if (!RunEnabled(kCmdCopy))
            RunEnabled(kEditCopy);
        return true;
    }
    if (key.matches(QKeySequence::Cut)) {
        RunEnabled(kCmdCut);
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        RunEnabled(kCmdPaste);
        return true;
    }
    if (key.matches(QKeySequence::SelectAll)) {
        // Measurements are tried first; comments are selected only when that command is not
        // available.
        if (!RunEnabled(kCmdSelectAllMeasurements))
            RunEnabled(kCmdSelectAllComments);
        return true;
    }
    if (key.matches(QKeySequence::Cancel)) {
        if (controller) {
            // The shape being drawn goes; else the mode is left; else the selection.
            if (controller->IsConstruction())
                controller->Mode(controller->Mode());
            else if (controller->Mode() != IShape::eNone) {
                // As a right click ends a tool: select mode, and the tool's panel goes.
                controller->Mode(IShape::eNone);
                if (IApplication* application = IApplication::Instance())
                    application->ResetMode();
            } else
                controller->CancelSelect();
        }
        // Picture and ribbon are refreshed after the controller has changed, so both show the new
        // mode and selection.
        Camera().RenderAll();
        if (auto* frame = qobject_cast<MainFrame*>(control::custom::MainWindow()))
            frame->UpdateRibbon();
        return true;
    }
    // Keys on the number pad, and arrow keys on some platforms, carry the keypad modifier. It is
    // masked out so that they compare equal to the same keys elsewhere.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_0 && modifiers == Qt::ControlModifier) {
        RunEnabled(kCmdZoomFit);
        return true;
    }
    // + and = (the key + shares on many keyboards), alone or with Ctrl.
    if (key.matches(QKeySequence::ZoomIn) ||
        ((key.key() == Qt::Key_Plus || key.key() == Qt::Key_Equal) &&
         (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier)) {
        Camera().ZoomStep(true);
        return true;
    }
    if (key.matches(QKeySequence::ZoomOut) || (key.key() == Qt::Key_Minus && modifiers == Qt::NoModifier)) {
        Camera().ZoomStep(false);
        return true;
    }
    if (modifiers == Qt::NoModifier) {
        // A tenth of the window a press, the picture following the arrow's view.
        const int dx = std::max(1, Camera().width() / 10);
        const int dy = std::max(1, Camera().height() / 10);
        switch (key.key()) {
        // The picture moves against the arrow: Left shifts it by +dx, which brings the part
        // further left into view.
        case Qt::Key_Left: Camera().PanBy(dx, 0); return true;
        case Qt::Key_Right: Camera().PanBy(-dx, 0); return true;
        case Qt::Key_Up: Camera().PanBy(0, dy); return true;
        case Qt::Key_Down: Camera().PanBy(0, -dy); return true;
        default: break;
        }
    }
    return false;
}

// --- commands -----------------------------------------------------------------------------

bool ImageView::OnCommand(unsigned id)
{
    switch (id) {
    case kFilePrint:
    case kFilePrintDirect:
    case kFilePrintPreview:
        _OnPrint(id);
        return true;
    case kFileSave:
        // Saving always asks for a file: the command comes back as Save As.
        QTimer::singleShot(0, this, [this] { OnCommand(kFileSaveAs); });
        return true;
    case kFileSaveAs:
        // The command counts as handled even without a document, so it is not passed on to the
        // frame.
        if (mDocument)
            mDocument->OnFileSaveAs();
        return true;
    default:
        break;
    }
    // Lens commands go before view commands here and in OnUpdateCommand; the two must keep the
    // same order so that one handler both reports and runs an id.
    return _OnLensCommand(id) || _OnViewCommand(id);
}

bool ImageView::OnUpdateCommand(unsigned id, CommandState& state)
{
    switch (id) {
    case kFilePrintPreview:
        // Whether a preview is possible is for the enclosing child frame to say; without one the
        // state keeps its defaults.
        if (auto* frame = control::custom::Ancestor<wizard::ChildFrame>(this))
            frame->UpdatePrintCommand(id, state);
        return true;
    case kFilePrint:
    case kFilePrintDirect:
    case kFileSave:
    case kFileSaveAs:
        // True with the state left alone means that the command is known and keeps the state the
        // caller passed in.
        return true;
    default:
        break;
    }
    return _OnUpdateLensCommand(id, state) || _OnUpdateViewCommand(id, state);
}

// --- printing -----------------------------------------------------------------------------

bool ImageView::_PreparePrint()
{
    ICameraView* camera = CameraView();
    IEnvironment* environment = IEnvironment::Instance();
    if (!camera || !environment)
        return false;
    // The printer object is made on the first print and kept; later prints just load it again.
    if (!mPrinter)
        if (IFactory* factory = IFactory::Instance())
            mPrinter = factory->CreatePrinter();
    if (!mPrinter)
        return false;
    // The picture with its overlay, as the user sees it, goes to the printer through a file.
    const tools::string path = environment->TempFolder() + L"print.jpg";
    if (!camera->SaveImage(1, path.Safe(), tools::direct2d::sizef{0, 0}))
        return false;
    mPrinter->Initialize(path.Safe());
    // Saving the file is not enough: the printer must also hold something to print after reading
    // it.
    return !mPrinter->IsEmpty();
}

bool ImageView::_PrintPages(QPrinter& printer)
{
    // Relies on an earlier _PreparePrint and prints nothing after Terminate. It does not end the
    // job itself, so a preview can call it repeatedly.
    if (!mPrinter || mPrinter->IsEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    mPrinter->Exec(&painter);
    // Ended by hand because the result is part of the outcome; the painter's destructor would
    // discard it.
    return painter.end();
}

bool ImageView::Print(QPrinter& printer)
{
    const bool printed = _PreparePrint() && _PrintPages(printer);
    // Runs after failures too, so no job stays open. The object remains for the next print.
    if (mPrinter)
        mPrinter->Terminate();
    return printed;
}

void ImageView::_ReportPrintFailure()
{
    control::window::MessageBoxW(control::Lookup(kPrintFailed).toStdWString().c_str(),
                                 control::window::MB_OK | control::window::MB_ICONWARNING);
}

void ImageView::_OnPrint(unsigned id)
{
    auto* frame = control::custom::Ancestor<wizard::ChildFrame>(this);
    // The child frame may take the command over completely; the view then does nothing more.
    if (frame && frame->ForwardPrintCommand(id))
        return;
    if (id == kFilePrintPreview) {
        // Prepared once, before the dialog exists: paintRequested may come many times and each one
        // paints from what mPrinter already holds.
        if (!_PreparePrint()) {
            _ReportPrintFailure();
            return;
        }
        // Owned by the view, which takes it down before its printer goes. The preview lays the
        // page out at the printer's own resolution, as printing does: at the screen's the
        // picture would be scaled by another rule than the one that prints it.
        auto* pages = new QPrinter(QPrinter::HighResolution);
        auto* preview = new QPrintPreviewDialog(pages, this, Qt::Window);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog does not own a printer passed to its constructor, so pages is deleted when
        // the dialog is gone.
        connect(preview, &QObject::destroyed, this, [pages] { delete pages; });
        connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
            if (printer)
                _PrintPages(*printer);
        });
        // The job stays open for as long as the preview may ask for pages, and ends with the
        // dialog.
        connect(preview, &QObject::destroyed, this, [this] {
            if (mPrinter)
                mPrinter->Terminate();
        });
        if (frame)
            frame->SetPrintPreview(preview);
        preview->show();
        return;
    }
    // The printer the user set up; a print keeps what its dialog chose.
    QPrinter& printer = wizard::Application::Printer();
    if (id == kFilePrint) {
        QPrintDialog dialog(&printer, this);
        // Cancelling is no failure, so it ends without a message.
        if (dialog.exec() != QDialog::Accepted)
            return;
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        // Direct printing shows no dialog in which to choose a printer, so without a default one
        // it stops before any picture is saved.
        _ReportPrintFailure();
        return;
    }
    if (!Print(printer))
        _ReportPrintFailure();
}

// --- window events ------------------------------------------------------------------------

bool ImageView::event(QEvent* event)
{
    // Posted from the counting job's thread: the hand-off comes before the event is read.
    tools::thread::Received();
    // The type is compared before the cast, which is valid only for that event class. Both events
    // end here and do not reach QWidget.
    if (event->type() == CommentDialogEvent::EventType()) {
        _OnCommentDialog(static_cast<CommentDialogEvent*>(event)->Shape());
        return true;
    }
    if (event->type() == CountFinishedEvent::EventType()) {
        _OnCountFinished();
        return true;
    }
    return QWidget::event(event);
}

bool ImageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mCamera && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            _WheelRotate(wheel->angleDelta().y());
            wheel->accept();
            // Returning true keeps the event from the camera window, which would otherwise zoom as
            // well as turn.
            return true;
        }
    }
    if (watched == &mCamera && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Once the controller has had the release (it may end a shape being made).
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The position is captured by value because the event no longer exists when the timer
        // fires. The release is not consumed, so the camera window still receives it before the
        // menu opens.
        QTimer::singleShot(0, this, [this, at] { _ShowContextMenu(at); });
    }
    return QWidget::eventFilter(watched, event);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The camera window fills the view. It is left alone before creation and at a zero width or
    // height, so it keeps its last usable size.
    if (mCreated && event->size().width() > 0 && event->size().height() > 0)
        mCamera.setGeometry(rect());
}

void ImageView::_WheelRotate(int delta)
{
    // A degree a turn of the wheel: towards the user (delta 0 or less) adds one.
    ICameraView* camera = CameraView();
    IPresenter* presenter = camera ? camera->Presenter() : nullptr;
    if (!presenter)
        return;
    // Only the sign of delta counts: a report of 120 and one of 240 both turn by one degree.
    // Rotation is read back from the presenter, so turns add up without a counter in the view.
    presenter->Rotation(presenter->Rotation() + (delta <= 0 ? 1.0 : -1.0));
    camera->Render();
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    // With Ctrl the wheel turns the picture (the camera window's own wheel is caught on its
    // way, see eventFilter); without it the camera window zooms, and a wheel that reaches
    // the view itself goes on.
    if (event->modifiers() & Qt::ControlModifier) {
        _WheelRotate(event->angleDelta().y());
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

}  // namespace zel::measure::main
