#pragma once

// FileList: the file-list docking window. It shows the content of the folder chosen in the
// folder-tree window: the shell list for local folders, or the device file list for folders
// of the microscope (the folder-tree window decides which one is visible), under a toolbar
// that switches both between report and thumbnail view (commands 250, 251) and refreshes the
// visible one (252). A column resized in the visible list is resized in the other as well.
// The view and the column widths are read from local.xml when the window is made and written
// back when it is destroyed ("LOCAL/FILELIST/REPORT", "LOCAL/FILELIST/WIDTH").
//
// Ownership: the two lists are child widgets of the window. GUI thread only.

#include <vector>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "control/window/ToolBar.h"
#include "control/window/ToolbarWnd.h"
#include "interface/IFileList.h"

namespace zel::application::window {

class FileList : public control::window::ToolbarWnd, public IFileList, public control::custom::CommandTarget {
    Q_OBJECT
public:
    static constexpr unsigned kReport = control::command::kCmdFileListDetails;
    static constexpr unsigned kIcon = control::command::kCmdFileListThumbnails;
    static constexpr unsigned kRefresh = control::command::kCmdFileListRefresh;

    explicit FileList(QWidget* parent = nullptr);
    ~FileList() override;

    // IFileList
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int height) override;
    void AdjustLayout() override;
    control::custom::FileList& ListCtrl() override { return *mList; }
    control::custom::ShellList& ShellList() override { return *mShell; }

    // CommandTarget
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, control::custom::CommandState& state) override;

    // The column widths as kept (index = column).
    const std::vector<int>& ColumnWidths() const { return mWidths; }
    // The user ended resizing a column of the visible list (HDN_ENDTRACK).
    void OnEndTrack();

protected:
    virtual void _LoadColumn();
    virtual void _SaveColumn();
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void _ReportMode(bool report);
    // The report view of the list the user sees, and that of the other one.
    QWidget* _VisibleList() const;

    control::custom::FileList* mList;
    control::custom::ShellList* mShell;
    QWidget* mArea;
    std::vector<int> mWidths;
};

}  // namespace zel::application::window
