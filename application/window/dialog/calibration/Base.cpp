/*
 * Edits the calibration catalogue of lenses, their adapters and their magnifications directly in
 * the manager, shown as three lists where each depends on the choice in the one before. Choices
 * are kept as row indices; _SetData and _OnSelected refill the dependent lists from left to right,
 * with mFilling muting the lists' own signals. A copy taken at the start lets Cancel undo the
 * edits, while OK asks the manager to save them. The dialog is modeless but disables the main
 * window, hides itself during a manual calibration, and deletes itself through _Close.
 */
#include "application/window/dialog/calibration/Base.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "application/window/dialog/ActiveView.h"
#include "application/window/dialog/OkCancelButtons.h"
#include "application/window/dialog/calibration/AddLens.h"
#include "application/window/dialog/calibration/Manual.h"
#include "application/window/dialog/calibration/PasswordEdit.h"
#include "application/window/dialog/calibration/PasswordInput.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICalibrationManager.h"
#include "interface/IEnvironment.h"
#include "interface/IServerConnector.h"
#include "interface/IUnit.h"

namespace zel::application::window::dialog::calibration {

using control::Lookup;
using control::ToQString;
using tools::string;

namespace {

// Set when a dialog passes the checks in setVisible and cleared in _Close. As a QPointer it also
// turns null when the dialog is destroyed some other way.
QPointer<Base> sOpen;
// Shared by the whole process: after one accepted password later dialogs do not ask, until someone
// clears it through PasswordConfirmed().
bool sPasswordConfirmed = false;

std::wstring Wide(const QString& text)
{
    return text.toStdWString();
}

// A folder for a copy of the catalogue, in the program's own temporary folder: the next start
// empties that folder, so the copy of a program killed with the dialog open does not stay.
// Null without an environment (the copy is then not kept).
std::unique_ptr<QTemporaryDir> CopyFolder()
{
    const IEnvironment* environment = IEnvironment::Instance();
    if (!environment || environment->TempFolder().IsEmpty())
        return nullptr;
    // QTemporaryDir replaces the X characters to get a unique name, and by default it deletes the
    // folder with its contents when the object is destroyed. Whoever holds the pointer therefore
    // keeps the copy alive.
    return std::make_unique<QTemporaryDir>(ToQString(environment->TempFolder()) + QStringLiteral("calibration-XXXXXX"));
}

// The catalogue's file in a copy folder.
std::wstring CopyFile(const QTemporaryDir& folder)
{
    return Wide(folder.filePath(QStringLiteral("catalogue.cal")));
}

// Writes the catalogue into a new copy folder; the folder, or null when the copy was not kept.
std::unique_ptr<QTemporaryDir> KeepCopy(ICalibrationManager* manager)
{
    // The tests run from left to right, so Export is reached only with a manager and a usable
    // folder. On failure the local pointer removes the folder on return.
    std::unique_ptr<QTemporaryDir> folder = CopyFolder();
    if (!manager || !folder || !folder->isValid() || !manager->Export(CopyFile(*folder).c_str()))
        return nullptr;
    return folder;
}

// Puts the catalogue back as a copy folder kept it; without a copy, or when it cannot be read,
// the manager drops what changed since its last save.
void PutBack(ICalibrationManager* manager, const QTemporaryDir* folder)
{
    // The manager must not be null here; the callers have checked it. CancelData runs only when no
    // copy exists or its import fails, as it also loses edits the copy would have kept.
    if (!folder || !manager->Import(CopyFile(*folder).c_str()))
        manager->CancelData();
}

}  // namespace

// Marks the dialog busy refilling its lists: the lists' notifications are its own doing then.
class Base::Filling {
public:
    // Keeps the earlier value so that guards can nest: _SetData holds one while _FillAdapters
    // opens another, and the inner one puts back true, not false, leaving the outer refill still
    // muted.
    explicit Filling(bool& flag) : mFlag(flag), mOld(flag) { mFlag = true; }
    ~Filling() { mFlag = mOld; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& mFlag;
    bool mOld;
};

Base* Base::Open()
{
    return sOpen.data();
}

bool& Base::PasswordConfirmed()
{
    return sPasswordConfirmed;
}

// Builds all widgets and connections but loads no data; OnInitDialog does that. Object names are
// the control ids in decimal, which is how Button() finds them later, so each button has to exist
// before it is connected.
Base::Base(QWidget* parent, ICalibrationManager* manager, IServerConnector* connector)
    : Dialog(kTemplate, parent), mManager(manager), mConnector(connector)
{
    setWindowTitle(Lookup(L"校正リスト"));
    setModal(false);

    // The model is set before connecting because setModel gives the view a new selection model; a
    // connection made earlier would listen to the old one. The model is a child of its list and
    // goes with it.
    const auto makeList = [this](unsigned id, int columns) {
        auto* list = new QTableView(this);
        list->setObjectName(QString::number(id));
        auto* model = new QStandardItemModel(0, columns, list);
        list->setModel(model);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, id, list] { _OnSelected(id, _Select(*list)); });
        connect(model, &QStandardItemModel::itemChanged, this, [this, id](QStandardItem* item) { _OnItemChanged(id, item); });
        return list;
    };
    mLensList = makeList(kLensList, 1);
    mAdapterList = makeList(kAdapterList, 1);
    mMagnificationList = makeList(kMagnificationList, 6);

    const auto button = [this](unsigned id, const wchar_t* key) {
        auto* push = new QPushButton(Lookup(key), this);
        push->setObjectName(QString::number(id));
        // Buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then
        // press one of these, such as a delete button.
        push->setAutoDefault(false);
        return push;
    };
    auto* grid = new QGridLayout;
    const struct {
        QTableView* list;
        const wchar_t* title;
        unsigned add, rename, remove;
        int stretch;
    } columns[] = {
        {mLensList, L"レンズ", kAddLens, kRenameLens, kDeleteLens, 2},
        {mAdapterList, L"アダプタ", kAddAdapter, kRenameAdapter, kDeleteAdapter, 2},
        {mMagnificationList, L"倍率", kAddMagnification, kRenameMagnification, kDeleteMagnification, 5},
    };
    int column = 0;
    // List and button row share a grid column. The stretch factors 2, 2 and 5 give the
    // magnification list five ninths of the width that is shared out.
    for (const auto& c : columns) {
        grid->addWidget(c.list, 0, column);
        auto* row = new QHBoxLayout;
        row->addWidget(button(c.add, L"追加"));
        row->addWidget(button(c.rename, L"名前の変更"));
        row->addWidget(button(c.remove, L"削除"));
        row->addStretch();
        grid->addLayout(row, 1, column);
        grid->setColumnStretch(column, c.stretch);
        ++column;
    }
    connect(Button(kAddLens), &QPushButton::clicked, this, [this] { OnAdd(AddLens::eLens); });
    connect(Button(kAddAdapter), &QPushButton::clicked, this, [this] { OnAdd(AddLens::eAdapter); });
    connect(Button(kAddMagnification), &QPushButton::clicked, this, [this] { OnAdd(AddLens::eMagnification); });
    connect(Button(kRenameLens), &QPushButton::clicked, this, [this] { OnRename(kLensList); });
    connect(Button(kRenameAdapter), &QPushButton::clicked, this, [this] { OnRename(kAdapterList); });
    connect(Button(kRenameMagnification), &QPushButton::clicked, this, [this] { OnRename(kMagnificationList); });
    connect(Button(kDeleteLens), &QPushButton::clicked, this, &Base::OnDeleteLens);
    connect(Button(kDeleteAdapter), &QPushButton::clicked, this, &Base::OnDeleteAdapter);
    connect(Button(kDeleteMagnification), &QPushButton::clicked, this, &Base::OnDeleteMagnification);

    auto* tools = new QHBoxLayout;
    const struct {
        unsigned id;
        const wchar_t* key;
    } actions[] = {
        {kManualCalibration, L"手動校正"},       {kReadLensFile, L"レンズファイル読込"},
        {kReadMicroscope, L"顕微鏡から読込"},    {kChangePassword, L"パスワード変更"},
        {kWriteLensFile, L"レンズファイル書込"}, {kReset, L"リセット"},
        {kUnused, L"校正"},
    };
    for (const auto& a : actions)
        tools->addWidget(button(a.id, a.key));
    connect(Button(kManualCalibration), &QPushButton::clicked, this, &Base::OnManualCalibration);
    connect(Button(kReadLensFile), &QPushButton::clicked, this, &Base::OnReadLensFile);
    connect(Button(kReadMicroscope), &QPushButton::clicked, this, &Base::OnReadMicroscope);
    connect(Button(kChangePassword), &QPushButton::clicked, this, &Base::OnChangePassword);
    connect(Button(kWriteLensFile), &QPushButton::clicked, this, &Base::OnWriteLensFile);
    mUnitCombo = new QComboBox(this);
    mUnitCombo->setObjectName(QString::number(kUnit));
    mSelectedOnly = new QCheckBox(Lookup(L"選択した倍率のみ"), this);
    mSelectedOnly->setObjectName(QString::number(kSelectedOnly));
    tools->addWidget(mUnitCombo);
    tools->addWidget(mSelectedOnly);
    // Controls of the reset and unit change, which this dialog never offers.
    for (const char* id : {"1019", "1057", "1059"}) {
        auto* unused = new QWidget(this);
        unused->setObjectName(id);
        unused->hide();
    }
    tools->addStretch();
    tools->addWidget(OkCancelButtons(this, nullptr));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(tools);
    resize(900, 420);

    // One start gives at most one timeout, which ends a microscope read that has had no answer.
    mWait.setSingleShot(true);
    connect(&mWait, &QTimer::timeout, this, &Base::_CalibrationFileTimedOut);
}

// Covers destruction without _Close, for example with the parent window. A pending wait has to end
// here because the override cursor belongs to the whole application and would outlive the dialog.
// sOpen still points to this object at this stage, since Qt clears it later, in the base class
// destructor.
Base::~Base()
{
    if (mWaiting) {
        if (mConnector)
            mConnector->CancelCalibrationFile();
        _EndWait();
    }
    if (mManual)
        mManual->Abandon();
    // Destroyed while open (not closed by OK or Cancel): the main window is usable again.
    if (!mClosed && sOpen == this)
        if (QWidget* main = _MainWindow())
            main->setEnabled(true);
}

// An unknown id gives null, which _Model passes on as null and _Count turns into 0 rows.
QTableView* Base::List(unsigned id) const
{
    switch (id) {
    case kLensList: return mLensList;
    case kAdapterList: return mAdapterList;
    case kMagnificationList: return mMagnificationList;
    default: return nullptr;
    }
}

// Null when no button has this id. Callers use the result unchecked, so they must pass ids for
// which the constructor made a button.
QPushButton* Base::Button(unsigned id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

QStandardItemModel* Base::_Model(unsigned id) const
{
    QTableView* list = List(id);
    return list ? qobject_cast<QStandardItemModel*>(list->model()) : nullptr;
}

int Base::_Count(unsigned id) const
{
    QStandardItemModel* model = _Model(id);
    return model ? model->rowCount() : 0;
}

// The first show is the gate: it may be refused because another dialog is open or the password was
// not accepted. A refused dialog never reaches the base class and so never appears. mAsked limits
// the checks to that first show, so returning from a manual calibration asks nothing.
void Base::setVisible(bool visible)
{
    if (visible && !mAsked) {
        mAsked = true;
        // One calibration dialog at a time: the open one comes to the front instead.
        if (sOpen && sOpen != this) {
            sOpen->raise();
            sOpen->activateWindow();
            mClosed = true;
            // Deletion is deferred because the caller that asked for the show is still using this
            // object.
            deleteLater();
            return;
        }
        if (!sPasswordConfirmed) {
            PasswordInput password(mManager, _MainWindow());
            if (password.exec() != QDialog::Accepted) {
                mClosed = true;
                deleteLater();
                return;
            }
            sPasswordConfirmed = true;
        }
        sOpen = this;
    }
    // A closed dialog waits for its deferred deletion and must not reappear; hiding still goes
    // through.
    if (visible && mClosed)
        return;
    Dialog::setVisible(visible);
}

bool Base::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Taken before anything can be edited, as this is the state reject() returns to.
    mOpened = KeepCopy(mManager);
    _SetStyle();
    // Headers come before the data because _FillMagnifications copies each column's alignment from
    // its header item.
    _SetHeader();
    _SetData();
    if (_Count(kLensList) > 0)
        _Select(*mLensList, 0);
    mSelectedOnly->setChecked(true);
    if (IUnit* units = IUnit::Instance()) {
        const tools::container::array<string> names = units->Names(false);
        for (int i = 0; i < names.Size(); ++i)
            mUnitCombo->addItem(ToQString(names[i]));
        // With two or more units the second one is preselected. With none, index 0 leaves the
        // empty combo without a choice.
        mUnitCombo->setCurrentIndex(names.Size() > 1 ? 1 : 0);
    }
    Button(kUnused)->hide();
    Button(kWriteLensFile)->hide();
    // Stands in for modality, which the constructor turned off. Disabling a widget in Qt also
    // disables its child windows, and this dialog may be one, so it is enabled again straight
    // after.
    if (QWidget* main = _MainWindow()) {
        main->setEnabled(false);
        setEnabled(true);
        const QRect area = main->frameGeometry();
        // Centres the dialog on the main window: at 900 by 420 and a centre of (960, 540) the
        // corner goes to (510, 330).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return true;
}

void Base::_SetStyle()
{
    for (QTableView* list : {mLensList, mAdapterList, mMagnificationList}) {
        list->setShowGrid(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        // With one row at a time selectable, a selection maps to a single index such as mLens.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->verticalHeader()->hide();
        // Six pixels are added to the font height, so a 16 pixel font gives rows of 22.
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
        list->setAlternatingRowColors(false);
        list->setWordWrap(false);
        list->horizontalHeader()->setHighlightSections(false);
    }
}

void Base::_SetHeader()
{
    _Model(kLensList)->setHorizontalHeaderLabels({Lookup(L"レンズ")});
    _Model(kAdapterList)->setHorizontalHeaderLabels({Lookup(L"アダプタ")});
    mLensList->horizontalHeader()->setStretchLastSection(true);
    mAdapterList->horizontalHeader()->setStretchLastSection(true);
    // One entry per model column, in model order. A width of 0 marks a column that is hidden but
    // still present, so the later columns keep their indices.
    const struct {
        const wchar_t* key;
        Qt::Alignment alignment;
        int width;
    } columns[] = {
        {L"倍率", Qt::AlignHCenter, 100},        {L"H視野", Qt::AlignRight, 0},
        {L"分解能", Qt::AlignRight, 100},       {L"単位", Qt::AlignHCenter, 60},
        {L"校正リスト_更新", Qt::AlignHCenter, 70}, {L"コメント", Qt::AlignLeft, 140},
    };
    QStandardItemModel* model = _Model(kMagnificationList);
    QHeaderView* header = mMagnificationList->horizontalHeader();
    int column = 0;
    for (const auto& c : columns) {
        auto* item = new QStandardItem(Lookup(c.key));
        item->setTextAlignment(c.alignment | Qt::AlignVCenter);
        model->setHorizontalHeaderItem(column, item);
        if (c.width == 0)
            header->setSectionHidden(column, true);
        else
            header->resizeSection(column, c.width);
        ++column;
    }
    // The last column takes whatever space is left, so its own width is just a starting value.
    header->setStretchLastSection(true);
}

// The index is compared with the rows shown, so the lens list must be filled first. With 3 rows,
// index 2 passes and 3 fails; an empty list fails even for index 0.
bool Base::_HasLens() const
{
    return mManager && mManager->HasLens() && mLens >= 0 && mLens < _Count(kLensList);
}

// Each level includes the one above it, so a valid adapter implies a valid lens, and the same
// holds for magnifications.
bool Base::_HasAdapter() const
{
    return _HasLens() && mAdapter >= 0 && mAdapter < _Count(kAdapterList);
}

bool Base::_HasMagnification() const
{
    return _HasAdapter() && mMagnification >= 0 && mMagnification < _Count(kMagnificationList);
}

// An empty string when nothing valid is chosen, so the index never reaches the manager out of
// range. The two functions below follow the same rule.
string Base::_LensName() const
{
    return _HasLens() ? mManager->LensName(mLens) : string();
}

string Base::_AdapterName() const
{
    return _HasAdapter() ? mManager->AdapterName(mLens, mAdapter) : string();
}

string Base::_MagName() const
{
    return _HasMagnification() ? mManager->MagnificationName(mLens, mAdapter, mMagnification) : string();
}

// Gives the lowest selected row, as Qt promises no order for selectedRows, or -1 with no
// selection.
int Base::_Select(const QAbstractItemView& list)
{
    const QItemSelectionModel* selection = list.selectionModel();
    if (!selection)
        return -1;
    QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    int first = rows.front().row();
    for (const QModelIndex& row : rows)
        first = std::min(first, row.row());
    return first;
}

// A row out of range changes nothing. A changed selection sends a signal that ends in _OnSelected,
// so code that has already set the indices wraps this call in a Filling.
void Base::_Select(QAbstractItemView& list, int row)
{
    QAbstractItemModel* model = list.model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = model->index(row, 0);
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.scrollTo(index);
}

void Base::_Clamp()
{
    // With 3 lenses an index of 5 becomes 2. For an empty list the inner max keeps the upper bound
    // at 0 instead of -1, as std::clamp needs a range that is not reversed; _HasLens then rejects
    // the 0.
    mLens = std::clamp(mLens, 0, std::max(_Count(kLensList) - 1, 0));
}

// Relies on mLens and the lens list being current. Without a lens the old rows are removed, so
// adapters of an earlier lens cannot stay on screen. The index is clamped afterwards, against the
// new row count.
void Base::_FillAdapters()
{
    Filling filling(mFilling);
    if (_HasLens())
        mManager->AdapterList(mAdapterList, _LensName().Safe());
    else
        _Model(kAdapterList)->removeRows(0, _Count(kAdapterList));
    mAdapter = std::clamp(mAdapter, 0, std::max(_Count(kAdapterList) - 1, 0));
}

// The last step of a refill: it reads the names for mLens and mAdapter, so both must be settled
// before the call.
void Base::_FillMagnifications()
{
    Filling filling(mFilling);
    if (_HasAdapter())
        mManager->MagnificationList(mMagnificationList, _LensName().Safe(), _AdapterName().Safe());
    else
        _Model(kMagnificationList)->removeRows(0, _Count(kMagnificationList));
    QStandardItemModel* model = _Model(kMagnificationList);
    // Only the name is the user's to edit; every column keeps its header's alignment.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            QStandardItem* item = model->item(row, column);
            // The model returns null for a cell that was never given an item.
            if (!item)
                continue;
            // Changing an item's flags or alignment sends itemChanged, which would reach
            // _OnItemChanged for the name column if the guard above were not held.
            if (column > 0)
                item->setEditable(false);
            if (QStandardItem* header = model->horizontalHeaderItem(column))
                item->setTextAlignment(header->textAlignment());
        }
    mMagnification = std::clamp(mMagnification, 0, std::max(model->rowCount() - 1, 0));
}

// Reloads all three lists after the catalogue changed, keeping the current indices where they
// still fit. Callers that want other entries selected set the indices first.
void Base::_SetData()
{
    if (!mManager)
        return;
    {
        Filling filling(mFilling);
        if (mManager->HasLens()) {
            mManager->LensList(mLensList);
        } else {
            _Model(kLensList)->removeRows(0, _Count(kLensList));
        }
        // The order matters: the adapters are read for the clamped lens, and the magnifications
        // for the clamped adapter.
        _Clamp();
        _FillAdapters();
        _FillMagnifications();
        // The current entries stay marked across the refill.
        _Select(*mLensList, mLens);
        // Still under the guard: marking the lens would otherwise run _OnSelected and set the
        // adapter and magnification back to 0, losing for instance adapter 2 of the current lens.
        _Select(*mAdapterList, mAdapter);
        _Select(*mMagnificationList, mMagnification);
    }
    _EnableControls();
}

// Run after each change of lens, list length or connection wait, since all three decide what may
// be used. Entries can be renamed and deleted only under a user lens.
void Base::_EnableControls()
{
    const bool user = _HasLens() && mManager->IsUserLens(mLens);
    const QAbstractItemView::EditTriggers editing =
        user ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
             : QAbstractItemView::NoEditTriggers;
    for (QTableView* list : {mLensList, mAdapterList, mMagnificationList})
        list->setEditTriggers(editing);
    // Walks a range of ids, so each number between the two ends must belong to an existing button;
    // a gap would give a null pointer here.
    for (unsigned id = kRenameLens; id <= kDeleteMagnification; ++id)
        Button(id)->setEnabled(user);
    // The last entry of a list cannot be deleted: the button is off with one row and on from two.
    if (user) {
        Button(kDeleteLens)->setEnabled(_Count(kLensList) >= 2);
        Button(kDeleteAdapter)->setEnabled(_Count(kAdapterList) >= 2);
        Button(kDeleteMagnification)->setEnabled(_Count(kMagnificationList) >= 2);
    }
    Button(kReset)->hide();
    mUnitCombo->hide();
    mSelectedOnly->hide();
    for (const char* id : {"1019", "1057", "1059"})
        if (QWidget* unused = findChild<QWidget*>(id))
            unused->hide();
    Button(kReadMicroscope)->setEnabled(mConnector && mConnector->IsConnect() && !mWaiting);
}

// Follows a choice made by the user. Row -1, a cleared selection, is ignored, so the indices keep
// their last valid values.
void Base::_OnSelected(unsigned list, int row)
{
    if (mFilling || row < 0)
        return;
    switch (list) {
    case kLensList: {
        // Indices below the lens restart at 0 because they counted rows of the old lens. Going
        // from lens 0, adapter 2 to lens 1 shows adapter 0 and its magnification 0.
        mLens = row;
        mAdapter = 0;
        mMagnification = 0;
        _FillAdapters();
        {
            Filling filling(mFilling);
            _Select(*mAdapterList, 0);
        }
        _FillMagnifications();
        {
            // The row is marked under the guard, as the indices are already set and another pass
            // through this method is not wanted.
            Filling filling(mFilling);
            _Select(*mMagnificationList, 0);
        }
        _EnableControls();
        break;
    }
    case kAdapterList:
        mAdapter = row;
        mMagnification = 0;
        _FillMagnifications();
        {
            Filling filling(mFilling);
            _Select(*mMagnificationList, 0);
        }
        // The magnification delete button follows the new list's length.
        _EnableControls();
        break;
    // Nothing hangs below a magnification, so no list is refilled and no button changes.
    case kMagnificationList: mMagnification = row; break;
    default: break;
    }
}

// Receives both a finished text edit and a toggled check box, since the model reports them with
// the same signal. It passes the change to the manager and, if a new name is not taken, puts the
// old text back.
void Base::_OnItemChanged(unsigned list, QStandardItem* item)
{
    if (mFilling || !item || !mManager || item->column() != 0)
        return;
    const int row = item->row();
    const bool checked = item->checkState() == Qt::Checked;
    const std::wstring text = Wide(item->text());
    string name;
    bool renamed = false;
    switch (list) {
    case kLensList:
        if (row >= _Count(kLensList))
            return;
        name = mManager->LensName(row);
        // The flag goes first because the manager finds the entry by its old name, which a rename
        // would replace.
        if (item->isCheckable())
            mManager->DisplayFlag(checked, name.Safe());
        if (!text.empty() && text != name.Safe())
            renamed = mManager->LensName(row, text.c_str());
        break;
    case kAdapterList: {
        if (row >= _Count(kAdapterList) || !_HasLens())
            return;
        const string lens = _LensName();
        name = mManager->AdapterName(mLens, row);
        if (item->isCheckable())
            mManager->DisplayFlag(checked, lens.Safe(), name.Safe());
        // Empty and unchanged texts are not sent; a toggled check box arrives here with its text
        // unchanged.
        if (!text.empty() && text != name.Safe())
            renamed = mManager->AdapterName(mLens, row, text.c_str());
        break;
    }
    case kMagnificationList:
        if (row >= _Count(kMagnificationList) || !_HasAdapter())
            return;
        // This level stores no display flag, so a text change is all there is to handle.
        name = mManager->MagnificationName(mLens, mAdapter, row);
        if (!text.empty() && text != name.Safe())
            renamed = mManager->MagnificationName(mLens, mAdapter, row, text.c_str());
        break;
    default: return;
    }
    // If the name is "A" and the user clears it, nothing is renamed, the texts differ and "A"
    // returns. The guard stops setText from starting this method again.
    if (!renamed && text != name.Safe()) {
        // An empty or refused name: the item shows the entry's name again.
        Filling filling(mFilling);
        item->setText(ToQString(name));
    }
}

// Opens the in-place editor; the new name arrives later in _OnItemChanged. The edit triggers are
// tested first because a direct edit() call ignores them and would open the editor for a lens that
// is not the user's.
void Base::OnRename(unsigned id)
{
    QTableView* list = List(id);
    if (!list || list->editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    const int row = id == kLensList ? mLens : id == kAdapterList ? mAdapter : mMagnification;
    if (row < 0 || row >= _Count(id))
        return;
    const QModelIndex index = list->model()->index(row, 0);
    list->setFocus();
    list->setCurrentIndex(index);
    list->edit(index);
}

// Proposes names from the list lengths, so three lenses lead to "Lens 4", and passes the existing
// parent names unchanged. AddLens makes the entry in the manager itself; here the lists are just
// reloaded on acceptance.
void Base::OnAdd(int mode)
{
    if (!mManager)
        return;
    AddLens dialog(mManager, mode, this);
    const QString lens = ToQString(_LensName());
    const QString adapter = ToQString(_AdapterName());
    switch (mode) {
    case AddLens::eLens:
        dialog.Texts(QStringLiteral("Lens %1").arg(_Count(kLensList) + 1), QStringLiteral("Adapter 1"),
                     QStringLiteral("Mag. 1"));
        break;
    case AddLens::eAdapter:
        dialog.Texts(lens, QStringLiteral("Adapter %1").arg(_Count(kAdapterList) + 1), QStringLiteral("Mag. 1"));
        break;
    case AddLens::eMagnification:
        dialog.Texts(lens, adapter, QStringLiteral("Mag. %1").arg(_Count(kMagnificationList) + 1));
        break;
    default: return;
    }
    if (dialog.exec() == QDialog::Accepted)
        _SetData();
}

void Base::OnDeleteLens()
{
    if (!_HasLens())
        return;
    const string lens = _LensName();
    // The second button is the default, so pressing Enter without reading does not delete
    // anything.
    if (control::window::MessageBoxW(Lookup(L"CALIB_MSG_0001").toStdWString().c_str(),
                                     control::window::MB_YESNO | control::window::MB_DEFBUTTON2 |
                                         control::window::MB_ICONQUESTION) != control::window::IDYES)
        return;
    if (!mManager->DelLens(lens.Safe()))
        return;
    // The entry before the deleted one becomes current: 2 goes to 1, and 0 stays 0. The lower
    // indices restart because they belonged to the deleted lens.
    mLens = std::max(mLens - 1, 0);
    mAdapter = 0;
    mMagnification = 0;
    _SetData();
}

void Base::OnDeleteAdapter()
{
    if (!_HasAdapter())
        return;
    if (control::window::MessageBoxW(Lookup(L"CALIB_MSG_0002").toStdWString().c_str(),
                                     control::window::MB_YESNO | control::window::MB_DEFBUTTON2 |
                                         control::window::MB_ICONQUESTION) != control::window::IDYES)
        return;
    if (!mManager->DelAdapter(_LensName().Safe(), _AdapterName().Safe()))
        return;
    // The lens stays current; the adapter index steps back and the magnification restarts under
    // the new adapter.
    mAdapter = std::max(mAdapter - 1, 0);
    mMagnification = 0;
    _SetData();
}

// Goes ahead without a question, unlike the other two deletes. The names are passed as temporaries
// that live until the call returns.
void Base::OnDeleteMagnification()
{
    if (!_HasMagnification())
        return;
    if (!mManager->DelMagnification(_LensName().Safe(), _AdapterName().Safe(), _MagName().Safe()))
        return;
    mMagnification = std::max(mMagnification - 1, 0);
    _SetData();
}

// Empty when the user cancels, which callers take as nothing to do.
QString Base::_OpenFileName()
{
    return QFileDialog::getOpenFileName(this, QString(), QString(),
                                        QStringLiteral("Lens Files QTV-07 TV-450 (*.csv);;"
                                                       "Lens Files MV-3071 MV-5293 (*.dat);;"
                                                       "Lens Files MX-5169 (*.cal)"));
}

QString Base::_SaveFileName()
{
    return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Lens Files (*.cal)"));
}

void Base::OnReadLensFile()
{
    const QString path = _OpenFileName();
    if (!path.isEmpty())
        ReadLensFile(path);
}

// Differs from mOpened in that it also holds the edits made since the dialog opened, so a failed
// import costs the user none of them.
void Base::_Snapshot()
{
    mSnapshot = KeepCopy(mManager);
}

void Base::_Restore()
{
    // The copy is read back before reset() deletes its folder.
    PutBack(mManager, mSnapshot.get());
    mSnapshot.reset();
}

// Shared end of a file import and a microscope import. Both take a snapshot first and reload the
// lists here whatever the result.
void Base::_Imported(bool imported)
{
    if (imported) {
        // A new catalogue: its first entries become current.
        mSnapshot.reset();
        mLens = mAdapter = mMagnification = 0;
    } else {
        _Restore();
    }
    _SetData();
}

// Returns false without a message for a missing path, a folder or no manager. Otherwise a failed
// import puts the catalogue back before the message appears, so the lists behind it are already
// right.
bool Base::ReadLensFile(const QString& path)
{
    const QFileInfo file(path);
    if (!mManager || !file.exists() || file.isDir())
        return false;
    _Snapshot();
    const bool imported = mManager->Import(Wide(path).c_str());
    _Imported(imported);
    if (!imported)
        _Message(L"レンズファイルを読み込めませんでした");
    return imported;
}

void Base::OnWriteLensFile()
{
    const QString path = _SaveFileName();
    if (path.isEmpty() || !mManager)
        return;
    if (!mManager->Export(Wide(path).c_str()))
        _Message(L"レンズファイルを保存できません");
}

// Starts a read that is answered later through _CalibrationFileArrived or ended by the timer. The
// dialog is disabled meanwhile, so no edit can be lost if the snapshot has to be put back.
void Base::OnReadMicroscope()
{
    if (!mManager || !mConnector || !mConnector->IsConnect() || mWaiting)
        return;
    _Snapshot();
    // The flag, cursor and timer are set before the request goes out, so an answer given at once
    // already finds a wait to end.
    mWaiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // The answer may come after the dialog is gone; the QPointer is null then and the answer is
    // dropped.
    QPointer<Base> self(this);
    mWait.start(mTimeout);
    mConnector->GetCalibrationFile(mManager, [self](bool imported) {
        if (self)
            self->_CalibrationFileArrived(imported);
    });
}

// Undoes what OnReadMicroscope set up. Override cursors form a stack, so the flag ensures one
// restore for one set even when several paths end the same wait.
void Base::_EndWait()
{
    if (!mWaiting)
        return;
    mWaiting = false;
    mWait.stop();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

// An answer after a timeout or a close finds mWaiting false and is ignored.
void Base::_CalibrationFileArrived(bool imported)
{
    if (!mWaiting)
        return;
    // Ends the wait first because _Imported leads to _EnableControls, which keeps the microscope
    // button disabled while mWaiting is true.
    _EndWait();
    _Imported(imported);
    _Message(imported ? L"読み込み完了しました" : L"校正ファイルを読み込めませんでした");
}

void Base::_CalibrationFileTimedOut()
{
    if (!mWaiting)
        return;
    // A file that comes after this is not taken.
    if (mConnector)
        mConnector->CancelCalibrationFile();
    _EndWait();
    // The copy is dropped without being read back: no import was reported, so the catalogue is
    // left as it stands.
    mSnapshot.reset();
    _EnableControls();
    _Message(L"校正ファイルを受信できませんでした");
}

void Base::OnChangePassword()
{
    PasswordEdit dialog(mManager, this);
    dialog.exec();
}

// Hands the chosen magnification's values to a separate window and steps aside, so the user can
// work in the main window. EndManualCalibration is the way back.
void Base::OnManualCalibration()
{
    IApplication* application = IApplication::Instance();
    if (!application || !application->ActiveView() || mManual)
        return;
    // The calibration writes into the selected magnification: without one it has nowhere to go.
    if (!_HasMagnification()) {
        _Message(L"先にレンズを追加してください");
        return;
    }
    const string lens = _LensName();
    const string adapter = _AdapterName();
    const string magnification = _MagName();
    // The window gets this pointer, not a copy, so the entry must outlive it. Hiding the dialog
    // also keeps the user from deleting the entry meanwhile.
    ICalibration::IInfo* value = mManager->Info(lens.Safe(), adapter.Safe(), magnification.Safe());
    // Without a value there is nothing to calibrate: the interface stays as it is.
    if (!value) {
        _Message(L"この倍率には校正値がありません");
        return;
    }
    LockToActiveView(true);
    hide();
    if (QWidget* main = _MainWindow())
        main->setEnabled(true);
    mManual = new Manual(this, value);
    // Gives a title such as "Lens 1 Adapter 1 Mag. 1".
    mManual->setWindowTitle(ToQString(lens) + u' ' + ToQString(adapter) + u' ' + ToQString(magnification));
    mManual->show();
}

void Base::EndManualCalibration()
{
    // Cleared first so that a later close or destruction does not call Abandon on a window that
    // has already ended.
    mManual = nullptr;
    LockToActiveView(false);
    // A closed dialog is about to be deleted and must not come back or disable the main window
    // again.
    if (mClosed)
        return;
    // The calibration may have changed the values shown, so the rows are read again and the same
    // one is marked without a signal.
    _FillMagnifications();
    {
        Filling filling(mFilling);
        _Select(*mMagnificationList, mMagnification);
    }
    show();
    if (QWidget* main = _MainWindow())
        main->setEnabled(false);
    setEnabled(true);
    // The frame it keeps disabled must not stay over it: the user could reach neither.
    raise();
    activateWindow();
}

// The manager already holds the edits; UpdateData saves them. The dialog closes only if that
// works, or if there is no manager.
void Base::accept()
{
    if (mManager && !mManager->UpdateData()) {
        // The edits are still here: the user may try again or cancel.
        _Message(L"校正データを保存できません");
        return;
    }
    _Close(QDialog::Accepted);
}

void Base::reject()
{
    // The mClosed test matters after OK: a late reject() would otherwise put the old catalogue
    // back over the one just saved.
    if (mManager && !mClosed) {
        PutBack(mManager, mOpened.get());
    }
    _Close(QDialog::Rejected);
}

// Ends with the Cancel result but, unlike reject(), leaves the catalogue as it is.
void Base::_Terminate()
{
    _Close(QDialog::Rejected);
}

// The common end for OK, Cancel and _Terminate. The flag is raised before anything else, so a
// second close, or a call to EndManualCalibration on the way, returns early.
void Base::_Close(int result)
{
    if (mClosed)
        return;
    mClosed = true;
    if (mWaiting) {
        if (mConnector)
            mConnector->CancelCalibrationFile();
        _EndWait();
    }
    if (mManual) {
        // The member is cleared before Abandon, so code reached from that call no longer sees a
        // calibration in progress.
        Manual* manual = mManual;
        mManual = nullptr;
        manual->Abandon();
    }
    QWidget* main = _MainWindow();
    if (main) {
        main->setEnabled(true);
        // The ribbon's lens menu is rebuilt once the dialog is gone.
        QPointer<QWidget> target(main);
        // The queued call runs from the event loop, after this method has returned. A main window
        // that is destroyed before then, or is no command target, gets no command.
        QMetaObject::invokeMethod(
            main,
            [target] {
                if (auto* handler = dynamic_cast<control::custom::CommandTarget*>(target.data()))
                    handler->OnCommand(kMainFrameLensMenu);
            },
            Qt::QueuedConnection);
    }
    // Cleared now and not at deletion, so a new dialog can open while this one still waits to be
    // deleted.
    if (sOpen == this)
        sOpen = nullptr;
    Dialog::done(result);
    // The dialog deletes itself, deferred because the button or caller that led here is still on
    // the call stack. Others should hold it through a QPointer, as sOpen does.
    deleteLater();
}

void Base::_Message(const wchar_t* key)
{
    control::window::MessageBoxW(Lookup(key).toStdWString().c_str(), control::window::MB_OK);
}

}  // namespace zel::application::window::dialog::calibration
