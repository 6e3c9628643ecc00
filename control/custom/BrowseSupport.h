#pragma once

// What the file list, the folder tree and the shell views share: the file kinds they show,
// the fitting of a picture into a thumbnail, the thumbnail file of a microscope picture and
// the guard that keeps an exception of a listing from leaving the event loop.
// GUI thread, except MakeThumbnail and the kind tests, which touch no widget.

#include <functional>

#include <QImage>
#include <Qt>

class QAbstractItemModel;
class QListView;
class QStackedLayout;
class QTreeView;
class QWidget;
#include <QSize>
#include <QString>

namespace zel::control::custom {

// The columns of the file lists: title key, alignment, width.
struct ListColumn {
    const wchar_t* key;
    Qt::Alignment alignment;
    int width;
};
extern const ListColumn kListColumns[4];

// The report view and the icon view of a file list, over one model with one selection, in a
// stacked layout of the owner. The owner watches both viewports (for Ctrl + wheel); a double
// click and a change of the current row reach the callbacks, whose exceptions are logged under
// name.
struct TwinViews {
    QTreeView* report;
    QListView* icon;
    QStackedLayout* stack;
};
TwinViews MakeTwinViews(QWidget* owner, QAbstractItemModel* model, const QString& name, std::function<void(int row)> open,
                        std::function<void()> selected);

// By the extension after the last "." without case.
bool IsPictureName(const QString& name);
bool IsFilmName(const QString& name);
bool Is3dName(const QString& name);
// The path exists, is no folder and names a picture.
bool IsPictureFile(const QString& path);

// The picture scaled to fit size, centred along the direction that has room; the margins
// stay transparent. A null image when the picture does not load.
QImage MakeThumbnail(const QString& path, QSize size);

// A name from the microscope reduced to a plain file name: the part after the last "/" or
// "\", without control characters; empty when what remains is no plain name ("", ".", "..").
QString PlainFileName(const QString& name);
// The thumbnail file of a microscope picture: <temporary folder>/thumbnail/<plain name>.jpg;
// empty when the name reduces to nothing.
QString ThumbnailFile(const QString& name);

// The view and thumbnail size after one Ctrl + wheel step: in the icon view the width moves by
// 80 (up for a positive delta), below 80 the report view returns with 80 × 60 kept for the way
// back, above 800 it stays at 800 × 600; in the report view a step up opens the icon view at
// 80 × 60. The icon spacing is always (width + 40) × (height + 40).
struct ViewSize {
    bool report;
    int width;
    int height;
    bool operator==(const ViewSize&) const = default;
};
ViewSize WheelStep(ViewSize now, int delta);

// Runs the operation; an exception out of it is written to the log with the operation's name
// and swallowed. Whether it ran through.
bool Guarded(const wchar_t* operation, const std::function<void()>& call);

}  // namespace zel::control::custom
