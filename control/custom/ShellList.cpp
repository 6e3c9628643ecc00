/*
 * Shows one folder's pictures in a report view and an icon view over one proxy model, while a
 * worker makes the thumbnails. DisplayFolder drops the old pictures, points both views at the
 * folder and queues its files under a new generation. _Thumbnail takes the jobs one by one and
 * posts the images to the GUI thread, where _Apply keeps them and has their rows drawn again. A
 * change of size goes through Refresh and so takes the same path from the start.
 */
#include "control/custom/ShellList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QStackedLayout>
#include <QTreeView>
#include <QWheelEvent>

#include "control/custom/BrowseSupport.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellListIcons.h"
#include "interface/IApplication.h"
#include "interface/IProperties.h"
#include "tools/thread/worker.h"
#include "tools/thread/handoff.h"

namespace zel::control::custom {

namespace {

const QStringList kPictureFilters = {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.tif", "*.tiff"};

}  // namespace

// The file system's rows with the list's titles and pictures.
class ShellListModel : public QIdentityProxyModel {
public:
    explicit ShellListModel(ShellList* list) : QIdentityProxyModel(list), mList(list) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0) {
            // The report view has one small icon for all rows; thumbnails are looked up for the
            // icon view only.
            if (mList->mReport)
                return mList->mSmallIcon;
            // The key is the path as the file system model writes it, and must equal the absolute
            // path that _Enqueue put into the job. A row whose thumbnail is not there yet gets the
            // picture icon.
            const auto found = mList->mThumbs.constFind(mList->mFiles->filePath(mapToSource(index)));
            return found != mList->mThumbs.constEnd() ? found.value() : mList->mPictureIcon;
        }
        // The file system model writes sizes and dates in the system's language; the list
        // speaks the interface's (the default locale), as its type texts do.
        if (role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kDateColumn)) {
            const QModelIndex source = mapToSource(index);
            if (mList->mFiles->isDir(source))
                return QIdentityProxyModel::data(index, role);
            const QLocale locale;
            if (index.column() == kSizeColumn)
                return locale.formattedDataSize(mList->mFiles->size(source));
            return locale.toString(mList->mFiles->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section >= 0 && section < 4) {
            if (role == Qt::DisplayRole)
                return Lookup(kListColumns[section].key);
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(kListColumns[section].alignment | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    // Before its first folder the list shows nothing, not the file system's top.
    int rowCount(const QModelIndex& parent) const override
    {
        if (!parent.isValid() && mList->mFolder.isEmpty())
            return 0;
        return QIdentityProxyModel::rowCount(parent);
    }
    // Makes the views ask data() again for this one row, after its thumbnail has come in.
    void Changed(const QModelIndex& index) { emit dataChanged(index, index); }
    void All() { emit layoutChanged(); }

private:
    // The file system model's columns: name, size, type, date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;

    ShellList* mList;
};

ShellList::ShellList(QWidget* parent) : QWidget(parent), mFiles(new QFileSystemModel(this))
{
    // Icons and types by extension: the desktop's own lookup reads every file.
    mFiles->setIconProvider(&ShellListIcons::Shared());
    mFiles->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    mFiles->setNameFilters(kPictureFilters);
    // Files that do not match the name filters are left out; with true they would be listed but
    // greyed.
    mFiles->setNameFilterDisables(false);
    mModel = new ShellListModel(this);
    mModel->setSourceModel(mFiles);

    const TwinViews views = MakeTwinViews(
        this, mModel, "ShellList", [this](int row) { OnDoubleClick(row); }, [this] { _SelectionChanged(); });
    mReportView = views.report;
    mIconView = views.icon;
    mStack = views.stack;
    mReportView->setSortingEnabled(true);
    mReportView->sortByColumn(0, Qt::AscendingOrder);
    // A picture is dragged out onto the document area (or another program) as its file.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(mReportView), static_cast<QAbstractItemView*>(mIconView)}) {
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setDefaultDropAction(Qt::CopyAction);
    }
    // The icon view until the host chooses.
    ReportMode(false);
    // Needs the icon view and the model, so it comes after both are made.
    _InitializeImageList();

    auto* worker = new tools::thread::worker(mManager, L"thumbnail");
    // The guard is made here, on the GUI thread; the worker only copies it.
    worker->Begin(tools::thread::worker::function(
        [this, self = QPointer<ShellList>(this)](tools::thread::worker& w) { _Thumbnail(w, self); }));
}

ShellList::~ShellList()
{
    // The worker's loop uses the queue, its lock and the signal of this object, so it has to be
    // over before anything is taken down. Calls it has already posted may still arrive later; they
    // find their QPointer null and do nothing.
    mManager.End();
    // The views and the model ask this list while they go: they go first.
    delete mReportView;
    delete mIconView;
    delete mModel;
}

void ShellList::Create(QWidget* parent, unsigned id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    // setParent hides a widget, so it has to be shown again.
    show();
}

bool ShellList::IsPicture(const QString& path)
{
    return IsPictureFile(path);
}

QWidget* ShellList::ActiveView() const
{
    return mReport ? static_cast<QWidget*>(mReportView) : static_cast<QWidget*>(mIconView);
}

void ShellList::ReportMode(bool report)
{
    // Set first, because ActiveView chooses by it.
    mReport = report;
    mStack->setCurrentWidget(ActiveView());
}

void ShellList::_InitializeImageList()
{
    mThumbs.clear();
    // Only the extension of this name counts; there need be no such file.
    const QIcon icon = ShellListIcons::Shared().FileIcon(QStringLiteral("x.jpg"));
    mPictureIcon = icon.pixmap(QSize(mWidth, mHeight));
    mSmallIcon = icon.pixmap(QSize(16, 16));
    // Copies for the worker, which must not read the plain mWidth and mHeight of the GUI thread.
    mThumbWidth = mWidth;
    mThumbHeight = mHeight;
    mIconView->setIconSize(QSize(mWidth, mHeight));
    // The cell is 40 larger each way than the picture: 80 x 60 gives 120 x 100.
    mIconView->setGridSize(QSize(mWidth + 40, mHeight + 40));
    mModel->All();
}

void ShellList::DisplayFolder(const QString& path)
{
    // Set before the views are given their root, as the model reports no top rows while it is
    // empty.
    mFolder = path;
    // Comes before _Enqueue: a job of the new generation must find the new thumbnail size already
    // stored.
    _InitializeImageList();
    mFiles->setRootPath(path);
    const QModelIndex root = mModel->mapFromSource(mFiles->index(path));
    mReportView->setRootIndex(root);
    mIconView->setRootIndex(root);
    _Enqueue(path);
}

void ShellList::Refresh()
{
    if (!mFolder.isEmpty())
        DisplayFolder(mFolder);
}

void ShellList::_Enqueue(const QString& folder)
{
    // The pictures in name order, as the list shows them first.
    const QFileInfoList files = QDir(folder).entryInfoList(kPictureFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Taken after the folder was read, so a slow disk does not hold up the worker at the lock. The
    // signal is changed under the same lock as the queue; otherwise the worker could find the
    // queue empty, and reset the signal just after new jobs had set it, and then sleep with work
    // waiting.
    std::lock_guard<std::mutex> lock(mQueueLock);
    const unsigned generation = ++mGeneration;
    mQueue.clear();
    for (const QFileInfo& file : files)
        mQueue.push_back(Job{file.absoluteFilePath(), generation});
    if (mQueue.empty())
        mQueued.Reset();
    else
        mQueued.Set();
}

void ShellList::_Thumbnail(tools::thread::worker& worker, const QPointer<ShellList>& self)
{
    // Sleeps until there are jobs; a wait that ends in any other way than by the signal ends the
    // loop.
    while (worker.Wait(mQueued, tools::thread::Infinite) == tools::thread::worker::WaitHandle) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mQueueLock);
            // The queue may have been emptied by a folder change between the wait and the lock.
            if (mQueue.empty()) {
                mQueued.Reset();
                continue;
            }
            job = mQueue.front();
            mQueue.pop_front();
            if (mQueue.empty())
                mQueued.Reset();
        }
        // Only saves work: whether the result still belongs is decided where it lands.
        if (job.generation != mGeneration.load())
            continue;
        // Made outside the lock, so the GUI thread can queue another folder meanwhile.
        const QImage image = MakeThumbnail(job.path, QSize(mThumbWidth.load(), mThumbHeight.load()));
        // Carries a QImage, since a QPixmap belongs to the GUI thread. The call is addressed to
        // the application object, which outlives the list, and self is tested only on arrival, on
        // the thread where the list is deleted.
        tools::thread::PostCall(QCoreApplication::instance(), [self, job, image] {
            if (self)
                self->_Apply(job.path, job.generation, image);
        });
    }
}

void ShellList::_Apply(const QString& path, unsigned generation, const QImage& image)
{
    // A null image or one of another size than the list has now is dropped too, and the row keeps
    // the picture icon.
    if (generation != mGeneration.load() || image.isNull() || image.size() != QSize(mWidth, mHeight))
        return;
    mThumbs.insert(path, QPixmap::fromImage(image));
    // The file system model fills in its rows later, on its own. If the row is not there yet, the
    // pixmap is already kept and data() finds it when the row is drawn.
    const QModelIndex index = mModel->mapFromSource(mFiles->index(path));
    if (index.isValid())
        mModel->Changed(index);
}

int ShellList::Count() const
{
    // Grows while the file system model is still listing the folder.
    return mModel->rowCount(mReportView->rootIndex());
}

QString ShellList::FilePath(int row) const
{
    // Rows count from the report view's root, which DisplayFolder sets alike for both views.
    return mFiles->filePath(mModel->mapToSource(mModel->index(row, 0, mReportView->rootIndex())));
}

void ShellList::OnDoubleClick(int row)
{
    if (row < 0 || row >= Count())
        return;
    const QString path = FilePath(row);
    if (IsPicture(path))
        emit OpenDocument(path);
}

void ShellList::_SelectionChanged()
{
    const QModelIndex index = mReportView->selectionModel()->currentIndex();
    // An item can stay current after it was deselected; then the properties are left as they are.
    if (!index.isValid() || !mReportView->selectionModel()->isSelected(index))
        return;
    IApplication* application = IApplication::Instance();
    IProperties* properties = application ? application->Properties() : nullptr;
    if (properties)
        properties->UpdateFile(mFiles->filePath(mModel->mapToSource(index)).toStdWString().c_str(), true);
}

bool ShellList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && (watched == mReportView->viewport() || watched == mIconView->viewport())) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            const ViewSize now{mReport, mWidth, mHeight};
            const ViewSize next = WheelStep(now, wheel->angleDelta().y());
            // Without a change there is no refresh, which would throw away all thumbnails and make
            // them again.
            if (!(next == now)) {
                // Stored before Refresh, which sizes the icons, the grid and the new thumbnails by
                // them.
                mWidth = next.width;
                mHeight = next.height;
                if (next.report != mReport)
                    ReportMode(next.report);
                Refresh();
            }
        }
        // The wheel still scrolls.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zel::control::custom
