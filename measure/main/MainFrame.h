#pragma once

// The program's main window: the documents as tabs of an MDI area, the ribbon, six toolbars,
// the status bar and six docking panes (folder tree, file list, statistics list, measure list,
// properties, zoom navigator). The application object makes one, calls LoadFrame and keeps it
// as its main window. GUI thread only.

#include <QMainWindow>

#include <vector>

#include "interface/IShape.h"

class QDialog;
class QMdiArea;

namespace zel {
class IFileList;
class IFolderTree;
class IOutputList;
class IProperties;
class IZoomNavi;
}  // namespace zel

namespace zel::measure::main {

class Document;

class MainFrame : public QMainWindow {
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

    // A child frame became active.
    void ActivateView(QWidget* view);

    // The interface lock (null unlocks) and the manual calibration's frame lock.
    void Lock(QWidget* view);
    void LockFrame(bool on);
    bool IsLocked() const;

    void ShowProperties(bool show);
    void UpdateRibbon();
    void UpdateManualCountGroup();
    // The ribbon panel of a shape command (400-416; 0 = none).
    void SelectShapePanel(int command);
    // The panel and modeless option dialog of a shape type; the dialog then open, or null.
    QDialog* ChangeMode(IShape::eType type);
    QDialog* CurrentDialog() const;

    // Zoom (1 = 100 %), picture size, pointer position in the picture and the colour under it
    // (0x00BBGGRR) into the status bar.
    void SetStatusText(double zoom, const int size[2], const int point[2], unsigned colour);
    // 0, 1 (default) or 2.
    void ChangeFontSize(int selection);

private:
    struct Private;
    Private* d;
};

}  // namespace zel::measure::main
