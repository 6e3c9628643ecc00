#include "control/custom/ShellTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "control/custom/BrowseSupport.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellListIcons.h"
#include "control/window/MessageBoxW.h"

namespace zel::control::custom {

ShellTree::ShellTree(QWidget* parent) : QTreeView(parent), mModel(new QFileSystemModel(this))
{
    // One folder icon for all: the desktop's own lookup searches the theme for every folder.
    mModel->setIconProvider(&ShellListIcons::Shared());
    mModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    mModel->setRootPath(QDir::rootPath());
    setModel(mModel);
    setRootIndex(mModel->index(QDir::rootPath()));
    for (int column = 1; column < mModel->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows come in above the chosen folder as each level is listed, and a sort may follow.
    connect(mModel, &QFileSystemModel::directoryLoaded, this, [this] { _QueueReveal(); });
    connect(mModel, &QAbstractItemModel::rowsInserted, this, [this] { _QueueReveal(); });
    connect(mModel, &QAbstractItemModel::layoutChanged, this, [this] { _QueueReveal(); });
    // The scroll bars moved by the user (not by the program) end the keeping.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { _StopRevealing(); });
}

ShellTree::~ShellTree() = default;

void ShellTree::Create(QWidget* parent, unsigned id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    show();
}

tools::string ShellTree::MakePath() const
{
    QModelIndex index = currentIndex();
    if (!index.isValid())
        index = mModel->index(0, 0, rootIndex());
    QStringList names;
    for (; index.isValid() && index != rootIndex(); index = index.parent())
        names.prepend(index.data(Qt::DisplayRole).toString());
    return FromQString(names.join(u'/'));
}

QModelIndex ShellTree::_Find(const QModelIndex& first, const tools::container::array<tools::string>& names, int index)
{
    // The names are display names below the root: each level is a folder of that exact name.
    QString path = mModel->filePath(first);
    for (int i = index; i < names.Size(); ++i) {
        const QString name = ToQString(names[i]);
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
            return QModelIndex();
        path = QDir(path).filePath(name);
        if (!QFileInfo(path).isDir())
            return QModelIndex();
    }
    return mModel->index(path);
}

void ShellTree::SetPath(const wchar_t* path)
{
    tools::container::array<tools::string> names;
    for (const QString& name : ToQString(path).split(u'/', Qt::SkipEmptyParts))
        names.Add(FromQString(name));
    if (names.Size() == 0)
        return;
    const QModelIndex found = _Find(rootIndex(), names, 0);
    if (!found.isValid())
        return;
    for (QModelIndex up = found.parent(); up.isValid() && up != rootIndex(); up = up.parent())
        expand(up);
    setCurrentIndex(found);
    mReveal = found;
    scrollTo(found);
    _QueueReveal();
}

void ShellTree::_QueueReveal()
{
    if (!mReveal.isValid() || mRevealQueued)
        return;
    mRevealQueued = true;
    // After the model's signals of this turn: the view lays the new rows out before it scrolls.
    QTimer::singleShot(0, this, [this] {
        mRevealQueued = false;
        if (!mReveal.isValid())
            return;
        if (currentIndex() != mReveal) {
            _StopRevealing();
            return;
        }
        scrollTo(mReveal);
    });
}

bool ShellTree::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        _StopRevealing();
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void ShellTree::keyPressEvent(QKeyEvent* event)
{
    _StopRevealing();
    QTreeView::keyPressEvent(event);
}

void ShellTree::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Made before its place in the window was known: the folder is brought into the real size.
    _QueueReveal();
}

QString ShellTree::SelectedFolder() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? mModel->filePath(index) : QString();
}

void ShellTree::SetRelatedList(ShellList* list)
{
    mList = list;
    const QModelIndex current = currentIndex();
    if (mList && current.isValid())
        mList->DisplayFolder(mModel->filePath(current));
}

void ShellTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (mList && current.isValid())
        mList->DisplayFolder(mModel->filePath(current));
    // An empty list would look like an empty folder: the user is told it cannot be read.
    const QString folder = current.isValid() ? mModel->filePath(current) : QString();
    const QFileInfo info(folder);
    if (!folder.isEmpty() && info.isDir() && !(info.isReadable() && info.isExecutable()) && folder != mRefused) {
        mRefused = folder;
        QTimer::singleShot(0, this, [folder] {
            const QString text = Lookup(L"このフォルダは読めません") + u'\n' + folder;
            window::MessageBoxW(FromQString(text).Safe(), window::MB_OK | window::MB_ICONWARNING);
        });
    }
}

void ShellTree::NewFolder()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty())
        return;
    const QString base = QDir(folder).filePath(Lookup(L"BROWSER_新規フォルダ"));
    QString candidate = base;
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = QString("%1(%2)").arg(base).arg(n);
    // A folder that cannot be made leaves the tree as it was.
    QDir().mkdir(candidate);
    setUpdatesEnabled(false);
    setUpdatesEnabled(true);
}

}  // namespace zel::control::custom
