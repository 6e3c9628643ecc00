#pragma once

// FileList: the contents of one folder of the browsing tree (a local folder, a network share,
// a folder on the microscope) in a report view (name, size, type, date) or an icon view with
// thumbnails whose size the user changes with Ctrl and the wheel. Local pictures get their
// thumbnails on the spot; those of microscope pictures are asked of the file server and shown
// once UpdateThumbnail names the arrived file. A double click opens a folder, opens a local
// picture (OpenDocument) or fetches a microscope picture (ITelegram::Get), whose arrival the
// server connection reports with OnDownloadFile, a queued call carrying its own copy of the
// path.
//
// A microscope folder is listed on a worker (Listing): the list stays empty with the busy
// cursor until the listing comes, and shows it only when it is the listing of the folder shown
// now. Moving to another folder, Clear, Release of the folder and the list's end drop a
// listing still pending.
//
// Ownership: the listed nodes belong to the list from Current until the next Clear; the
// current node, the linked tree and the telegram belong to others. GUI thread only.

#include <memory>
#include <vector>

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include "control/custom/Listing.h"
#include "interface/container/array.h"
#include "interface/info/IBaseInfo.h"
#include "tools/string.h"

class QTreeView;
class QListView;
class QStackedLayout;
class QModelIndex;

namespace zel {
class ITelegram;
}  // namespace zel

namespace zel::control::custom {

class FolderTree;
class FileListModel;

class FileList : public QWidget {
    Q_OBJECT
public:
    // The window message numbers the list answers, kept for those who post them.
    static constexpr unsigned kDownloadFile = 0x8000 + 1;

    explicit FileList(QWidget* parent = nullptr);
    ~FileList() override;

    // Places the list in parent and names it by its id.
    void Create(QWidget* parent, unsigned id);
    void Tree(FolderTree* tree) { mTree = tree; }
    void SetTelegram(ITelegram* telegram) { mTelegram = telegram; }

    // Shows the node's contents; the node stays owned by its tree. Throws "file remove" when
    // an old thumbnail file cannot be removed, and whatever a listing at once throws (a
    // listing on a worker logs what it throws). A microscope folder's contents come later.
    void Current(IBaseInfo* node);
    // Lists the kept node again.
    void UpdateFiles();
    // Empties the list, the thumbnail state and the thumbnail files of the microscope, and
    // drops a listing still pending.
    void Clear();
    // A listing of the shown folder is still on its way.
    bool IsLoading() const;
    // The node is about to go (its tree removes it): when the list shows it or a folder
    // below it, the list is emptied and forgets it.
    void Release(const IBaseInfo* node);

    void ReportMode(bool report);
    bool ReportMode() const { return mReport; }
    // Icon view with thumbnails width × trunc(width × 0.75).
    void ThumbnailSize(int width);
    int ThumbnailSize() const { return mWidth; }

    // A thumbnail file has arrived: the row of the picture it belongs to is redrawn.
    void UpdateThumbnail(const wchar_t* path);

    // The Path() of every selected node in row order; bytes grows by each path's size in
    // UTF-16 with its terminator.
    tools::container::array<tools::string> SelectItemsInfo(int& bytes) const;

    // Folder-change notification: takes no step.
    virtual void UpdateFolder(unsigned code, const wchar_t* path);

    // The server connection's "file arrived": opens it when it is a picture that exists.
    Q_INVOKABLE void OnDownloadFile(const QString& path);

    // What the views show, for the host and the tests.
    int Count() const { return int(mNodes.size()); }
    IBaseInfo* Node(int row) const { return mNodes[row].get(); }
    QString Text(int row, int column) const;
    // Whether row shows a made thumbnail (icon view).
    bool HasThumbnail(int row);
    int SortColumn() const { return mSortColumn; }
    bool Descending() const { return mDescending; }
    QTreeView* ReportView() const { return mReportView; }
    QListView* IconView() const { return mIconView; }
    QWidget* ActiveView() const;
    void SelectRow(int row, bool add = false);

    // The column click: a click on the sort column reverses, another column sorts ascending.
    void OnColumnClick(int column);
    // The double click on a row.
    void OnDoubleClick(int row);

signals:
    // A local picture is to be opened as a document.
    void OpenDocument(const QString& path);

protected:
    QSize _ThumbnailSize() const { return QSize(mWidth, mHeight); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FileListModel;

    struct Thumb {
        QString path;
        bool made = false;
        int index = 0;
    };

    QVariant _Data(int row, int column, int role);
    QPixmap _ReportIcon(const IBaseInfo& node);
    // The icon of a node without thumbnail at the thumbnail size, made once per kind.
    QPixmap _LargeIcon(const IBaseInfo& node);
    QIcon _Icon(const IBaseInfo& node) const;
    bool _ThumbnailIndex(const IBaseInfo& node, int& index);
    bool _MakeThumbnail(Thumb& record, int& index);
    void _List();
    // Shows a fresh listing of the current node.
    void _Show(IBaseInfo::node_set& fresh);
    void _Loading(bool loading);
    void _Sort();
    void _UpdateHeader();
    void _DeleteThumbnailFiles();
    void _InitializeThumbnailImage();
    void _Spacing(QSize grid);
    void _SelectionChanged();
    bool _CtrlWheel(int delta);

    FolderTree* mTree = nullptr;
    std::vector<std::unique_ptr<IBaseInfo>> mNodes;
    bool mReport = true;
    int mWidth = 80;
    int mHeight = 60;
    std::vector<QPixmap> mSmall;
    std::vector<QPixmap> mLarge;
    QHash<qint64, int> mIconCache;
    QHash<qint64, QPixmap> mLargeIcons;
    QHash<QString, Thumb> mThumbs;
    int mSortColumn = 0;
    bool mDescending = false;
    ITelegram* mTelegram = nullptr;
    tools::string mPath;
    IBaseInfo* mCurrent = nullptr;
    // Folders entered from the list itself, owned here while the list shows them or below.
    std::vector<std::unique_ptr<IBaseInfo>> mHeld;
    Listing mListing;

    FileListModel* mModel;
    QTreeView* mReportView;
    QListView* mIconView;
    QStackedLayout* mStack;
};

}  // namespace zel::control::custom
