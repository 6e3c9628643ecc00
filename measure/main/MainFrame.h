#pragma once

// The program's main window: the documents as tabs of an MDI area, the ribbon, six toolbars,
// the status bar and six docking panes (folder tree, file list, statistics list, measure list,
// properties, zoom navigator). The application object makes one, calls LoadFrame and keeps it
// as its main window. GUI thread only.
//
// Commands are numeric ids (those of the ribbon description and the toolbar descriptions).
// The frame is the command target of its ribbon and toolbars and routes every command to the
// active view first, then to its own handlers, then to the application object (when that is a
// command target too).
//
// Ownership: the docking windows are made by the factory and owned by Qt's parent chain
// (frame -> pane -> window); the frame keeps plain pointers to them. The frame owns the ribbon,
// the toolbars, the status bar and the current option dialog; it does not own documents.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "control/custom/CommandTarget.h"
#include "interface/IShape.h"

class QDialog;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QUrl;

namespace zel {
class IDocking;
class IFileList;
class IFolderTree;
class IOutputList;
class IProperties;
class IZoomNavi;
}  // namespace zel

namespace zel::control::custom {
class RibbonBar;
}

namespace zel::measure::main {

class Document;

class MainFrame : public QMainWindow, public control::custom::CommandTarget {
    Q_OBJECT
public:
    MainFrame();
    ~MainFrame() override;

    // Creates the ribbon, bars and panes and loads the saved layout; false when a pane
    // cannot be made (the caller then deletes the frame).
    bool LoadFrame();

    // The tabbed document area; its active sub-window holds the active view.
    QMdiArea* MdiArea() const;
    // The view of the active child window, or null.
    QWidget* ActiveView() const;

    // The docking windows; null before LoadFrame.
    IOutputList* MeasureList() const;
    IOutputList* StatisticsList() const;
    IProperties* Properties() const;
    IZoomNavi* ZoomNavi() const;
    IFolderTree* FolderTree() const;
    IFileList* FileList() const;

    // The open documents in opening order (at most four; the application refuses a fifth).
    const std::vector<Document*>& Documents() const;
    void AddDocument(Document* document);
    // The document's after-close: lists, panel and option dialog follow, then it leaves the set.
    void RemoveDocument(Document* document);
    // The frame's title names the active document, marked "*" once it was changed.
    void ShowDocumentTitle(Document* document);

    // A child frame became active.
    void ActivateView(QWidget* view);

    // The interface lock (null unlocks) and the manual calibration's frame lock.
    void Lock(QWidget* view);
    void LockFrame(bool on);
    bool IsLocked() const;

    void ShowProperties(bool show);
    void UpdateRibbon();
    void UpdateManualCountGroup();
    // The ribbon panel of a measurement command (kCmdMeasureLength-kCmdMeasureColorCount;
    // 0 = none).
    void SelectShapePanel(int command);
    // The panel and modeless option dialog of a shape type; the dialog then open, or null.
    QDialog* ChangeMode(IShape::eType type);
    QDialog* CurrentDialog() const;

    // Zoom (1 = 100 %), picture size, pointer position in the picture and the colour under it
    // (0x00BBGGRR) into the status bar.
    void SetStatusText(double zoom, const int size[2], const int point[2], unsigned colour);
    // 0 (large), 1 (default) or 2 (small); other values are taken as 1.
    void ChangeFontSize(int selection);

    // The ribbon; null before LoadFrame.
    control::custom::RibbonBar* Ribbon() const;
    // The text of the status bar's extended element.
    QString StatusText() const;
    // The pane of a pane command (kCmdShowMeasureList-kCmdShowZoomNavi; kCmdShowStatusBar is
    // no pane), or null.
    QDockWidget* PaneFromId(unsigned id) const;
    // The toolbar of a toolbar command (kCmdToolbarMeasure-kCmdToolbarImaging), or null.
    QToolBar* ToolBarFromId(unsigned id) const;
    // What a toolbar button of the command shows as its tooltip: the text of the shown ribbon
    // element with that id, or nothing.
    QString ToolTipFor(unsigned id) const;

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, control::custom::CommandState& state) override;

    // The visual style of a look command (FrameLooks::IsLook), stored in the profile.
    virtual void OnApplicationLook(unsigned id);
    unsigned ApplicationLook() const;

    // Files dropped at a point of the screen: ignored over the ribbon, the status bar and
    // the docking windows; elsewhere each local file is handed to OpenFile. True when the
    // drop was taken.
    bool OnDropFiles(const QPoint& globalPosition, const QList<QUrl>& urls);

    void SaveToolBars(bool save);
    void HideBars(bool hide);
    void ResetToolBars();
    void SetViewsRedraw(bool on);
    bool IsFullScreenMode() const;
    // The shape type the current option panel or dialog was made for (0 when none).
    IShape::eType ShapeType() const;

    // Whether the desktop session may end now: while the interface is locked it may not, and
    // the user is told why (with `ask`) instead of losing the work in progress.
    bool SessionMayEnd(bool ask);

signals:
    // A file dropped onto the document area, for the application to open.
    void OpenFile(const QString& path);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A key the focused widget did not use, or with no widget focused (DesktopKeys).
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _CreateRibbon();
    void _InitRibbon();
    void _CreateStatusBar();
    void _CreateToolBar();
    bool _CreateDockingPanes();
    bool _CreateDockingPane(const wchar_t* caption, const QRect& rect, unsigned id,
                            Qt::DockWidgetArea area, IDocking* docking);
    void _LoadSettings();
    void _SaveSettings();
    void _ApplyTabs();
    void _Layout(unsigned id);
    void _FullScreen();
    void _ResetWindowPlace();
    void _PaneWidths();
    // Shows a pane with room for its contents.
    void _ShowPane(QDockWidget* pane);
    void _WindowsMenu();
    void _Refresh();
    void _DestroyDialog();
    void _ShowDialog(QDialog* dialog);
    bool _OwnCommand(unsigned id);
    bool _OwnUpdate(unsigned id, control::custom::CommandState& state);
    // The measurement settings' group of the ribbon (the list items to the edge threshold).
    bool _SettingCommand(unsigned id);
    bool _SettingUpdate(unsigned id, control::custom::CommandState& state);
    void _BuildShapePanel(int command);

    struct Private;
    Private* d;
};

}  // namespace zel::measure::main
