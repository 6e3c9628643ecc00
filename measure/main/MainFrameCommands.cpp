// The main frame's own commands and their states; the frame hands a command to the active view
// first and to the application last.

#include <QCoreApplication>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "interface/IFactory.h"
#include "interface/IOutputList.h"
#include "interface/IServerConnector.h"
#include "interface/IUnit.h"
#include "interface/IZoomNavi.h"
#include "measure/main/Document.h"
#include "measure/main/FrameLooks.h"
#include "measure/main/MainFramePrivate.h"

namespace zel::measure::main {

using namespace control::custom;
using namespace control::command;
using namespace frame;

namespace {

namespace main_frame_commands_local {

// A decimal whole number in [lo, hi] (the whole text, spaces around allowed), or false.
bool WholeNumber(const QString& text, int lo, int hi, int& value)
{
    // The text counts only as a whole: with limits 0 and 15, " 12 " gives 12, while "2.5", "16"
    // and an empty field are refused. On false, value keeps what it held, so a caller can go on
    // using its own default.
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok, 10);
    if (!ok || parsed < lo || parsed > hi)
        return false;
    value = parsed;
    return true;
}

}  // namespace main_frame_commands_local

// A command's way: the active view, then the frame (own), then the application; true where
// one of them took it.
template <class Own, class Ask>
bool RouteCommand(QWidget* view, Own&& own, Ask&& ask)
{
    // Without an active view the cast of the null pointer gives null, and the route simply starts
    // at the frame.
    if (auto* target = dynamic_cast<CommandTarget*>(view))
        if (ask(*target))
            return true;
    // Taken means that the search ends, not that something happened: several of the frame's
    // handlers return true after doing nothing, and the application is then not asked.
    if (own())
        return true;
    if (auto* application = dynamic_cast<CommandTarget*>(QCoreApplication::instance()))
        return ask(*application);
    return false;
}

}  // namespace

// Goes through every open document and not just the active one, because the measure setting is
// shared by all of them. A document without a camera view or controller is passed over.
void MainFrame::_Refresh()
{
    for (Document* document : d->documents)
        if (IShapeController* controller = ControllerOf(document->CameraView()))
            controller->UpdateMeasureView();
}

// The command and its state query take the same route through RouteCommand. A target that answers
// one of the two for an id should answer the other as well, or the button's state and its action
// come from different places.
bool MainFrame::OnCommand(unsigned id)
{
    return RouteCommand(
        ActiveView(), [&] { return _OwnCommand(id); }, [&](CommandTarget& target) { return target.OnCommand(id); });
}

bool MainFrame::OnUpdateCommand(unsigned id, CommandState& state)
{
    return RouteCommand(
        ActiveView(), [&] { return _OwnUpdate(id, state); },
        [&](CommandTarget& target) { return target.OnUpdateCommand(id, state); });
}

// Single ids are handled in the switch, then the ranges of looks, toolbars and panes; what is left
// goes to _SettingCommand, whose false passes the command on to the application.
bool MainFrame::_OwnCommand(unsigned id)
{
    IApplication* application = IApplication::Instance();
    IServerConnector* connector = application ? application->ServerConnector() : nullptr;
    RibbonBar* ribbon = d->ribbon;
    // The microscope link's commands do nothing without a link.
    const auto link = [connector](void (IServerConnector::*call)()) {
        if (connector)
            (connector->*call)();
        return true;
    };

    switch (id) {
    case kCmdCapture:
        return link(&IServerConnector::Capture);
    case kCmdBackup:
        return link(&IServerConnector::Backup);
    case kCmdConnect:
        // One button both connects and disconnects, and the link's state at the moment of the
        // click decides. Without a connector the test stops early and picks Connect, which the
        // helper then does not call.
        return link(connector && connector->IsConnect() ? &IServerConnector::Disconnect : &IServerConnector::Connect);
    case kCmdServerSetting:
        return link(&IServerConnector::Setting);
    case kCmdFullScreen:
        _FullScreen();
        return true;
    case kCmdWindows:
        _WindowsMenu();
        return true;
    // The zero timer lets this handler return to its caller before the window begins to close.
    // With the frame as its context object, the timer does not fire once the frame is gone.
    case kCmdExit:
        // Through the close event, so a lock or an unsaved document still has its say.
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    case kCmdResetWindowPlace:
        _ResetWindowPlace();
        return true;
    case kCmdMeasuringLayout:
    case kCmdStandardLayout:
        _Layout(id);
        return true;
    case kCmdTextSize:
        // The index of the chosen entry is the font selection itself; ChangeFontSize takes an
        // index outside 0 to 2 as 1, so it needs no test here.
        if (auto* combo = ribbon ? ribbon->Find<RibbonComboBox>(kCmdTextSize) : nullptr)
            ChangeFontSize(combo->GetCurSel());
        return true;
    case kCmdLookMenu:
    case kCmdLensMenu:
        return true;  // menus: their items carry the commands
    // The controller is put into the mode without a tool before it is told of the calibration, and
    // both happen before the calibration dialog exists.
    case kCmdCalibration: {
        ICameraView* camera = ActiveCameraOf(ActiveView());
        if (IShapeController* controller = ControllerOf(camera)) {
            controller->Mode(IShape::eNone);
            controller->ChangeCalibration();
        }
        if (IFactory* factory = IFactory::Instance())
            if (QDialog* dialog = factory->CreateCalibrationUI()) {
                // Setting a parent without flags would turn the dialog into a plain child widget
                // inside the frame, so its flags are passed again with the dialog bit. A change of
                // parent also hides a widget, hence show comes last.
                dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
                // The dialog is modeless and no pointer to it is kept here, so it has to delete
                // itself when the user closes it.
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->show();
            }
        return true;
    }
    case kCmdRefillLensMenu:
        if (ICalibrationManager* manager = application ? application->CalibrationManager() : nullptr)
            if (auto* lens = ribbon ? ribbon->Find<RibbonButton>(kCmdLensMenu) : nullptr)
                FillLensMenu(*manager, *lens);
        return true;
    default:
        break;
    }
    if (FrameLooks::IsLook(id)) {
        OnApplicationLook(id);
        return true;
    }
    // The id range is tested, not the toolbar's existence: an id in the range without a toolbar
    // still counts as taken.
    if (id >= kCmdToolbarMeasure && id <= kCmdToolbarImaging) {
        if (QToolBar* toolbar = ToolBarFromId(id))
            toolbar->setVisible(!toolbar->isVisible());
        return true;
    }
    // The status bar's id ends the range of the pane ids but has no pane, so it is treated before
    // PaneFromId is asked.
    if (id >= kCmdShowMeasureList && id <= kCmdShowStatusBar) {
        if (id == kCmdShowStatusBar) {
            statusBar()->setVisible(!statusBar()->isVisible());
        } else if (QDockWidget* pane = PaneFromId(id)) {
            if (pane->isVisible())
                pane->hide();
            else
                _ShowPane(pane);
            // The navigator is brought up to date only when this command has just shown it; after
            // hiding it there is nothing to draw.
            if (id == kCmdShowZoomNavi && pane->isVisible() && d->zoomNavi)
                d->zoomNavi->Update();
        }
        return true;
    }
    return _SettingCommand(id);
}

// The measurement settings of the ribbon.
bool MainFrame::_SettingCommand(unsigned id)
{
    // Both ends belong to the range. The index arithmetic and the casts below rely on this test.
    if (id < kCmdListLength || id > kCmdEdgeThreshold)
        return false;
    IMeasureSetting* setting = Setting();
    RibbonBar* ribbon = d->ribbon;
    if (!setting || !ribbon)
        return true;
    // The setting commands store the opposite of what this returns, so the box must still show the
    // value from before the click. A box that is not in the ribbon reads as unchecked.
    auto checked = [ribbon](unsigned element) {
        auto* box = ribbon->Find<RibbonCheckBox>(element);
        return box && box->isChecked();
    };
    if (id <= kCmdListAreaRatio) {
        // The list items have consecutive ids, so the distance from the first is the flag's index:
        // kCmdListLength gives 0 and the id after it 1. Inserting an id between them would shift
        // the flags.
        setting->DispFlg(int(id - kCmdListLength)) = !checked(id);
        _Refresh();
        return true;
    }
    switch (id) {
    case kCmdResultLabel:
        // The entry's index is stored as the setting, so the order in which _InitRibbon fills this
        // list is part of its meaning.
        if (auto* combo = ribbon->Find<RibbonComboBox>(id))
            setting->LabelDisp() = combo->GetCurSel();
        _Refresh();
        break;
    case kCmdResultLabelNames:
        setting->LabelName() = !checked(id);
        _Refresh();
        break;
    case kCmdResultLabelEveryParticle:
        setting->LabelAll() = !checked(id);
        _Refresh();
        break;
    case kCmdResultDecimals:
        // With 3 stored, typing "5" stores 5, while "16" or "abc" brings 3 back. The list entry is
        // tried first, and the number is written as free text only where the list has no such
        // entry.
        if (auto* combo = ribbon->Find<RibbonComboBox>(id)) {
            // A text that is no count of decimals a result can show puts the value back.
            int value = 0;
            if (main_frame_commands_local::WholeNumber(combo->GetEditText(), 0, 15, value))
                setting->Decimal() = value;
            else if (!combo->SelectItem(QString::number(setting->Decimal())))
                combo->SetEditText(QString::number(setting->Decimal()));
        }
        _Refresh();
        break;
    case kCmdResultUnit:
        // The unit is found by the name shown in the list, since UpdateRibbon fills the list by
        // name and its index is no unit type. A name that gives no valid unit leaves the setting
        // as it was.
        if (auto* combo = ribbon->Find<RibbonComboBox>(id); combo && IUnit::Instance()) {
            const IUnit::eType unit = IUnit::Instance()->UnitType(combo->GetItem(combo->GetCurSel()).toStdWString().c_str());
            if (IUnit::IsValid(unit))
                setting->Unit() = unit;
        }
        // The statistics list is told separately because _Refresh reaches only the documents'
        // views.
        if (d->statisticsList)
            d->statisticsList->ChangeUnit();
        _Refresh();
        break;
    case kCmdResultOrder:
        if (auto* combo = ribbon->Find<RibbonComboBox>(id))
            setting->Order() = combo->GetCurSel();
        _Refresh();
        break;
    case kCmdCursorShape:
        if (auto* gallery = ribbon->Find<RibbonGallery>(id); gallery && gallery->GetSelectedItem() >= 0)
            setting->CursorType() = gallery->GetSelectedItem();
        break;
    case kCmdCursorColor:
        // The palette index is stored, not the colour; a negative index means no usable choice and
        // keeps the old one.
        if (auto* button = ribbon->Find<RibbonColorButton>(id); button && button->GetSelectedIndex() >= 0)
            setting->CursorColor() = button->GetSelectedIndex();
        break;
    case kCmdEdgeSnap:
        setting->Edge() = !checked(id);
        break;
    case kCmdEdgeDistance:
    case kCmdEdgeThreshold:
        if (auto* edit = ribbon->Find<RibbonEdit>(id)) {
            const bool distance = id == kCmdEdgeDistance;
            // A reference to the chosen setting serves both branches: a good number is written
            // through it, a bad one is replaced in the field by the stored value. Typing "300" is
            // accepted as a distance (up to 1000) but refused as a threshold (up to 255).
            int& target = distance ? setting->EdgeDistance() : setting->EdgeThreshold();
            int value = 0;
            if (main_frame_commands_local::WholeNumber(edit->GetEditText(), 0, distance ? 1000 : 255, value))
                target = value;
            else
                edit->SetEditText(QString::number(target));
        }
        break;
    default:
        // An id inside the range without a case of its own is left to the application.
        return false;
    }
    return true;
}

bool MainFrame::_OwnUpdate(unsigned id, CommandState& state)
{
    IApplication* application = IApplication::Instance();
    IServerConnector* connector = application ? application->ServerConnector() : nullptr;
    // Without a connector this is false, which greys capture and backup and leaves the server
    // setting enabled.
    const bool connected = connector && connector->IsConnect();
    switch (id) {
    case kCmdCapture:
    case kCmdBackup:
        state.enabled = connected;
        return true;
    case kCmdConnect:
        state.checked = connected;
        // The caption names what the next click will do, not the present state: "disconnect" while
        // connected, "connect" otherwise.
        state.text = control::Lookup(connected ? L"切断" : L"接続");
        return true;
    case kCmdServerSetting:
        state.enabled = !connected;
        return true;
    case kCmdWindows:
        state.enabled = d->mdi && !d->mdi->subWindowList().isEmpty() && !d->locked;
        return true;
    case kCmdExit:
        state.enabled = !d->locked;
        return true;
    case kCmdFullScreen:
    case kCmdResetWindowPlace:
    case kCmdMeasuringLayout:
    case kCmdStandardLayout:
    case kCmdTextSize:
    case kCmdLookMenu:
    case kCmdLensMenu:
    case kCmdCalibration:
        // These are available at all times, so the state is left as the caller prepared it;
        // returning true keeps the application from being asked.
        return true;
    default:
        break;
    }
    if (FrameLooks::IsLook(id)) {
        state.checked = id == d->look;
        return true;
    }
    if (id >= kCmdToolbarMeasure && id <= kCmdToolbarImaging) {
        if (QToolBar* toolbar = ToolBarFromId(id))
            state.checked = toolbar->isVisible();
        return true;
    }
    if (id >= kCmdShowMeasureList && id <= kCmdShowStatusBar) {
        if (id == kCmdShowStatusBar)
            state.checked = statusBar()->isVisible();
        else if (QDockWidget* pane = PaneFromId(id))
            state.checked = pane->isVisible();
        return true;
    }
    return _SettingUpdate(id, state);
}

bool MainFrame::_SettingUpdate(unsigned id, CommandState& state)
{
    if (id < kCmdListLength || id > kCmdEdgeThreshold)
        return false;
    IMeasureSetting* setting = Setting();
    if (!setting)
        return true;
    if (id <= kCmdListAreaRatio) {
        state.checked = setting->DispFlg(int(id - kCmdListLength));
        return true;
    }
    switch (id) {
    case kCmdResultLabel: {
        ICameraView* camera = ActiveCameraOf(ActiveView());
        IShapeController* controller = ControllerOf(camera);
        // The label choice is greyed only while a controller reports the automatic count mode;
        // with no controller it stays enabled.
        state.enabled = !(controller && controller->AutoCountMode());
        return true;
    }
    case kCmdResultLabelNames:
        state.checked = setting->LabelName();
        // Entries 1 and 3 of the label list are the two that show a result (name with result, and
        // result alone); for 0 and 2 this option is greyed.
        state.enabled = setting->LabelDisp() == 1 || setting->LabelDisp() == 3;
        return true;
    case kCmdResultLabelEveryParticle:
        state.checked = setting->LabelAll();
        state.enabled = setting->LabelDisp() != 0;
        return true;
    case kCmdEdgeSnap:
        state.checked = setting->Edge();
        return true;
    default:
        // The remaining settings have no check mark to report; their values are written into the
        // ribbon by UpdateRibbon.
        return true;
    }
}

}  // namespace zel::measure::main
