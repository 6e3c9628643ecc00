/*
 * Fills a document's measure list from its shape controller and carries selection both ways
 * between rows and shapes. UpdateList sets a row count, and the base's model then asks _Text for
 * the cells being shown, which fetches the items afresh. A released mouse button leads through
 * eventFilter to OnClick, from rows to shapes, while ChangeSelect goes from shapes to rows. Rows
 * and items are matched by index alone, and their counts can differ until UpdateList runs, hence
 * the bounds checks.
 */
#include "application/window/MeasureList.h"

#include <algorithm>
#include <unordered_set>

#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QPointer>

#include "control/custom/OutputListCtrl.h"
#include "control/custom/QtText.h"
#include "interface/IOutputItem.h"
#include "interface/IShapeController.h"

namespace zel::application::window {

using control::custom::OutputListCtrl;
using tools::container::array;

MeasureList::MeasureList(QWidget* parent) : OutputList(L"LOCAL/MEASURELIST/", parent) {}

MeasureList::~MeasureList() = default;

void MeasureList::_MakeColumn(OutputListCtrl* list)
{
    OutputListModel* model = _Model(list);
    if (!model)
        return;
    // Titles follow the order in which ToString fills its texts, since _Text picks a text by
    // column index. They go in before the widths because the header has no sections until the
    // model has columns.
    model->Columns({control::Lookup(L"ラベル名"), control::Lookup(L"項目"), control::Lookup(L"結果"),
                    control::Lookup(L"単位")},
                   {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight});
    for (int column = 0; column < 4; ++column)
        list->ColumnWidth(column, _Width(column));
}

void MeasureList::_Attached(OutputListCtrl* list)
{
    list->viewport()->installEventFilter(this);
}

bool MeasureList::eventFilter(QObject* watched, QEvent* event)
{
    // NM_CLICK: the button's release on the rows, once the view has updated its selection.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (OutputListCtrl* list : _Lists())
            if (list->viewport() == watched) {
                // The filter runs before the view handles the release, so the call is queued.
                // RemoveDocument may delete the list in between, which leaves the guard null.
                QPointer<OutputListCtrl> guard(list);
                QMetaObject::invokeMethod(
                    this, [this, guard] { if (guard) OnClick(guard.data()); }, Qt::QueuedConnection);
                break;
            }
    }
    return OutputList::eventFilter(watched, event);
}

void MeasureList::UpdateList(measure::main::Document* document)
{
    OutputListCtrl* list = ListOf(document);
    IShapeController* controller = _Controller(document);
    if (!list || !controller)
        return;
    _Model(list)->RowCount(controller->MeasureList().Size());
    list->viewport()->update();
}

QString MeasureList::_Text(measure::main::Document* document, int row, int column)
{
    IShapeController* controller = _Controller(document);
    if (!controller)
        return {};
    array<IOutputItem*> items = controller->MeasureList();
    if (row < 0 || row >= items.Size() || !items[row])
        return {};
    array<const wchar_t*> texts;
    items[row]->ToString(texts);
    return column >= 0 && column < texts.Size() ? control::ToQString(texts[column]) : QString();
}

void MeasureList::OnClick(OutputListCtrl* list)
{
    IShapeController* controller = list ? _Controller(list->Document()) : nullptr;
    if (!controller)
        return;
    array<IOutputItem*> items = controller->MeasureList();
    QModelIndexList rows = list->selectionModel()->selectedRows();
    // selectedRows promises no order, so the rows are sorted from top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    array<IShape*> shapes;
    for (const QModelIndex& row : rows)
        if (row.row() < items.Size() && items[row.row()])
            shapes.Add(items[row.row()]->Shape());
    controller->SelectMeasureShape(shapes);
}

void MeasureList::ChangeSelect(measure::main::Document* document)
{
    OutputListCtrl* list = ListOf(document);
    IShapeController* controller = _Controller(document);
    if (!list || !controller)
        return;
    array<IShape*> selected;
    controller->SelectShape(selected);
    std::unordered_set<IShape*> marked;
    for (int i = 0; i < selected.Size(); ++i)
        marked.insert(selected[i]);
    array<IOutputItem*> items = controller->MeasureList();
    // The model may still hold fewer or more rows than the controller has items; the smaller count
    // is valid for both.
    const int rows = std::min(items.Size(), list->model()->rowCount());
    const int columns = list->model()->columnCount();
    QItemSelection selection;
    int first = -1;
    for (int row = 0; row < rows; ++row) {
        IShape* shape = items[row] ? items[row]->Shape() : nullptr;
        if (!shape || !marked.count(shape))
            continue;
        // One range for each run of marked rows.
        int end = row;
        // With rows 2, 3, 4 and 7 marked, the ranges are 2 to 4 and 7 to 7; setting row to end
        // lets the loop go on behind the run.
        while (end + 1 < rows && items[end + 1] && marked.count(items[end + 1]->Shape()))
            ++end;
        selection.select(list->model()->index(row, 0), list->model()->index(end, std::max(columns - 1, 0)));
        row = end;
    }
    // The row looked for is that of the first shape in the controller's selection, not the topmost
    // marked one: for shapes B (row 4) and A (row 1), in that order, first becomes 4.
    for (int row = 0; row < rows && first < 0 && selected.Size() > 0; ++row)
        if (items[row] && items[row]->Shape() == selected[0])
            first = row;
    // An empty selection clears the rows marked before, and the view then stays where it is
    // scrolled.
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (selected.Size() == 0 || rows == 0)
        return;
    // To the last row first, so that the first selected row comes into view from below.
    list->scrollTo(list->model()->index(rows - 1, 0));
    if (first >= 0)
        list->scrollTo(list->model()->index(first, 0));
}

}  // namespace zel::application::window
