#pragma once

// The main frame's state and the small lookups its three sources share: the frame with its
// panes and bars (MainFrame.cpp), the ribbon it builds (MainFrameRibbon.cpp) and its commands
// (MainFrameCommands.cpp). Included by those sources only. GUI thread only.

#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

#include "control/custom/CommandIds.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "control/window/ToolBar.h"
#include "interface/IApplication.h"
#include "interface/ICalibrationManager.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShape.h"
#include "interface/IShapeController.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

struct MainFrame::Private {
    QMdiArea* mdi = nullptr;
    control::custom::RibbonBar* ribbon = nullptr;
    QLabel* statusMain = nullptr;
    QLabel* statusExtended = nullptr;
    bool loaded = false;

    IFolderTree* folderTree = nullptr;
    QPointer<QWidget> folderTreeWindow;  // watched for the connection's events
    IFileList* fileList = nullptr;
    IOutputList* statisticsList = nullptr;
    IOutputList* measureList = nullptr;
    IProperties* properties = nullptr;
    IZoomNavi* zoomNavi = nullptr;
    std::map<unsigned, QPointer<QDockWidget>> panes;  // by pane id

    // Visibility of ribbon, status bar and the six panes before full screen hid them.
    bool barsVisible[8] = {};
    std::vector<control::window::ToolBar*> toolbars;
    struct Saved {
        bool visible = false;
        QRect rect;
    } saved[6];

    // The bar that leads back out of full screen, and where it stood.
    QWidget* fullScreenBar = nullptr;
    QPoint fullScreenBarPosition;
    bool fullScreen = false;
    bool wasMaximized = false;

    QPointer<QDialog> dialog;
    IShape::eType type = IShape::eNone;
    // Set while a panel is built or the mode changes: the selection cleared on the way makes
    // the controller report its mode of before, which must not change the mode again.
    bool changingMode = false;

    std::vector<Document*> documents;
    bool locked = false;
    QPointer<QWidget> lockedView;

    unsigned look = control::command::kCmdLookDark;
    int fontSelection = 1;
};

namespace frame {

inline constexpr const wchar_t* kFontSizeKey = L"LOCAL/INITIALIZE/FONTSIZE";

inline IEnvironment* Environment() { return IEnvironment::Instance(); }

inline QString ProgramName()
{
    return QString::fromWCharArray(Environment() ? Environment()->ApplicationName() : L"Vistrel");
}

inline IMeasureSetting* Setting() { return IMeasureSetting::Instance(); }

inline QString ToQt(const tools::string& text) { return QString::fromWCharArray(text.Safe(), text.Length()); }

// The font-size selection 0, 1 or 2; anything else is the default 1.
inline int BoundFontSize(int selection) { return selection >= 0 && selection <= 2 ? selection : 1; }

inline ICameraView* CameraViewOf(QWidget* view)
{
    if (auto* image = qobject_cast<ImageView*>(view))
        return image->CameraView();
    return nullptr;
}

inline IShapeController* ControllerOf(ICameraView* camera) { return camera ? camera->ShapeController() : nullptr; }

// The camera view of the frame's active view; without one in front, the view the application
// names active.
inline ICameraView* ActiveCameraOf(QWidget* activeView)
{
    ICameraView* camera = CameraViewOf(activeView);
    if (!camera)
        if (IApplication* application = IApplication::Instance())
            camera = application->ActiveCameraView();
    return camera;
}

// The lens menu as the calibration manager lays it out: lenses, their adapters, the adapters'
// magnifications, each item with its command id (the manager's key for the entry).
inline void AddLensItems(control::custom::RibbonButton& menu,
                         const std::vector<ICalibrationManager::LensMenuItem>& items)
{
    for (const ICalibrationManager::LensMenuItem& item : items) {
        control::custom::RibbonButton* added =
            menu.AddSubItem(item.command, control::ToQString(item.name), item.command);
        AddLensItems(*added, item.items);
    }
}

inline void FillLensMenu(ICalibrationManager& manager, control::custom::RibbonButton& menu)
{
    manager.SetCombo(&menu);
    menu.RemoveAllSubItems();
    AddLensItems(menu, manager.LensMenu());
}

}  // namespace frame
}  // namespace zel::measure::main
