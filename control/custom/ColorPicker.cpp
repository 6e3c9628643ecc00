/*
 * Keeps a table of colours and the array mColors side by side and runs the screen pick that adds
 * to them. Outside a pick, row i shows mColors[i]; during a pick the table has one more row at its
 * end, which has no entry in the array yet. Add opens that row and grabs the mouse, each move
 * repaints it through mPixel, and a press ends the pick by keeping or removing it. A caller that
 * changes the array through Color() must call Update to bring the rows back in line.
 */
#include "control/custom/ColorPicker.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "control/custom/ColorRef.h"
#include "control/custom/Event.h"
#include "control/custom/QtText.h"

namespace zel::control::custom {

namespace {

// Gives 0, which is also black, when the point lies on no screen or the grab fails.
uint32_t ScreenPixel(const QPoint& global)
{
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        return 0;
    // grabWindow counts from the corner of its own screen, while the pointer position is global.
    // On a screen that starts at x = 1920, the global x 2000 becomes 80.
    const QPoint local = global - screen->geometry().topLeft();
    const QImage image = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (image.isNull())
        return 0;
    // On a scaled screen the grab of one point can hold several device pixels; the first one is
    // taken.
    return ToColorRef(image.pixelColor(0, 0));
}

}  // namespace

ColorPicker::ColorPicker(Event& owner, QWidget* parent) : QTableWidget(parent), mOwner(owner), mPixel(ScreenPixel)
{
    // Without tracking, moves arrive only while a button is held, and the pending row would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
}

ColorPicker::~ColorPicker() = default;

void ColorPicker::Initialize()
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QString(), Lookup(L"色情報")});
    setColumnWidth(0, 40);
    setColumnWidth(1, 130);
    verticalHeader()->hide();
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Ignores a row out of range, so callers can pass rowCount() - 1 for an empty table, where it is
// -1.
void ColorPicker::_Select(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    selectRow(row);
    setCurrentCell(row, 0);
}

// A second call during a pick does nothing, so there is at most one pending row and one mouse
// grab.
void ColorPicker::Add()
{
    if (mPicking)
        return;
    _Select(rowCount() - 1);
    insertRow(rowCount());
    setItem(rowCount() - 1, 0, new QTableWidgetItem);
    setItem(rowCount() - 1, 1, new QTableWidgetItem);
    mPicking = true;
    // The grab lets the viewport receive moves and presses from outside the widget. Each way out
    // of the pick must go through _EndPick, or the mouse stays captured.
    viewport()->grabMouse(Qt::CrossCursor);
}

// Writes to the last row, so that row must exist before the call: Add inserts it for a pick and
// Update for each stored colour. The colour itself is kept under Qt::UserRole, from where a
// finished pick reads it back.
void ColorPicker::_AddColor(uint32_t colour)
{
    const int row = rowCount() - 1;
    if (row < 0)
        return;
    if (!item(row, 0))
        setItem(row, 0, new QTableWidgetItem);
    if (!item(row, 1))
        setItem(row, 1, new QTableWidgetItem);
    item(row, 0)->setData(Qt::UserRole, colour);
    item(row, 0)->setBackground(FromColorRef(colour));
    item(row, 1)->setText(ColorRefText(colour));
}

void ColorPicker::_EndPick()
{
    mPicking = false;
    viewport()->releaseMouse();
}

void ColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!mPicking)
        return QTableWidget::mouseMoveEvent(event);
    _AddColor(mPixel(event->globalPosition().toPoint()));
}

void ColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (!mPicking)
        return QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The pick ends before the owner is told, so its handler runs with Picking() false and the
        // mouse released.
        _EndPick();
        // The array is rebuilt from all rows, which takes in the pending one and puts both back in
        // the same order.
        mColors.Size(0);
        for (int r = 0; r < rowCount(); ++r)
            mColors.Add(item(r, 0) ? item(r, 0)->data(Qt::UserRole).toUInt() : 0u);
        mOwner.OnChangeControlValue(this);
    } else if (event->button() == Qt::RightButton) {
        // The pending row was never in mColors, so only the table changes, and the owner is not
        // told.
        removeRow(rowCount() - 1);
        _EndPick();
    }
}

bool ColorPicker::Delete()
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return false;
    const int row = ranges.first().topRow();
    removeRow(row);
    // A pending row has no colour yet: with three colours stored it is row 3, which is not below
    // Size(), so nothing is removed from the array.
    if (row < mColors.Size())
        mColors.Remove(row);
    // Selects the row that moved up into the gap, or the new last row when the last one was
    // deleted.
    _Select(std::min(row, rowCount() - 1));
    return true;
}

void ColorPicker::DeleteAll()
{
    setRowCount(0);
    mColors.Size(0);
}

void ColorPicker::Update()
{
    setRowCount(0);
    for (int i = 0; i < mColors.Size(); ++i) {
        // The row has to be inserted first, because _AddColor fills whichever row is last.
        insertRow(rowCount());
        _AddColor(mColors[i]);
    }
}

}  // namespace zel::control::custom
