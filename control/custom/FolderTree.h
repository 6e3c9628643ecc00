#pragma once

// FolderTree: the folders of the microscope (and of the network) as a tree. Each item carries
// one IBaseInfo node; expanding or selecting an item lists the node's folders again and merges
// them in (removed ones go, new ones come in name order, unchanged ones keep their items and
// expansion), and selecting shows the node's contents in the linked file list. After every
// selection change FolderSelected is emitted through the event queue (the parent's message
// 0x0400 + 102), with true when the new item is the microscope root.
//
// A microscope folder is listed on a worker (Listing), one listing per folder at a time: the
// tree shows the busy cursor until the listing comes and merges it into that folder's item;
// a folder that goes meanwhile (log-out, a merge of its parent, the tree's end) drops its
// listing and those of the folders below it.
//
// Ownership: the top-level nodes belong to the tree, the nodes below to their parents; the
// list and the telegram belong to others. GUI thread only; the network walk runs on the
// worker "network", which hands its finished nodes to the GUI thread by a queued call.

#include <map>
#include <memory>
#include <vector>

#include <QPointer>
#include <QTreeWidget>

#include "control/custom/Listing.h"
#include "interface/info/IBaseInfo.h"
#include "tools/string.h"
#include "tools/thread/event.h"
#include "tools/thread/manager.h"

namespace zel {
class ITelegram;
}  // namespace zel

namespace zel::control::custom {

class FileList;

class FolderTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr unsigned kSelectionChanged = 0x0400 + 102;

    explicit FolderTree(QWidget* parent = nullptr);
    // Stops the network walk and waits for its worker first.
    ~FolderTree() override;

    void Create(QWidget* parent, unsigned id);
    void List(FileList* list) { mList = list; }

    // Adds the microscope root with "Public" (and "Private" when allowed) and expands it. A
    // root that is already there is removed first.
    void Login(bool withPrivate, std::weak_ptr<ITelegram> telegram);
    void Logout();
    void Select5169Root();
    // The tree holds no local root: the selection is cleared.
    void SelectLocaRoot();
    // The selected item's path below its top-level item: "" for a root, "Public/sub/".
    tools::string CurrentFolder() const;
    // Selects the child of the selected item whose text is name.
    void MoveChild(const tools::string& name);
    // Starts the worker "network" that adds the network root.
    void AddNetwork();
    // Code 3: the selected folder is listed again when path lies in it.
    virtual void UpdateFolder(unsigned code, const wchar_t* path);

    // A listing of some folder is still on its way.
    bool IsLoading() const;

    QTreeWidgetItem* MicroscopeRoot() const { return m5169Root; }
    static IBaseInfo* NodeOf(const QTreeWidgetItem* item);

signals:
    void FolderSelected(bool microscopeRoot);

protected:
    QTreeWidgetItem* _InsertItem(QTreeWidgetItem* parent, IBaseInfo* node);
    void _Update(QTreeWidgetItem* item);
    // Merges a fresh listing of the item's node into its child items.
    void _Merge(QTreeWidgetItem* item, IBaseInfo::node_set& fresh);
    // The busy cursor while a listing is pending.
    void _Busy();
    void _UpdatePath(const wchar_t* path);
    tools::string _MakePath(const QTreeWidgetItem* item) const;
    void _SelectionChanged(QTreeWidgetItem* item);
    void _Expanded(QTreeWidgetItem* item);
    void _DeleteItem(QTreeWidgetItem* item);
    void _NetworkDone(IBaseInfo* root);
    static bool _IsBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor);

    tools::thread::manager mManager;
    tools::thread::event mDone;
    FileList* mList = nullptr;
    std::weak_ptr<ITelegram> mTelegram;
    std::vector<std::unique_ptr<IBaseInfo>> mRoots;
    QTreeWidgetItem* m5169Root = nullptr;
    QTreeWidgetItem* mNetworkRoot = nullptr;
    int mDeleting = 0;
    // The pending listing of each folder being listed; entries whose listing came are
    // removed at the next _Update.
    std::map<IBaseInfo*, std::unique_ptr<Listing>> mListings;
};

}  // namespace zel::control::custom
