/*
 * Turns the rows of the table's model into text, for the clipboard with TAB and for a CSV file
 * with commas, and carries out the context menu's commands. Copying and saving both go through
 * ToString, so a change there alters the clipboard and the file alike. A menu choice reaches
 * OnCommand by the action's id; copy and save run here, while the two removals are queued to the
 * application's active view. The menu is shared, so a property on it names the list that may
 * answer, and that property must be set before the menu pops up.
 */
#include "control/custom/OutputListCtrl.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IShapeController.h"
#include "tools/file/savefile.h"
#include "tools/system/clipboard.h"

namespace zel::control::custom {

namespace {

// The list whose context menu is up: one menu serves every document's list, and only the
// list it was opened in carries out its command.
const char* const kMenuOwner = "zelMenuOwner";

}  // namespace

OutputListCtrl::OutputListCtrl(QWidget* parent) : QTableView(parent)
{
    // Whole-row selection matters to CopiedRows: selectedRows() reports a row only when all its
    // columns are selected.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    verticalHeader()->hide();
}

OutputListCtrl::~OutputListCtrl()
{
    // The property holds a bare pointer, so it must not outlive this list. Another list's
    // ownership is left alone.
    if (mMenu && mMenu->property(kMenuOwner).value<QObject*>() == this)
        mMenu->setProperty(kMenuOwner, QVariant());
}

bool OutputListCtrl::_MenuIsMine(const QMenu* menu) const
{
    const QVariant owner = menu->property(kMenuOwner);
    // A menu not opened from a list (by the keyboard's menu key on the window) is the list's
    // in front.
    return owner.isValid() ? owner.value<QObject*>() == this : isVisible();
}

bool OutputListCtrl::Create(QWidget* parent, unsigned id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
    show();
    return true;
}

QString OutputListCtrl::ToString(QChar sep) const
{
    QList<int> rows;
    for (int r = 0; model() && r < model()->rowCount(); ++r)
        rows << r;
    return ToString(sep, rows);
}

QList<int> OutputListCtrl::CopiedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows << index.row();
    // selectedRows() gives no list order: rows picked as 5 then 2 are sorted here to 2, 5.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        for (int r = 0; model() && r < model()->rowCount(); ++r)
            rows << r;
    return rows;
}

QString OutputListCtrl::ToString(QChar sep, const QList<int>& rows) const
{
    QString text;
    const QAbstractItemModel* list = model();
    if (!list)
        return text;
    const int columns = list->columnCount();
    // Titles are cut to 253 characters; the cells below are not cut.
    for (int c = 0; c < columns; ++c)
        text += list->headerData(c, Qt::Horizontal).toString().left(253) + sep;
    text += u'\n';
    for (int r : rows) {
        // Row numbers outside the model are skipped without leaving an empty line.
        if (r < 0 || r >= list->rowCount())
            continue;
        for (int c = 0; c < columns; ++c) {
            if (c)
                text += sep;
            text += list->index(r, c).data().toString();
        }
        text += u'\n';
    }
    return text;
}

QByteArray OutputListCtrl::CsvBytes() const
{
    // The mark lets spreadsheet programs recognise the text as UTF-8. Without a model the result
    // is these three bytes alone.
    return QByteArray("\xEF\xBB\xBF") + ToString(u',').toUtf8();
}

QString OutputListCtrl::DefaultCsvName(const QString& frameText, const QString& documentPath)
{
    // For the frame text "Results" and the path "/data/a.b.tif" this gives "Results_a.b.tif", cut
    // below to "Results_a.b". A path without a slash is taken whole, since lastIndexOf gives -1
    // and mid then starts at 0.
    const QString name = frameText + u'_' + documentPath.mid(documentPath.lastIndexOf(u'/') + 1);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

bool OutputListCtrl::WriteCsv(const QString& path, const wchar_t*& error) const
{
    // On failure error points to a string literal, so the caller need not free it; on success it
    // stays null. The suffix is what follows the last dot, in any case: "a.CSV" passes and
    // "a.csv.txt" does not.
    error = nullptr;
    if (QFileInfo(path).suffix().compare(u"csv", Qt::CaseInsensitive) != 0) {
        error = L"CSVファイルの拡張子はcsvです";
        return false;
    }
    const QByteArray bytes = CsvBytes();
    if (!tools::file::SaveWhole(path.toStdString(), bytes.constData(), size_t(bytes.size()))) {
        error = L"CSVファイルを保存できません";
        return false;
    }
    return true;
}

int OutputListCtrl::HeadingWidth(int column) const
{
    const QHeaderView* header = horizontalHeader();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return 0;
    return header->sectionSizeHint(column);
}

void OutputListCtrl::ColumnWidth(int column, int width)
{
    // A width of 40 for a heading that needs 62 gives 62. For a hidden column the heading counts
    // as 0, so the width is taken as given.
    horizontalHeader()->resizeSection(column, std::max(width, HeadingWidth(column)));
}

void OutputListCtrl::FitHeadings()
{
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            ColumnWidth(column, header->sectionSize(column));
}

void OutputListCtrl::OnEditCopy()
{
    tools::system::clipboard::Text2(FromQString(ToString(u'\t')).Safe());
}

void OutputListCtrl::OnCopyKey()
{
    tools::system::clipboard::Text2(FromQString(ToString(u'\t', CopiedRows())).Safe());
}

bool OutputListCtrl::event(QEvent* event)
{
    // The key is the list's while it has the focus, before the frame's copy command sees it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the key to keyPressEvent as an ordinary key
        // press instead of firing a shortcut.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void OutputListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Handled before the base class, whose own copy key would put just the current cell on the
    // clipboard.
    if (event->matches(QKeySequence::Copy)) {
        OnCopyKey();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void OutputListCtrl::OnWriteCsv()
{
    // The frame is the third ancestor; if the chain is shorter, the name is built with an empty
    // title. Putting another widget between list and frame changes which title is used.
    const QWidget* frame = parentWidget() && parentWidget()->parentWidget() ? parentWidget()->parentWidget()->parentWidget() : nullptr;
    const QString name = DefaultCsvName(frame ? frame->windowTitle() : QString(), mDocumentPath);
    // An empty default name, as for a picture without an extension, opens the dialog without a
    // suggestion.
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(), name.isEmpty() ? QString() : name + ".csv",
                                                      Lookup(L"CSVファイル (*.csv)"));
    if (path.isEmpty())
        return;
    const wchar_t* error = nullptr;
    if (!WriteCsv(path, error))
        window::MessageBoxW(FromQString(Lookup(error)).Safe(), window::MB_OK | window::MB_ICONERROR);
}

void OutputListCtrl::_Post(unsigned id)
{
    IApplication* application = IApplication::Instance();
    // The guarded pointer covers the time between posting and running: a view destroyed meanwhile
    // gets no command. A view that is no CommandTarget ignores it.
    QPointer<QWidget> view = application ? application->ActiveView() : nullptr;
    if (!view)
        return;
    // Carried out later by the view, as a posted command.
    QMetaObject::invokeMethod(
        view.data(),
        [view, id] {
            if (auto* target = dynamic_cast<CommandTarget*>(view.data()))
                target->OnCommand(id);
        },
        Qt::QueuedConnection);
}

void OutputListCtrl::OnMeasureRemove() { _Post(kMeasureRemove); }
void OutputListCtrl::OnMeasureRemoveAll() { _Post(kMeasureRemoveAll); }

bool OutputListCtrl::OnCommand(unsigned id)
{
    // False tells the caller that the command is not one of the list's.
    switch (id) {
    case kEditCopy: OnEditCopy(); return true;
    case kWriteCsv: OnWriteCsv(); return true;
    case kMeasureRemove: OnMeasureRemove(); return true;
    case kMeasureRemoveAll: OnMeasureRemoveAll(); return true;
    default: return false;
    }
}

bool OutputListCtrl::OnUpdateCommand(unsigned id, CommandState& state)
{
    // Copy and CSV are claimed without touching the state, so they keep the enabled state they
    // came with; ids unknown to the list are refused.
    if (id != kMeasureRemove && id != kMeasureRemoveAll)
        return id == kEditCopy || id == kWriteCsv;
    IApplication* application = IApplication::Instance();
    ICameraView* view = application ? application->ActiveCameraView() : nullptr;
    // Without an active image view the state stays as it was.
    if (!view)
        return true;
    IShapeController* controller = view->ShapeController();
    state.enabled = controller && (id == kMeasureRemove ? controller->EnableRemove() : controller->EnableRemoveAll());
    return true;
}

void OutputListCtrl::Menu(QMenu* menu)
{
    // The old connections go first, so setting the same menu twice does not run a command twice. A
    // null menu just detaches the list.
    if (mMenu)
        disconnect(mMenu, nullptr, this, nullptr);
    mMenu = menu;
    if (!menu)
        return;
    // The menu's actions carry their command ids as data; the list runs them itself.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
        if (_MenuIsMine(menu))
            OnCommand(action->data().toUInt());
    });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (!_MenuIsMine(menu))
            return;
        for (QAction* action : menu->actions()) {
            CommandState state;
            // The state starts from the action's present setting, because OnUpdateCommand may
            // return true without changing it. Entries without an id, such as separators, are
            // passed over.
            state.enabled = action->isEnabled();
            if (!action->data().isNull() && OnUpdateCommand(action->data().toUInt(), state))
                action->setEnabled(state.enabled);
        }
    });
}

void OutputListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (!mMenu)
        return;
    setFocus();
    // The owner is set before popup(), which emits aboutToShow; the handler there asks _MenuIsMine
    // and would otherwise judge by the previous owner.
    mMenu->setProperty(kMenuOwner, QVariant::fromValue<QObject*>(this));
    mMenu->popup(event->globalPos());
}

}  // namespace zel::control::custom
