/*
 * Browses folders as a tree whose items point at nodes owned elsewhere: top-level nodes by mRoots,
 * the others by their parent's Children. Selecting or expanding an item lists its node, at once or
 * on a worker, and merges the result into the existing items; a selection also passes the node to
 * the linked file list. Removing an item first detaches the file list and pending listings from
 * the node, then deletes the item, then the node. The network root is built on a separate worker
 * and handed to the GUI thread, where the items are touched.
 */
#include "control/custom/FolderTree.h"

#include <iterator>

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QCoreApplication>
#include <QMetaObject>

#include "control/custom/BrowseSupport.h"
#include "control/custom/FileList.h"
#include "control/custom/QtText.h"
#include "interface/IFactory.h"
#include "interface/info/I5169RootInfo.h"
#include "interface/info/IBaseInfo.h"
#include "tools/thread/worker.h"
#include "tools/thread/handoff.h"

namespace zel::control::custom {

namespace {

// The data slot in which an item keeps the address of its node, stored as an integer; the item
// does not own it.
constexpr int kNodeRole = Qt::UserRole + 1;

QIcon IconOf(const IBaseInfo& node)
{
    static QFileIconProvider provider;
    switch (node.IconIndex()) {
    case IBaseInfo::kIconComputer:
        return provider.icon(QFileIconProvider::Computer);
    case IBaseInfo::kIconNetwork:
        return provider.icon(QFileIconProvider::Network);
    case IBaseInfo::kIconDrive:
        return provider.icon(QFileIconProvider::Drive);
    case IBaseInfo::kIconFile:
        return provider.icon(QFileIconProvider::File);
    default:
        return provider.icon(QFileIconProvider::Folder);
    }
}

}  // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        Guarded(L"FolderTree select", [&] { _SelectionChanged(item); });
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        Guarded(L"FolderTree expand", [&] { _Expanded(item); });
    });
}

// The network worker sets mDone, a member of this tree, so it has to be ended before the members
// go.
FolderTree::~FolderTree()
{
    // Listings still on their way are dropped; their workers run out by themselves.
    mListings.clear();
    if (mManager.Find(L"network")) {
        IBaseInfo::Abort();
        mManager.End();
    }
    // Items first: they point at the nodes.
    blockSignals(true);
    // Clearing would move the selection and run the handlers while the tree is being torn down;
    // the signals are blocked for that reason.
    clear();
}

void FolderTree::Create(QWidget* parent, unsigned id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    show();
}

IBaseInfo* FolderTree::NodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<IBaseInfo*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// Makes the item for a node. Without a parent, mRoots takes ownership of the node; with one, the
// node must already be in its owner's Children, as only the parent link is set here.
QTreeWidgetItem* FolderTree::_InsertItem(QTreeWidgetItem* parent, IBaseInfo* node)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(node->Name()));
    item->setIcon(0, IconOf(*node));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    item->setChildIndicatorPolicy(node->HasChildren() ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (!parent) {
        mRoots.emplace_back(node);
        addTopLevelItem(item);
        return item;
    }
    IBaseInfo* owner = NodeOf(parent);
    node->Parent(owner);
    owner->HasChildren(true);
    // In name order without case, as the fresh listing comes.
    int at = parent->childCount();
    // Finds the first sibling that sorts after the new name: "beta" goes to index 1 between
    // "Alpha" and "Gamma". If none does, it goes to the end.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0).compare(item->text(0), Qt::CaseInsensitive) > 0) {
            at = i;
            break;
        }
    }
    parent->insertChild(at, item);
    return item;
}

// Removes an item with its subtree, then its node. The node goes last because the file list, the
// listings and the items refer to it until then.
void FolderTree::_DeleteItem(QTreeWidgetItem* item)
{
    IBaseInfo* node = NodeOf(item);
    // The list must not go on showing a folder whose node goes now, nor a listing of it or
    // of a folder below it come to an item that is gone.
    if (mList && node)
        mList->Release(node);
    if (node) {
        bool dropped = false;
        for (auto it = mListings.begin(); it != mListings.end();) {
            // Covers listings of deeper folders too, whose callbacks hold pointers to items that
            // go with this subtree.
            const bool below = it->second->IsAtOrBelow(node);
            dropped = dropped || below;
            it = below ? mListings.erase(it) : std::next(it);
        }
        if (dropped)
            _Busy();
    }
    // Deleting the current item moves the selection; that change is handled once the
    // deletion is over, not in the middle of it.
    ++mDeleting;
    // These pointers are cleared before the delete so that no handler running during it meets a
    // dead root.
    if (item == m5169Root)
        m5169Root = nullptr;
    if (item == mNetworkRoot)
        mNetworkRoot = nullptr;
    // Must be found out before the delete, after which neither the item nor its descendants can be
    // asked.
    const bool wasCurrent = currentItem() == item || (currentItem() && _IsBelow(currentItem(), item));
    delete item;
    --mDeleting;
    if (wasCurrent) {
        QPointer<FolderTree> self(this);
        QMetaObject::invokeMethod(
            this, [self] {
                if (self)
                    Guarded(L"FolderTree select", [&] { self->_SelectionChanged(self->currentItem()); });
            },
            Qt::QueuedConnection);
    }
    if (!node)
        return;
    // A child node leaves through its parent's Children; a node without a parent is looked for
    // among mRoots.
    if (IBaseInfo* parent = node->Parent()) {
        parent->Children().Remove(node);
        return;
    }
    for (auto it = mRoots.begin(); it != mRoots.end(); ++it) {
        if (it->get() == node) {
            mRoots.erase(it);
            break;
        }
    }
}

// Builds the microscope root with its first level of folders. The folders are added to the root's
// Children before their items are made, since the items only point at them.
void FolderTree::Login(bool withPrivate, std::weak_ptr<ITelegram> telegram)
{
    // A second root for the same link would share its nodes' telegram: the old one goes.
    if (m5169Root)
        Logout();
    mTelegram = telegram;
    auto* root = new I5169RootInfo(std::move(telegram), withPrivate);
    IBaseInfo::node_set children;
    root->ListFolder(children);
    m5169Root = _InsertItem(nullptr, root);
    for (int i = 0; i < children.Size(); ++i) {
        IBaseInfo* child = children.Detach(i, false);
        root->Children().Add(child);
        _InsertItem(m5169Root, child);
    }
    // Expanding raises itemExpanded and so lists the root again; _Merge then keeps the items whose
    // names are the same.
    m5169Root->setExpanded(true);
}

void FolderTree::Logout()
{
    mTelegram.reset();
    if (m5169Root)
        _DeleteItem(m5169Root);
}

void FolderTree::Select5169Root()
{
    if (m5169Root)
        setCurrentItem(m5169Root);
}

// Having no current item stands for the local root. If an item was current, the change reaches
// _SelectionChanged with null, which reports FolderSelected(false) and leaves the file list as it
// is.
void FolderTree::SelectLocaRoot()
{
    setCurrentItem(nullptr);
    clearSelection();
}

tools::string FolderTree::CurrentFolder() const
{
    return _MakePath(currentItem());
}

// Joins the item texts from below the root down to the item, each with a slash. For Root > A > B
// the result is "A/B/"; a root item or no item gives an empty path.
tools::string FolderTree::_MakePath(const QTreeWidgetItem* item) const
{
    QString path;
    for (; item && item->parent(); item = item->parent())
        path.prepend(item->text(0) + u'/');
    return FromQString(path);
}

// Selects the child of the current item with exactly this name, case included. The selection
// change then shows that folder in the file list. If no child matches, nothing happens.
void FolderTree::MoveChild(const tools::string& name)
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    const QString text = ToQString(name);
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == text) {
            setCurrentItem(item->child(i));
            return;
        }
    }
}

// An item counts as below itself, and a null item is below nothing.
bool FolderTree::_IsBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (; item; item = item->parent())
        if (item == ancestor)
            return true;
    return false;
}

// Refreshes the selected folder, shows it in the file list and reports the selection. While an
// item is being deleted it does nothing, because _DeleteItem queues a call of its own for
// afterwards.
void FolderTree::_SelectionChanged(QTreeWidgetItem* item)
{
    if (mDeleting > 0)
        return;
    if (item) {
        QTreeWidgetItem* existing = item;
        // Climbs to the first ancestor that still exists: if A/B/C and A/B are gone, A is
        // selected. If no ancestor is left, the selection becomes empty.
        while (existing && NodeOf(existing) && !NodeOf(existing)->IsExist())
            existing = existing->parent();
        if (existing != item) {
            // The nearest folder that is still there takes the selection; its own change runs
            // the rest.
            setCurrentItem(existing);
            if (!existing)
                clearSelection();
            return;
        }
        _Update(item);
        if (mList) {
            IBaseInfo* node = NodeOf(item);
            // A network folder without known children has nothing to show, so the list is emptied
            // and no listing is started.
            if (node->Type() == IBaseInfo::eNetworkFolder && node->Children().Size() == 0)
                mList->Clear();
            else
                mList->Current(node);
        }
    }
    const bool root = item && item == m5169Root;
    QPointer<FolderTree> self(this);
    // Queued, so that receivers run after the selection change is complete. The root flag is
    // computed now because the selection may have moved by then, and the guarded pointer covers a
    // tree deleted in between.
    QMetaObject::invokeMethod(
        this, [self, root] {
            if (self)
                emit self->FolderSelected(root);
        },
        Qt::QueuedConnection);
}

void FolderTree::_Expanded(QTreeWidgetItem* item)
{
    IBaseInfo* node = NodeOf(item);
    // The children of the network root come from the walk in AddNetwork, so expanding it does not
    // list it again.
    if (node && node->Type() != IBaseInfo::eNetworkRoot)
        _Update(item);
}

// Lists the item's node and merges the result. Each node has its own Listing in mListings, so
// several folders can be on their way together, and _DeleteItem can find those it must drop.
void FolderTree::_Update(QTreeWidgetItem* item)
{
    IBaseInfo* node = NodeOf(item);
    if (!node)
        return;
    // Listings that came have nothing left to do.
    for (auto it = mListings.begin(); it != mListings.end();)
        it = it->second->Pending() ? std::next(it) : mListings.erase(it);
    std::unique_ptr<Listing>& listing = mListings[node];
    if (!listing)
        listing = std::make_unique<Listing>();
    // A microscope folder answers on a worker; the item waits for it (a listing of a folder
    // that goes meanwhile is dropped, see _DeleteItem).
    const bool started = listing->Start(node, false, [this, item](IBaseInfo::node_set& fresh, std::exception_ptr error) {
        _Busy();
        Guarded(L"FolderTree list", [&] {
            if (error)
                std::rethrow_exception(error);
            _Merge(item, fresh);
        });
    });
    if (started) {
        _Busy();
        return;
    }
    // The node did not need a worker, so its unused entry goes and the folder is listed directly.
    mListings.erase(node);
    IBaseInfo::node_set fresh;
    node->ListFolder(fresh);
    _Merge(item, fresh);
}

// Finished listings can still be in the map, so its size says nothing; each one is asked.
bool FolderTree::IsLoading() const
{
    for (const auto& [node, listing] : mListings)
        if (listing->Pending())
            return true;
    return false;
}

void FolderTree::_Busy()
{
    if (IsLoading())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Brings the item's children in line with the fresh listing, comparing names without case.
// Children A, B, C and a fresh B, D lead to C and A being deleted, B kept and D inserted. Of two
// fresh names that differ only in case, the first one comes in.
void FolderTree::_Merge(QTreeWidgetItem* item, IBaseInfo::node_set& fresh)
{
    IBaseInfo* node = NodeOf(item);
    setUpdatesEnabled(false);
    // Existing items that the fresh listing lacks go; fresh names that no item has come in at
    // their place in name order; equal names keep their item, its subtree and expansion.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        bool kept = false;
        for (int j = 0; j < fresh.Size() && !kept; ++j)
            kept = fresh[j] && child->text(0).compare(ToQString(fresh[j]->Name()), Qt::CaseInsensitive) == 0;
        if (!kept)
            _DeleteItem(child);
    }
    for (int j = 0; j < fresh.Size(); ++j) {
        if (!fresh[j] || fresh[j]->Name().IsEmpty())
            continue;
        const QString name = ToQString(fresh[j]->Name());
        bool present = false;
        for (int i = 0; i < item->childCount() && !present; ++i)
            present = item->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0;
        if (present)
            continue;
        // Only nodes that get an item are taken out of the fresh set; Children must own the node
        // before the item points at it.
        IBaseInfo* child = fresh.Detach(j, false);
        node->Children().Add(child);
        _InsertItem(item, child);
    }
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    setUpdatesEnabled(true);
}

void FolderTree::UpdateFolder(unsigned code, const wchar_t* path)
{
    if (code == 3 && path)
        _UpdatePath(path);
}

// Lists the current folder again when the given path lies in it or below it. With "C:/a/" current,
// a change of "C:\a\b.jpg" counts and one of "C:/x/" does not.
void FolderTree::_UpdatePath(const wchar_t* path)
{
    QTreeWidgetItem* item = currentItem();
    IBaseInfo* node = NodeOf(item);
    if (!node)
        return;
    QString given = ToQString(path).replace(u'\\', u'/');
    // Folder paths end in a slash here, so that "C:/a" matches the current "C:/a/".
    if (QFileInfo(given).isDir() && !given.endsWith(u'/'))
        given += u'/';
    const QString current = ToQString(node->Path());
    if (current.compare(given.left(current.size()), Qt::CaseInsensitive) != 0)
        return;
    _Update(item);
    if (mList)
        mList->Current(node);
}

// Starts the network walk unless a worker of that name is still registered. The root belongs to
// the worker until it is posted, and then to the posted call, which gives it to the tree or
// deletes it.
void FolderTree::AddNetwork()
{
    if (mManager.Find(L"network"))
        return;
    mDone.Reset();
    auto* worker = new tools::thread::worker(mManager, L"network");
    QPointer<FolderTree> self(this);
    tools::thread::event* done = &mDone;
    // The walk runs on the worker; the finished root goes to the GUI thread, which alone
    // touches the items. A root the tree no longer wants is deleted there.
    worker->Begin(tools::thread::worker::function([self, done](tools::thread::worker& w) {
        IFactory* factory = IFactory::Instance();
        IBaseInfo* root = factory ? factory->CreateNetworkRootInfo() : nullptr;
        if (root)
            root->Update();
        if (root && w.IsAlive()) {
            QPointer<FolderTree> target = self;
            const bool posted = tools::thread::PostCall(QCoreApplication::instance(), [target, root] {
                if (target)
                    target->_NetworkDone(root);
                else
                    delete root;
            });
            // A call that could not be posted will not run, so the root has to be deleted here.
            if (!posted)
                delete root;
        } else {
            delete root;
        }
        // Set on every normal way through the function, with or without a root, as its last step:
        // afterwards the worker does not touch the tree's event again.
        done->Set();
    }));
}

// Runs on the GUI thread. The walk has already filled the root's Children, so only items are made
// here, for the root and its first level; mRoots takes over the root.
void FolderTree::_NetworkDone(IBaseInfo* root)
{
    mNetworkRoot = _InsertItem(nullptr, root);
    for (int i = 0; i < root->Children().Size(); ++i)
        _InsertItem(mNetworkRoot, root->Children()[i]);
}

}  // namespace zel::control::custom
