#pragma once

// The view of one image document. It holds the document's camera view as its only child and
// keeps it covering its area, prints the picture, shows the context menus, keeps the ribbon's
// property controls in step with the selection, and handles the ribbon and menu commands that
// act on one image (the frame routes a command to the active view first).
//
// The command handlers live in three sources: ImageView.cpp (window, printing, menus, property
// panels, saving), ImageViewCommands.cpp (view transform, overlays, creation modes, editing,
// shape properties and options, image dialogs), ImageViewLens.cpp (lens menu, clipboard, the
// messages posted to the view). GUI thread only.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "interface/container/sptr.h"
#include "measure/main/CameraView.h"
#include "measure/wizard/ChildFrame.h"
#include "tools/direct2d/wic.h"

class QMenu;
class QPrinter;

namespace zel {
class ICameraView;
class IPrinter;
class IShapeController;
class IShapeRenderer;
}  // namespace zel

namespace zel::control::custom {
class RibbonBar;
}

namespace zel::measure::main {

class Document;

class ImageView : public QWidget, public control::custom::CommandTarget {
    Q_OBJECT
public:
    // Overlay visibilities remembered by "hide or restore all": grid, scale bar, calibration
    // information, image information, date stamp, comment plane.
    static constexpr int kRemembered = 6;

    explicit ImageView(Document* document, QWidget* parent = nullptr,
                       zel::d3d10::window::eRoute route = zel::d3d10::window::eRoute::Automatic);
    ~ImageView() override;

    Document* GetDocument() const;
    // The camera view as the libraries see it: the embedded one once created, or the one a
    // test put in its place.
    ICameraView* CameraView() const;
    // The embedded camera view.
    main::CameraView& Camera() { return mCamera; }
    // Puts another camera view in place of the embedded one (tests; not owned, null restores).
    void SetCameraView(ICameraView* camera);

    // The initial update: the camera window is created over the whole view and loads the
    // document's picture. False, with nothing shown, when the picture cannot be read.
    bool Load();
    // The same with the picture already decoded (off the GUI thread), instead of reading the
    // document's file here.
    bool Load(const IImageFile& decoded);
    // The shown picture (empty before Load).
    QImage Picture() const;
    // Where a picture of `picture` pixels is drawn fitted whole into `window`: centred, aspect
    // kept, never enlarged beyond its own size.
    static QRect FittedRect(const QSize& picture, const QSize& window);

    // A new picture for the view (a filter's result): handed to the presenter as a copy.
    void Image(const tools::direct2d::wic& picture);
    // The overlay controls of the ribbon, then the selection's panels.
    void UpdateRibbonProperty();
    // The view became the active one: the navigator and the property helper follow it.
    void Activate();
    // The selection or the creation mode changed: the mode shown on the ribbon, the option
    // dialog told, the property panels and the ribbon category follow.
    void ChangeSelect();

    // The ribbon category of a shape type: 2 measurements, 5 comments, 6 overlays; -1 none.
    static int CategoryOf(unsigned type);
    // The context menu for a selection (201, 202 or 204); 0 when none is shown.
    static int ContextMenuOf(unsigned selectionType, int selected, unsigned firstType);
    // The context menu a controller's state asks for: 0 (none) while a shape is being made
    // or while the controller refuses menus, else the menu of its selection.
    static int ContextMenuOf(IShapeController* controller);
    // One rotation step of s degrees from the current rotation: the new rotation.
    static double RotationStep(double current, double step);

    // ImageViewCommands.cpp: the shape command last chosen in any view, shared by all of them
    // (-1 before the first, 0 once the application returns to select mode). Choosing another
    // one brings up its ribbon panel; choosing the same again leaves the panel as it is.
    static int LastShapeCommand();
    static void LastShapeCommand(int command);

    // A key pressed on the picture: the desktop's keys for what the ribbon does (each runs
    // the ribbon's command, when that is enabled), zoom about the centre and panning. False
    // for a key that is not one of them.
    bool ViewKey(const QKeyEvent& key);
    // The ribbon's zoom box shows this view's zoom, when it is the view in front.
    void ShowZoom();
    // Runs a command as its ribbon button does: only when the view or the frame enables it.
    bool RunEnabled(unsigned id);

    // CommandTarget
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, control::custom::CommandState& state) override;

    // Printing: the picture with its overlay saved as the temporary "print.jpg" and printed
    // to `printer` scaled to its page. False, and nothing printed, when it cannot be made.
    bool Print(QPrinter& printer);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The camera window's right-button release (the context menu) and Ctrl + wheel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ImageViewCommands.cpp
    bool _OnViewCommand(unsigned id);
    bool _OnTransformCommand(unsigned id);
    bool _OnOverlayCommand(unsigned id, IShapeController* controller);
    bool _OnEditCommand(unsigned id, IShapeController* controller);
    bool _OnUpdateViewCommand(unsigned id, control::custom::CommandState& state);
    // ImageViewLens.cpp
    bool _OnLensCommand(unsigned id);
    bool _OnUpdateLensCommand(unsigned id, control::custom::CommandState& state);
    // The comment text dialog for a text shape the controller has just made (by serial).
    void _OnCommentDialog(uint64_t shape);
    // An automatic count finished: both output lists of the document are brought up to date.
    void _OnCountFinished();
    // Copies the view's window to the clipboard.
    void _Copy();

    // ImageView.cpp
    void _UpdatePropertyPanels(unsigned shownType);
    void _UpdateOverlayControls();
    void _Redraw();
    void _RefreshProperties();

    // --- window, printing, menus and panels (ImageView.cpp, ImageViewLens.cpp) ---
public:
    static constexpr unsigned kFileSave = control::command::kCmdFileSave;
    static constexpr unsigned kFileSaveAs = control::command::kCmdFileSaveAs;
    static constexpr unsigned kFilePrint = wizard::ChildFrame::kFilePrint;
    static constexpr unsigned kFilePrintDirect = wizard::ChildFrame::kFilePrintDirect;
    static constexpr unsigned kFilePrintPreview = wizard::ChildFrame::kFilePrintPreview;
    static constexpr unsigned kEditCopy = control::command::kCmdEditCopy;
    // The message shown when the picture to print cannot be made or the printer refuses.
    static constexpr const wchar_t* kPrintFailed = L"IMAGEVIEW_MSG_PRINT_FAILED";

    // The ribbon position of a category number of CategoryOf (2, 5, 6): the category that
    // holds the property elements of that shape group (measurements, comments, overlays); -1 when the ribbon
    // has none of them.
    static int RibbonCategoryIndex(const control::custom::RibbonBar& ribbon, int category);
    // The context menu `id` of the language bundle with the state of each command, or null
    // when the bundle has no such menu. Owned by parent.
    QMenu* CreateContextMenu(int id, QWidget* parent);
    // The printer of this view (made by the factory on the first print), or null before.
    IPrinter* Printer() const;

private:
    // The main frame's ribbon, or null.
    static control::custom::RibbonBar* _Ribbon();
    IShapeController* _Controller() const;
    // What draws this view's shape layers: the controller's renderer, else the embedded
    // camera view once created.
    IShapeRenderer* _Renderer() const;
    // A print command: the print dialog, the default printer or the preview; a failure is
    // told to the user.
    void _OnPrint(unsigned id);
    void _ReportPrintFailure();
    // Begin printing: the printer made when there is none, the picture with its overlay
    // saved as the temporary "print.jpg" and loaded into it. False when either fails.
    bool _PreparePrint();
    // The loaded picture onto the printer's page; false when the printer cannot begin.
    bool _PrintPages(QPrinter& printer);
    // Ctrl + wheel: a degree a notch, towards the user (delta 0 or less) adding one.
    void _WheelRotate(int delta);
    // The context menu of the controller's state at a screen point, when it asks for one.
    void _ShowContextMenu(const QPoint& at);
    // Runs a command of a context menu: this view first, then the frame's routing.
    void _RunMenuCommand(unsigned id);

    // Null once the document has gone (a message posted before it went then does nothing).
    QPointer<Document> mDocument;
    main::CameraView mCamera;
    ICameraView* mCameraOverride = nullptr;
    bool mCreated = false;
    tools::container::sptr<IPrinter> mPrinter;
    std::array<bool, kRemembered> mRemembered{true, true, true, true, true, true};
};

}  // namespace zel::measure::main
