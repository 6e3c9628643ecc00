#pragma once

// ShellList: the picture files of one local folder in a report view or an icon view with
// thumbnails. A large folder shows its rows at once with the picture icon; the worker
// "thumbnail" makes the thumbnails (pictures only, never widgets) and hands each to the GUI
// thread by a queued call, which applies it only when it belongs to the folder shown now:
// every folder change or refresh starts a new generation, and a result of an older one is
// dropped on arrival.
//
// Threads: everything runs on the GUI thread except _Thumbnail, the worker's loop, which
// touches only the queue (under its lock) and the pictures it reads.

#include <atomic>
#include <deque>
#include <mutex>

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "tools/thread/event.h"
#include "tools/thread/manager.h"

class QFileSystemModel;
class QListView;
class QStackedLayout;
class QTreeView;

namespace zel::tools::thread {
class worker;
}

namespace zel::control::custom {

class ShellListModel;

class ShellList : public QWidget {
    Q_OBJECT
public:
    explicit ShellList(QWidget* parent = nullptr);
    // Ends the worker and waits for it before the list goes.
    ~ShellList() override;

    void Create(QWidget* parent, unsigned id);
    void ReportMode(bool report);
    bool ReportMode() const { return mReport; }
    int ThumbnailSize() const { return mWidth; }

    // Shows the pictures of the folder; a new generation of thumbnails begins.
    void DisplayFolder(const QString& path);
    // Lists the folder again, thumbnails anew.
    void Refresh();
    QString Folder() const { return mFolder; }

    // What the views show, for the host and the tests.
    int Count() const;
    QString FilePath(int row) const;
    bool HasThumbnail(const QString& path) const { return mThumbs.contains(path); }
    int ThumbnailCount() const { return int(mThumbs.size()); }
    QWidget* ActiveView() const;
    QTreeView* ReportView() const { return mReportView; }
    QListView* IconView() const { return mIconView; }
    void OnDoubleClick(int row);

signals:
    // A picture is to be opened as a document.
    void OpenDocument(const QString& path);

protected:
    bool _CheckExt(const QString& path) const { return IsPicture(path); }
    static bool IsPicture(const QString& path);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ShellListModel;
    struct Job {
        QString path;
        unsigned generation;
    };

    void _InitializeImageList();
    void _Enqueue(const QString& folder);
    void _Thumbnail(tools::thread::worker& worker, const QPointer<ShellList>& self);
    void _Apply(const QString& path, unsigned generation, const QImage& image);
    void _SelectionChanged();

    bool mReport = true;
    int mWidth = 80;
    int mHeight = 60;
    QString mFolder;
    QHash<QString, QPixmap> mThumbs;
    QPixmap mPictureIcon;
    QPixmap mSmallIcon;

    // Shared with the worker.
    std::mutex mQueueLock;
    std::deque<Job> mQueue;
    tools::thread::event mQueued;
    std::atomic<unsigned> mGeneration{0};
    std::atomic<int> mThumbWidth{80};
    std::atomic<int> mThumbHeight{60};
    tools::thread::manager mManager;

    QFileSystemModel* mFiles;
    ShellListModel* mModel;
    QTreeView* mReportView;
    QListView* mIconView;
    QStackedLayout* mStack;
};

}  // namespace zel::control::custom
