/*
 * Keeps one list widget per document as a tab page and gives the lists a common menu, font and set
 * of column widths. AddDocument builds a list with its model, lets the derived class make the
 * columns, and then adds the tab. When a view needs a cell, OutputListModel::data passes the
 * request to the window's _Text, so the model stores no texts. The widths are loaded in the
 * constructor, replaced by OnEndTrack after a column drag, and saved in the destructor. The tab
 * widget itself is the register of lists: _Lists and ListOf walk its pages.
 */
#include "application/window/OutputList.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "application/window/BundleMenu.h"
#include "application/window/ColumnWidths.h"
#include "application/window/DockingFrame.h"
#include "control/custom/OutputListCtrl.h"
#include "control/custom/QtText.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IImageFile.h"

namespace zel::application::window {

using control::custom::OutputListCtrl;

OutputListModel::OutputListModel(OutputList& window, measure::main::Document* document, QObject* parent)
    : QAbstractTableModel(parent), mWindow(window), mDocument(document)
{
}

void OutputListModel::Columns(const QStringList& titles, const std::vector<Qt::Alignment>& alignments)
{
    beginResetModel();
    mTitles = titles;
    mAlignments = alignments;
    endResetModel();
}

// Growing from 5 to 8 rows announces an insertion of rows 5 to 7, and shrinking from 8 to 5 the
// removal of the same rows. Unlike a model reset, this keeps the selection on the rows that
// remain. A negative count is taken as 0.
void OutputListModel::RowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows > mRows) {
        beginInsertRows(QModelIndex(), mRows, rows - 1);
        mRows = rows;
        endInsertRows();
    } else if (rows < mRows) {
        beginRemoveRows(QModelIndex(), rows, mRows - 1);
        mRows = rows;
        endRemoveRows();
    }
    // The rows kept may show other results now: every text is asked again when painted.
    if (mRows > 0 && !mTitles.isEmpty())
        emit dataChanged(index(0, 0), index(mRows - 1, int(mTitles.size()) - 1), {Qt::DisplayRole});
}

int OutputListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has to report 0.
    return parent.isValid() ? 0 : mRows;
}

int OutputListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mTitles.size());
}

QVariant OutputListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= mRows || index.column() >= int(mTitles.size()))
        return {};
    if (role == Qt::DisplayRole)
        return mWindow._Text(mDocument, index.row(), index.column());
    // A column without an alignment of its own falls through to the empty value, which leaves the
    // view's default.
    if (role == Qt::TextAlignmentRole && size_t(index.column()) < mAlignments.size())
        return QVariant::fromValue(mAlignments[size_t(index.column())] | Qt::AlignVCenter);
    return {};
}

QVariant OutputListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(mTitles.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return mTitles[section];
    if (role == Qt::TextAlignmentRole && size_t(section) < mAlignments.size())
        return QVariant::fromValue(mAlignments[size_t(section)] | Qt::AlignVCenter);
    return {};
}

OutputList::OutputList(const wchar_t* key, QWidget* parent) : QWidget(parent), mKey(key)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mTab = new QTabWidget(this);
    mTab->setObjectName(QString::number(kTabId));
    mTab->setTabPosition(QTabWidget::South);
    mTab->setDocumentMode(true);
    mTab->setTabsClosable(false);
    mTab->setMovable(true);
    layout->addWidget(mTab);
    mTrack = new HeaderTrack([this] { OnEndTrack(); }, this);
    // During construction this virtual call reaches OutputList's own version, as the derived part
    // does not exist yet; the same holds for _SaveColumn in the destructor.
    _LoadColumn();
}

OutputList::~OutputList()
{
    _SaveColumn();
}

void OutputList::_LoadColumn()
{
    mWidths = LoadColumnWidths((mKey + L"WIDTH").Safe());
}

void OutputList::_SaveColumn()
{
    SaveColumnWidths((mKey + L"WIDTH").Safe(), mWidths);
}

// The default stands in just for columns beyond the kept ones: with widths {80, 0}, column 1 gives
// 0, meaning hidden, and column 2 gives 100.
int OutputList::_Width(int column) const
{
    return column >= 0 && size_t(column) < mWidths.size() ? mWidths[size_t(column)] : kDefaultWidth;
}

// The result is null as soon as the application, the document or its view is missing, so callers
// test it before use.
IShapeController* OutputList::_Controller(measure::main::Document* document)
{
    IApplication* application = IApplication::Instance();
    ICameraView* view = application && document ? application->CameraView(document) : nullptr;
    return view ? view->ShapeController() : nullptr;
}

OutputListModel* OutputList::_Model(OutputListCtrl* list)
{
    return list ? qobject_cast<OutputListModel*>(list->model()) : nullptr;
}

std::vector<OutputListCtrl*> OutputList::_Lists() const
{
    std::vector<OutputListCtrl*> lists;
    for (int tab = 0; tab < mTab->count(); ++tab)
        if (auto* list = qobject_cast<OutputListCtrl*>(mTab->widget(tab)))
            lists.push_back(list);
    return lists;
}

OutputListCtrl* OutputList::ListOf(measure::main::Document* document) const
{
    if (!document)
        return nullptr;
    for (OutputListCtrl* list : _Lists())
        if (list->Document() == document)
            return list;
    return nullptr;
}

void OutputList::_Label(OutputListCtrl* list)
{
    IApplication* application = IApplication::Instance();
    ICameraView* view = application ? application->CameraView(list->Document()) : nullptr;
    if (!view)
        return;
    const QString path = control::ToQString(view->ImageFile().Path());
    list->DocumentPath() = path;
    const int tab = mTab->indexOf(list);
    // With no path yet the tab text stays empty, which is the sign for Active to try the label
    // again.
    if (tab >= 0 && !path.isEmpty())
        mTab->setTabText(tab, QFileInfo(path).fileName());
}

void OutputList::AddDocument(measure::main::Document* document)
{
    if (!document || ListOf(document))
        return;
    auto* list = new OutputListCtrl(mTab);
    // A list that fails here has not become a tab, so deleting it leaves no trace in the window.
    if (!list->Create(mTab, kListId)) {
        delete list;
        return;
    }
    // _MenuID is virtual and would still answer 119 in the base constructor; by now a derived
    // number such as MeasureList's 203 is in effect.
    if (!mMenu)
        mMenu = LoadBundleMenu(_MenuID(), this);
    list->Menu(mMenu);
    list->Document() = document;
    // The model must be set before _MakeColumn, which reaches it through _Model and sets no
    // columns without it. As a child of the list it is deleted with it.
    list->setModel(new OutputListModel(*this, document, list));
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->horizontalHeader()->setHighlightSections(false);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    // A new list takes the font the others were given.
    if (const std::vector<OutputListCtrl*> lists = _Lists(); !lists.empty()) {
        // The new list is not a tab page yet, so _Lists holds just the older ones and front()
        // cannot be the list itself.
        list->setFont(lists.front()->font());
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    }
    _MakeColumn(list);
    mTrack->Watch(list->horizontalHeader());
    mTab->addTab(list, QString());
    // _Label finds the tab by the list's index, so it has to come after addTab.
    _Label(list);
    _Attached(list);
}

void OutputList::RemoveDocument(measure::main::Document* document)
{
    OutputListCtrl* list = ListOf(document);
    if (!list)
        return;
    mTab->removeTab(mTab->indexOf(list));
    // removeTab takes the page out without deleting it, so the list is freed here, along with its
    // model.
    delete list;
}

QAbstractItemView* OutputList::FindList(measure::main::Document* document)
{
    return ListOf(document);
}

void OutputList::Active(measure::main::Document* document)
{
    if (OutputListCtrl* list = ListOf(document)) {
        if (mTab->tabText(mTab->indexOf(list)).isEmpty())
            _Label(list);
        mTab->setCurrentWidget(list);
    }
}

void OutputList::OnEndTrack()
{
    auto* active = qobject_cast<OutputListCtrl*>(mTab->currentWidget());
    if (!active)
        return;
    QHeaderView* from = active->horizontalHeader();
    mWidths.assign(size_t(from->count()), 0);
    // If the active list has widths 120, hidden and 60, the kept widths become {120, 0, 60}. The
    // other lists then take 120 and 60, and their column 1 keeps its own width.
    for (int column = 0; column < from->count(); ++column)
        mWidths[size_t(column)] = from->isSectionHidden(column) ? 0 : from->sectionSize(column);
    for (OutputListCtrl* list : _Lists()) {
        if (list == active)
            continue;
        QHeaderView* to = list->horizontalHeader();
        // A hidden column stays hidden.
        for (int column = 0; column < to->count() && size_t(column) < mWidths.size(); ++column)
            if (!to->isSectionHidden(column) && mWidths[size_t(column)] > 0)
                to->resizeSection(column, mWidths[size_t(column)]);
    }
}

void OutputList::FontSize(int height)
{
    for (OutputListCtrl* list : _Lists()) {
        QFont font;
        if (!FontOfHeight(list->font(), height, font))
            continue;
        mFont = font;
        list->setFont(mFont);
        // The row headers are in Fixed mode and do not follow the font, so the row height is set
        // anew with each font change.
        list->verticalHeader()->setDefaultSectionSize(QFontMetrics(mFont).height() + 4);
        list->FitHeadings();
    }
}

void OutputList::UpdateFonts()
{
    // The application font replaces any size that FontSize gave the lists.
    for (OutputListCtrl* list : _Lists()) {
        list->setFont(QApplication::font());
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
        list->FitHeadings();
    }
}

}  // namespace zel::application::window
