/*
 * Fills one vector of nodes from a folder and shows it through a single table model in two stacked
 * views, a report and an icon view. Setting a folder, refreshing and entering a folder by double
 * click without a linked tree end in the same listing step, which empties the list and then shows
 * the new nodes at once or when a worker answers. Icons and thumbnails are made only when a view
 * asks for a row's decoration, and are cached until the folder or the thumbnail size changes. The
 * model holds no data, so each change to the nodes must be followed by a model notification.
 */
#include "control/custom/FileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>
#include <QWheelEvent>

#include "control/custom/BrowseSupport.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellListIcons.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/IEnvironment.h"
#include "interface/IProperties.h"
#include "interface/ITelegram.h"
#include "interface/info/IBaseInfo.h"
#include "tools/exception.h"
#include "tools/file/fileops.h"

namespace zel::control::custom {

namespace {

using Compare = int (*)(const void*, const void*);
// Both tables are indexed by mSortColumn, so their order must stay that of the columns: name,
// size, type, date. Column 1 in descending order, for example, picks CompareSizeR.
const Compare kAscending[] = {IBaseInfo::CompareName, IBaseInfo::CompareSize, IBaseInfo::CompareType, IBaseInfo::CompareDate};
const Compare kDescending[] = {IBaseInfo::CompareNameR, IBaseInfo::CompareSizeR, IBaseInfo::CompareTypeR,
                               IBaseInfo::CompareDateR};

}  // namespace

// A thin adapter that reads the list's nodes at each request. Since it cannot notice a change by
// itself, the list calls Reset after replacing nodes, All after reordering or resizing, and Row
// for one redrawn entry.
class FileListModel : public QAbstractTableModel {
public:
    explicit FileListModel(FileList* list) : QAbstractTableModel(list), mList(list) {}

    // A valid parent means a question about the children of a cell; a flat table has none, so the
    // answer must be 0 there.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : mList->Count(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return index.isValid() ? mList->_Data(index.row(), index.column(), role) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= 4)
            return QVariant();
        if (role == Qt::DisplayRole)
            return Lookup(kListColumns[section].key);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(kListColumns[section].alignment | Qt::AlignVCenter);
        return QVariant();
    }
    // The nodes are already exchanged when this runs; the pair only makes the views forget their
    // old indexes and ask for everything again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void Row(int row) { emit dataChanged(index(row, 0), index(row, 3)); }
    void All()
    {
        // With no rows the last index would be row -1, so an empty list sends no signal.
        if (rowCount(QModelIndex()) > 0)
            emit dataChanged(index(0, 0), index(rowCount(QModelIndex()) - 1, 3));
    }

private:
    FileList* mList;
};

FileList::FileList(QWidget* parent) : QWidget(parent)
{
    mModel = new FileListModel(this);
    const TwinViews views = MakeTwinViews(
        this, mModel, "FileList", [this](int row) { OnDoubleClick(row); }, [this] { _SelectionChanged(); });
    mReportView = views.report;
    mIconView = views.icon;
    mStack = views.stack;
    QHeaderView* header = mReportView->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    // The slot runs inside Qt's event delivery, which exceptions must not cross; Guarded therefore
    // wraps the sort.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        Guarded(L"FileList sort", [&] { OnColumnClick(column); });
    });
    mStack->setCurrentWidget(mReportView);
    _UpdateHeader();
}

FileList::~FileList()
{
    // The pending listing's callback captures this list, so it is dropped before anything it would
    // touch is deleted.
    mListing.Cancel();
    // The views and the model ask this list while they go: they go first.
    delete mReportView;
    delete mIconView;
    delete mModel;
}

void FileList::Create(QWidget* parent, unsigned id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    mSmall.clear();
    mIconCache.clear();
    ReportMode(true);
    show();
}

QWidget* FileList::ActiveView() const
{
    return mReport ? static_cast<QWidget*>(mReportView) : static_cast<QWidget*>(mIconView);
}

// Takes over a listed node before _List empties mNodes, then shows it. Entering A and then B
// inside A leaves mHeld as {A, B}, so B's parent stays alive; a later node that is neither listed
// nor held empties mHeld.
void FileList::Current(IBaseInfo* node)
{
    // A folder entered from the list is one of the listed nodes, which the listing below
    // releases: it is kept, with the folders entered before it, whose paths it builds on. A
    // node from elsewhere belongs to its tree, and the kept ones can go.
    auto listed = std::find_if(mNodes.begin(), mNodes.end(), [node](const auto& p) { return p.get() == node; });
    if (listed != mNodes.end()) {
        mHeld.push_back(std::move(*listed));
        // The move left an empty pointer in this slot; it is removed because other code
        // dereferences the entries of mNodes without a test.
        mNodes.erase(listed);
    } else if (std::none_of(mHeld.begin(), mHeld.end(), [node](const auto& p) { return p.get() == node; })) {
        mHeld.clear();
    }
    mCurrent = node;
    // Set before _List, because thumbnail requests for the new rows build their remote paths from
    // it.
    mPath = node ? node->Path() : tools::string();
    _List();
}

void FileList::UpdateFiles()
{
    _List();
}

// Empties the list first, so that the old folder's rows are gone even while a worker is still busy
// or when the new listing fails. Without a current node the list simply stays empty.
void FileList::_List()
{
    Clear();
    if (!mCurrent)
        return;
    // The microscope answers on a worker; the list shows the answer if it still shows the
    // folder then.
    const bool started = mListing.Start(mCurrent, true, [this](IBaseInfo::node_set& fresh, std::exception_ptr error) {
        _Loading(false);
        // The worker's exception arrives as a pointer and is rethrown here, inside Guarded, so
        // that it ends there and does not reach the event loop.
        Guarded(L"FileList list", [&] {
            if (error)
                std::rethrow_exception(error);
            _Show(fresh);
        });
    });
    if (started) {
        _Loading(true);
        return;
    }
    IBaseInfo::node_set fresh;
    // Start declined, so the folder is listed right here; an exception from this call goes on to
    // the caller of Current or UpdateFiles.
    mCurrent->ListAll(fresh);
    _Show(fresh);
}

bool FileList::IsLoading() const
{
    return mListing.Pending();
}

void FileList::_Loading(bool loading)
{
    // The arrow with the busy mark: the window works on meanwhile.
    if (loading)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Moves the nodes out of the fresh set into mNodes, sorts them by the column in force, and scrolls
// to the first row. mCurrent must be set, as its type decides whether the limit notice applies.
void FileList::_Show(IBaseInfo::node_set& fresh)
{
    mModel->Reset();
    for (int i = 0; i < fresh.Size(); ++i) {
        // The node leaves the set but its slot stays, which both this index loop and the size test
        // against the limit below depend on.
        std::unique_ptr<IBaseInfo> node(fresh.Detach(i, false));
        // A record that did not read has no name: such a node is dropped.
        if (node && !node->Name().IsEmpty())
            mNodes.push_back(std::move(node));
    }
    mModel->Reset();
    _Sort();
    // A microscope folder listed up to the listing's limit may hold more than it shows.
    const int limit = mTelegram ? mTelegram->EntryLimit() : 0;
    const bool device = mCurrent->Type() == IBaseInfo::e5169File || mCurrent->Type() == IBaseInfo::e5169Root;
    // Counts the records received, including dropped ones without a name. With a limit of 500, a
    // listing of 500 gives the notice and one of 499 does not; a limit of 0, also used without a
    // telegram, turns it off.
    if (device && limit > 0 && fresh.Size() >= limit) {
        const QString text = Lookup(L"フォルダの項目が多すぎます").replace(QStringLiteral("%d"), QString::number(limit));
        // Told after the listing has been shown, not in the middle of it.
        QMetaObject::invokeMethod(
            this, [text] { window::MessageBoxW(text.toStdWString().c_str(), window::MB_OK); }, Qt::QueuedConnection);
    }
    if (!mNodes.empty())
        (mReport ? static_cast<QAbstractItemView*>(mReportView) : mIconView)->scrollTo(mModel->index(0, 0));
}

// The order matters: resetting the thumbnails notifies the views of all rows, so the nodes must
// still be there at that moment. They go afterwards, directly followed by the model reset.
void FileList::Clear()
{
    if (mListing.Pending()) {
        mListing.Cancel();
        _Loading(false);
    }
    _DeleteThumbnailFiles();
    _InitializeThumbnailImage();
    mSmall.clear();
    mIconCache.clear();
    mNodes.clear();
    mModel->Reset();
}

// Climbs from the shown folder through its parents and acts when it meets the node. Showing A/B/C,
// the release of A or of C empties the list, while the release of a sibling of B changes nothing.
void FileList::Release(const IBaseInfo* node)
{
    for (const IBaseInfo* shown = mCurrent; shown; shown = shown->Parent()) {
        if (shown == node) {
            mCurrent = nullptr;
            mPath = tools::string();
            // Clearing can throw when a thumbnail file will not go; the caller is in the middle of
            // removing a tree item and must be able to finish.
            Guarded(L"FileList clear", [this] { Clear(); });
            mHeld.clear();
            return;
        }
    }
}

// Removes the files directly in the "thumbnail" folder under the temporary folder. Subfolders and
// names starting with a dot are left alone, and a missing folder ends the method quietly through
// the error code.
void FileList::_DeleteThumbnailFiles()
{
    const IEnvironment* environment = IEnvironment::Instance();
    if (!environment || environment->TempFolder().IsEmpty())
        return;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(environment->TempFolder().Safe()) / "thumbnail";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory(error) || entry.path().filename().native().starts_with('.'))
            continue;
        const std::wstring path = entry.path().wstring();
        tools::file::ClearReadOnly(path.c_str());
        tools::file::RemoveFile(path.c_str());
    }
}

// mThumbs holds indexes into mLarge, so the two must be emptied together. The large icons go as
// well, because they were made at the former size.
void FileList::_InitializeThumbnailImage()
{
    mLarge.clear();
    mLargeIcons.clear();
    mThumbs.clear();
    // The 40 extra pixels each way leave room around the picture for the name: 80 × 60 thumbnails
    // get a 120 × 100 grid.
    _Spacing(QSize(mWidth + 40, mHeight + 40));
}

void FileList::_Spacing(QSize grid)
{
    mIconView->setIconSize(_ThumbnailSize());
    mIconView->setGridSize(grid);
    mModel->All();
}

// The row must be below Count(), as it is not tested here; an unknown column gives an empty text.
// Folders show no size.
QString FileList::Text(int row, int column) const
{
    const IBaseInfo& node = *mNodes[row];
    switch (column) {
    case 0:
        return ToQString(node.Name());
    case 1:
        return node.IsFolder() ? QString() : ToQString(node.SizeText());
    case 2:
        return Lookup(node.TypeString());
    case 3:
        return ToQString(node.Date());
    default:
        return QString();
    }
}

// Answers the model for one cell. Only column 0 has a decoration: the small icon in the report
// view, otherwise the thumbnail if there is one, or else the large icon of its kind.
QVariant FileList::_Data(int row, int column, int role)
{
    if (row < 0 || row >= Count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return Text(row, column);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kListColumns[column].alignment | Qt::AlignVCenter);
    if (role != Qt::DecorationRole || column != 0)
        return QVariant();
    const IBaseInfo& node = *mNodes[row];
    if (mReport)
        return _ReportIcon(node);
    int index = -1;
    // This request is what makes or fetches a thumbnail. While it is on its way, the code falls
    // through to the kind's icon.
    if (!node.IsFolder() && _ThumbnailIndex(node, index) && index >= 0)
        return mLarge[index];
    return _LargeIcon(node);
}

// More than a query: it takes the same path as drawing, so it can make a local thumbnail or send
// the request for a remote one. The row must be valid.
bool FileList::HasThumbnail(int row)
{
    int index = -1;
    return !mNodes[row]->IsFolder() && _ThumbnailIndex(*mNodes[row], index) && index >= 0;
}

QIcon FileList::_Icon(const IBaseInfo& node) const
{
    // One icon per kind, kept: a folder of thousands of entries looks up a few.
    const ShellListIcons& icons = ShellListIcons::Shared();
    const IBaseInfo* parent = node.Parent();
    // Tested ahead of the general folder case, which would otherwise give such an entry a plain
    // folder icon. The e5169Root case below stands early for the same reason.
    if (node.Type() == IBaseInfo::eFile && parent && parent->Type() == IBaseInfo::eNetworkFolder) {
        static const QFileIconProvider provider;
        return provider.icon(QFileIconProvider::Network);
    }
    if (node.Type() == IBaseInfo::e5169File && parent && parent->Type() == IBaseInfo::e5169Root)
        return icons.ThemeIcon(QStringLiteral("folder-pictures"), QFileIconProvider::Folder);
    if ((node.Type() == IBaseInfo::eFile || node.Type() == IBaseInfo::e5169File) && node.IsFolder())
        return icons.FolderIcon();
    // By the extension alone: the file may not be here at all.
    return icons.FileIcon(ToQString(node.Name()));
}

// Caches by the icon's cache key, which copies of one QIcon share, so entries of the same kind use
// one pixmap.
QPixmap FileList::_LargeIcon(const IBaseInfo& node)
{
    const QIcon icon = _Icon(node);
    auto found = mLargeIcons.constFind(icon.cacheKey());
    if (found != mLargeIcons.constEnd())
        return found.value();
    return mLargeIcons.insert(icon.cacheKey(), icon.pixmap(_ThumbnailSize())).value();
}

// Keeps 16 × 16 pixmaps in mSmall and maps each icon's cache key to its position there: the third
// kind met gets index 2. The size does not depend on the thumbnails, so zooming leaves this cache
// alone.
QPixmap FileList::_ReportIcon(const IBaseInfo& node)
{
    const QIcon icon = _Icon(node);
    if (icon.isNull())
        return QPixmap();
    auto found = mIconCache.constFind(icon.cacheKey());
    if (found != mIconCache.constEnd())
        return mSmall[found.value()];
    mSmall.push_back(icon.pixmap(16, 16));
    mIconCache.insert(icon.cacheKey(), int(mSmall.size()) - 1);
    return mSmall.back();
}

// Looks up or starts the thumbnail of a file and returns true only with a usable index into
// mLarge. A local picture is made on the first request. A microscope file needs two rounds: the
// first records it and asks the server, a later one finds the arrived file and makes the
// thumbnail. Records are keyed by name, which suffices because they last only within one folder.
bool FileList::_ThumbnailIndex(const IBaseInfo& node, int& index)
{
    const QString name = ToQString(node.Name());
    if (node.Type() == IBaseInfo::eFile) {
        if (!IsPictureName(name))
            return false;
        auto record = mThumbs.find(name);
        if (record == mThumbs.end())
            record = mThumbs.insert(name, Thumb{ToQString(node.Path()), false, 0});
        return _MakeThumbnail(record.value(), index);
    }
    if (node.Type() != IBaseInfo::e5169File || !(IsPictureName(name) || IsFilmName(name) || Is3dName(name)))
        return false;
    auto record = mThumbs.find(name);
    if (record == mThumbs.end()) {
        // The name comes from the microscope: it names a file here only once reduced to a
        // plain name, and a name that is no plain name goes into no command either.
        const QString file = ThumbnailFile(name);
        if (file.isEmpty() || !IBaseInfo::IsPlainName(node.Name().Safe()))
            return false;
        // Recorded before the request goes out, so that repaints meanwhile find the record and do
        // not ask the server again.
        mThumbs.insert(name, Thumb{file, false, 0});
        if (mTelegram) {
            const std::wstring wide = file.toStdWString();
            // Folder path and name are joined directly, so the separator between them has to come
            // from mPath.
            mTelegram->Thumbnail((mPath + node.Name()).Safe(), wide.c_str());
        }
        return false;
    }
    const QFileInfo file(record.value().path);
    if (!file.exists() || file.isDir())
        return false;
    return _MakeThumbnail(record.value(), index);
}

// Makes the picture once and remembers its place: with two pixmaps in mLarge the new one gets
// index 2. Later calls return that index without reading the file again.
bool FileList::_MakeThumbnail(Thumb& record, int& index)
{
    if (!record.made) {
        const QImage thumbnail = MakeThumbnail(record.path, _ThumbnailSize());
        if (thumbnail.isNull()) {
            // Tried again at the next request.
            record.index = -1;
            index = -1;
            return false;
        }
        mLarge.push_back(QPixmap::fromImage(thumbnail));
        record.made = true;
        record.index = int(mLarge.size()) - 1;
    }
    index = record.index;
    return record.index >= 0;
}

void FileList::OnColumnClick(int column)
{
    // Keeps mSortColumn within 0 to 3, the range of the comparison tables.
    if (column < 0 || column > 3)
        return;
    // From name ascending, a click on column 0 gives name descending; a click on column 2 then
    // gives type ascending.
    if (column == mSortColumn) {
        mDescending = !mDescending;
    } else {
        mSortColumn = column;
        mDescending = false;
    }
    _Sort();
    _UpdateHeader();
}

// Sorts the nodes and puts the selection back on the same files. The selection is remembered as
// node pointers because row numbers mean other files after the sort.
void FileList::_Sort()
{
    std::vector<IBaseInfo*> selected;
    for (const QModelIndex& index : mReportView->selectionModel()->selectedRows())
        selected.push_back(mNodes[index.row()].get());
    const Compare compare = (mDescending ? kDescending : kAscending)[mSortColumn];
    // The stable sort keeps entries that compare equal in their previous order. The comparison
    // functions have the qsort form and expect pointers to the node pointers, hence the two
    // locals.
    std::stable_sort(mNodes.begin(), mNodes.end(), [compare](const auto& a, const auto& b) {
        const IBaseInfo* left = a.get();
        const IBaseInfo* right = b.get();
        return compare(&left, &right) < 0;
    });
    QItemSelectionModel* selection = mReportView->selectionModel();
    QItemSelection rows;
    for (int row = 0; row < Count(); ++row)
        if (std::find(selected.begin(), selected.end(), mNodes[row].get()) != selected.end())
            rows.select(mModel->index(row, 0), mModel->index(row, 3));
    // Replaces the whole selection, since the rows selected before the sort now belong to other
    // nodes.
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    mModel->All();
}

void FileList::_UpdateHeader()
{
    mReportView->header()->setSortIndicator(mSortColumn, mDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The flag is set first because ActiveView reads it. Entering the icon view drops old thumbnails,
// which may have been made at another size.
void FileList::ReportMode(bool report)
{
    mReport = report;
    if (!report)
        _InitializeThumbnailImage();
    mStack->setCurrentWidget(ActiveView());
    mModel->All();
}

void FileList::ThumbnailSize(int width)
{
    mWidth = width;
    // Cut, not rounded: a width of 90 gives 67, from 67.5.
    mHeight = int(width * 0.75);
    ReportMode(false);
}

// Cuts the last extension off the arrived file and looks for the node whose plain name is the
// rest: "a.jpg.bmp" belongs to "a.jpg". Redrawing that row asks for its decoration again, and this
// time _ThumbnailIndex finds the file.
void FileList::UpdateThumbnail(const wchar_t* path)
{
    const QString file = QFileInfo(ToQString(path)).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString name = dot < 0 ? file : file.left(dot);
    if (name.isEmpty())
        return;
    for (int row = 0; row < Count(); ++row) {
        if (PlainFileName(ToQString(mNodes[row]->Name())) == name) {
            mModel->Row(row);
            return;
        }
    }
}

tools::container::array<tools::string> FileList::SelectItemsInfo(int& bytes) const
{
    tools::container::array<tools::string> paths;
    QModelIndexList rows = mReportView->selectionModel()->selectedRows();
    // The selection model gives the rows in no promised order, so they are sorted to follow the
    // view.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
        const tools::string path = mNodes[index.row()]->Path();
        // Adds to the caller's value without resetting it. Paths of 10 and 4 characters add 22 and
        // 10, together 32.
        bytes += (path.Length() + 1) * 2;
        paths.Add(path);
    }
    return paths;
}

void FileList::UpdateFolder(unsigned, const wchar_t*)
{
    // Nothing reports folder changes to the list yet; the folder tree lists again on its own.
}

void FileList::OnDownloadFile(const QString& path)
{
    if (IsPictureFile(path))
        emit OpenDocument(path);
}

// Makes the row current as well as selected, since _SelectionChanged looks at the current index.
void FileList::SelectRow(int row, bool add)
{
    QItemSelectionModel* selection = mReportView->selectionModel();
    const QModelIndex index = mModel->index(row, 0);
    selection->setCurrentIndex(index, (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                          QItemSelectionModel::Rows);
}

// With a linked tree the folder is opened by moving the tree's selection, which comes back through
// Current with the tree's own node. Without one the list enters its own node and keeps it in
// mHeld.
void FileList::OnDoubleClick(int row)
{
    if (row < 0 || row >= Count())
        return;
    IBaseInfo* node = mNodes[row].get();
    if (node->IsFolder()) {
        if (mTree)
            mTree->MoveChild(node->Name());
        else
            Current(node);
        return;
    }
    if (node->Type() == IBaseInfo::e5169File) {
        if (mTelegram && IBaseInfo::IsPlainName(node->Name().Safe()))
            mTelegram->Get(node->Path().Safe());
        return;
    }
    OnDownloadFile(ToQString(node->Path()));
}

void FileList::_SelectionChanged()
{
    const QModelIndex index = mReportView->selectionModel()->currentIndex();
    // The current index can remain on a row that has been deselected, so being selected is tested
    // separately.
    if (!index.isValid() || index.row() >= Count() || !mReportView->selectionModel()->isSelected(index))
        return;
    IApplication* application = IApplication::Instance();
    IProperties* properties = application ? application->Properties() : nullptr;
    const QString file = ThumbnailFile(ToQString(mNodes[index.row()]->Name()));
    if (properties && !file.isEmpty())
        properties->UpdateFile(file.toStdWString().c_str(), false);
}

bool FileList::_CtrlWheel(int delta)
{
    const ViewSize next = WheelStep(ViewSize{mReport, mWidth, mHeight}, delta);
    // At the end of the size range the step changes nothing, and the thumbnails need not be made
    // again.
    if (next == ViewSize{mReport, mWidth, mHeight})
        return false;
    // Stored before the view is rebuilt, because the icon size and grid are computed from these
    // members.
    mWidth = next.width;
    mHeight = next.height;
    if (next.report != mReport)
        ReportMode(next.report);
    else
        _InitializeThumbnailImage();
    return false;
}

bool FileList::eventFilter(QObject* watched, QEvent* event)
{
    // Wheel events of a scroll area arrive at its viewport, so the viewports are compared and not
    // the views.
    if (event->type() == QEvent::Wheel && (watched == mReportView->viewport() || watched == mIconView->viewport())) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) && wheel->angleDelta().y() != 0)
            _CtrlWheel(wheel->angleDelta().y());
        // The wheel still scrolls.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zel::control::custom
