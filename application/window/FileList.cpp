/*
 * Keeps two lists, one for local folders and one for the device, stacked in one framed area under
 * a toolbar. Which of them is hidden is the state the refresh, focus and column code goes by; this
 * code hides the device list at the start and leaves later switching to others. View mode and font
 * are set on both lists together, so the device list's values stand for both. The column widths
 * pass from the setting to both headers, from a dragged header to the other one, and back to the
 * setting on destruction.
 */
#include "application/window/FileList.h"

#include "application/window/ColumnWidths.h"
#include "application/window/DockingFrame.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include "control/custom/FileList.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellList.h"
#include "interface/IEnvironment.h"

namespace zel::application::window {

namespace {

QHeaderView* HeaderOf(QTreeView* view)
{
    return view ? view->header() : nullptr;
}

}  // namespace

FileList::FileList(QWidget* parent) : ToolbarWnd(parent)
{
    mArea = FramedArea(this);
    auto* area = static_cast<QVBoxLayout*>(mArea->layout());

    mShell = new control::custom::ShellList(mArea);
    mShell->Create(mArea, 1002);
    mList = new control::custom::FileList(mArea);
    mList->Create(mArea, 1001);
    area->addWidget(mShell);
    area->addWidget(mList);
    mList->hide();
    CreateToolBar(315, false);
    AdjustLayout();

    IEnvironment* environment = IEnvironment::Instance();
    // Without an environment the lists start in report view; with one, any value but 0 means
    // report.
    const bool report = !environment || environment->GetLocalXmlInt(L"LOCAL/FILELIST/REPORT") != 0;
    mList->ReportMode(report);
    mShell->ReportMode(report);
    _LoadColumn();

    // One tracker serves both headers, and as a child of the window it goes with it.
    auto* track = new HeaderTrack([this] { OnEndTrack(); }, this);
    track->Watch(HeaderOf(mList->ReportView()));
    track->Watch(HeaderOf(mShell->ReportView()));
}

FileList::~FileList()
{
    // The lists are child widgets, deleted by the base class after this body, so the mode can
    // still be read here.
    if (IEnvironment* environment = IEnvironment::Instance())
        environment->SetLocalXmlInt(L"LOCAL/FILELIST/REPORT", mList->ReportMode() ? 1 : 0);
    _SaveColumn();
}

void FileList::AdjustLayout()
{
    // The toolbar keeps its height at the top; the lists fill the rest, one pixel in.
    if (Bar())
        Bar()->setFixedHeight(Bar()->sizeHint().height());
    layout()->activate();
    update();
}

void FileList::FontSize(int height)
{
    // Only the device list's font is compared; both lists get the same font below, so an unchanged
    // height skips both.
    if (!FontOfHeight(mList->font(), height, mFont))
        return;
    mList->setFont(mFont);
    mShell->setFont(mFont);
}

bool FileList::OnCommand(unsigned id)
{
    switch (id) {
    case kReport:
        if (!mList->ReportMode())
            _ReportMode(true);
        return true;
    case kIcon:
        if (mList->ReportMode())
            _ReportMode(false);
        return true;
    case kRefresh:
        // isHidden tells the list's own hidden flag, so the choice holds even while the whole
        // window is not shown.
        if (mList->isHidden())
            mShell->Refresh();
        else
            mList->UpdateFiles();
        return true;
    default:
        return false;
    }
}

bool FileList::OnUpdateCommand(unsigned id, control::custom::CommandState& state)
{
    switch (id) {
    case kReport:
        state.checked = mList->ReportMode();
        return true;
    case kIcon:
        state.checked = !mList->ReportMode();
        return true;
    case kRefresh:
        // Nothing to set: returning true just marks the command as one of this window's.
        return true;
    default:
        return false;
    }
}

void FileList::_ReportMode(bool report)
{
    mList->ReportMode(report);
    mShell->ReportMode(report);
}

QWidget* FileList::_VisibleList() const
{
    return mList->isHidden() ? static_cast<QWidget*>(mShell) : static_cast<QWidget*>(mList);
}

void FileList::OnEndTrack()
{
    // The drag took place in the list the user sees, so that one is the source and the other the
    // target.
    const bool device = !mList->isHidden();
    QHeaderView* from = HeaderOf(device ? mList->ReportView() : mShell->ReportView());
    QHeaderView* to = HeaderOf(device ? mShell->ReportView() : mList->ReportView());
    if (!from)
        return;
    // The kept widths are replaced as a whole, so their count becomes that of the source header.
    mWidths.assign(static_cast<size_t>(from->count()), 0);
    for (int column = 0; column < from->count(); ++column)
        mWidths[static_cast<size_t>(column)] = from->sectionSize(column);
    _VisibleList()->update();
    if (!to)
        return;
    // Bounded by both counts: with four source and three target columns, three are copied and the
    // fourth stays in mWidths only. The tracker has already ended its drag, so these resizes do
    // not call back here.
    for (int column = 0; column < to->count() && column < int(mWidths.size()); ++column)
        to->resizeSection(column, mWidths[static_cast<size_t>(column)]);
}

void FileList::_LoadColumn()
{
    if (!IEnvironment::Instance())
        return;
    mWidths = LoadColumnWidths(L"LOCAL/FILELIST/WIDTH");
    for (QHeaderView* header : {HeaderOf(mList->ReportView()), HeaderOf(mShell->ReportView())}) {
        if (!header)
            continue;
        // Columns the setting does not name keep the lists' own widths.
        for (int column = 0; column < header->count() && column < int(mWidths.size()); ++column)
            header->resizeSection(column, mWidths[static_cast<size_t>(column)]);
    }
}

void FileList::_SaveColumn()
{
    // Without a drag, mWidths still holds what was loaded, so that is written back.
    SaveColumnWidths(L"LOCAL/FILELIST/WIDTH", mWidths);
}

void FileList::paintEvent(QPaintEvent* event)
{
    // The base paints first, so that the frame lies on top of its background.
    ToolbarWnd::paintEvent(event);
    PaintFrame(this, mArea);
}

void FileList::focusInEvent(QFocusEvent* event)
{
    ToolbarWnd::focusInEvent(event);
    _VisibleList()->setFocus();
}

}  // namespace zel::application::window
