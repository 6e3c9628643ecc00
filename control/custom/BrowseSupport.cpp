/*
 * Builds the paired report and icon views over one model and holds the file helpers that go with
 * them. The kind tests compare the lower-cased extension from Suffix with fixed lists, and
 * ThumbnailFile sends its name through PlainFileName before it builds a path. WheelStep only
 * computes the next size from the current one, so the caller keeps the state and applies the
 * result. Callbacks from the views run inside Guarded, which turns an exception into a log line
 * and a false result.
 */
#include "control/custom/BrowseSupport.h"

#include <exception>

#include <QFileInfo>
#include <QImageReader>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QTreeView>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"
#include "interface/info/IBaseInfo.h"

namespace zel::control::custom {

namespace {

// "photo.old.JPG" gives "jpg". A name without a dot, or with the dot at its end, gives an empty
// string, which matches none of the kind lists.
QString Suffix(const QString& name)
{
    // Only the last dot counts; lastIndexOf gives -1 when there is none, and mid(dot + 1) leaves
    // the dot itself out.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

// The position in this array is the header section it describes, so the rows must stay in the
// order of the model's columns.
const ListColumn kListColumns[4] = {
    {L"ファイル名", Qt::AlignLeft, 200},
    {L"サイズ", Qt::AlignRight, 100},
    {L"種別", Qt::AlignLeft, 100},
    {L"BROWSER_更新日時", Qt::AlignLeft, 120},
};

// The views are children of owner and the connections use it as their context, so both end with
// it. The callbacks are copied into the connections, so whatever they capture must live as long as
// owner does.
TwinViews MakeTwinViews(QWidget* owner, QAbstractItemModel* model, const QString& name, std::function<void(int row)> open,
                        std::function<void()> selected)
{
    auto* report = new QTreeView(owner);
    report->setRootIsDecorated(false);
    report->setItemsExpandable(false);
    report->setUniformRowHeights(true);
    report->setAllColumnsShowFocus(true);
    report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    report->setSelectionBehavior(QAbstractItemView::SelectRows);
    report->setModel(model);
    report->setIconSize(QSize(16, 16));
    // The header takes its sections from the model, so the widths can only be set after setModel.
    for (int i = 0; i < 4; ++i)
        report->header()->resizeSection(i, kListColumns[i].width);

    auto* icon = new QListView(owner);
    icon->setViewMode(QListView::IconMode);
    icon->setMovement(QListView::Static);
    icon->setResizeMode(QListView::Adjust);
    icon->setUniformItemSizes(true);
    icon->setSelectionMode(QAbstractItemView::ExtendedSelection);
    icon->setModel(model);
    // setModel gives a view a selection model of its own, so the shared one must be set after it,
    // and both views must use the same model. From here a selection made in one view is there when
    // the other is shown.
    icon->setSelectionModel(report->selectionModel());

    // Both names are made once and captured by value, so the pointers handed to Guarded stay valid
    // whenever a signal arrives later.
    const std::wstring openName = (name + " open").toStdWString();
    const std::wstring selectName = (name + " select").toStdWString();
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report), static_cast<QAbstractItemView*>(icon)}) {
        // Wheel and mouse events go to the viewport, not to the view around it, so the filter has
        // to sit there.
        view->viewport()->installEventFilter(owner);
        // With this policy Qt leaves the context menu to the parent widget instead of the view.
        view->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(view, &QAbstractItemView::doubleClicked, owner, [open, openName](const QModelIndex& index) {
            Guarded(openName.c_str(), [&] { open(index.row()); });
        });
    }
    // One connection serves both views because they share this selection model; inside the loop it
    // would call selected twice for each change. It follows the current row, so extending the
    // selection without moving that row does not call it.
    QObject::connect(report->selectionModel(), &QItemSelectionModel::currentRowChanged, owner,
                     [selected, selectName] { Guarded(selectName.c_str(), selected); });

    // Constructing the layout with owner installs it there; the first widget added, the report
    // view, is the one shown at the start.
    auto* stack = new QStackedLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(report);
    stack->addWidget(icon);
    return TwinViews{report, icon, stack};
}

bool IsPictureName(const QString& name)
{
    static const QStringList kinds = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff"};
    return kinds.contains(Suffix(name));
}

bool IsFilmName(const QString& name)
{
    static const QStringList kinds = {"wmv", "avi", "mpg", "mpeg"};
    return kinds.contains(Suffix(name));
}

bool Is3dName(const QString& name)
{
    return Suffix(name) == u"tdr";
}

bool IsPictureFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() && IsPictureName(info.fileName());
}

// Works on QImage alone, with no QPixmap, which is what allows a call from a worker thread.
QImage MakeThumbnail(const QString& path, QSize size)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the width and height used below are those of
    // the upright picture.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull() || size.isEmpty())
        return QImage();
    // The smaller ratio makes both sides fit. A 400 × 200 picture in 80 × 60 gives min(0.2, 0.3) =
    // 0.2, so it is drawn at 80 × 40 with 10 pixels free above and below. The ratio is not capped
    // at 1, so a small picture is enlarged.
    const double scale = std::min(double(size.width()) / picture.width(), double(size.height()) / picture.height());
    // Keeps a very narrow picture visible: 1000 × 5 in 80 × 60 has the scale 0.08, and its height
    // of 0.4 would be cut to 0.
    const int w = std::max(1, int(picture.width() * scale));
    const int h = std::max(1, int(picture.height() * scale));
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    // Takes the nearest source pixel instead of blending, which is quicker but coarser.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect((size.width() - w) / 2, (size.height() - h) / 2, w, h), picture);
    return thumbnail;
}

QString PlainFileName(const QString& name)
{
    // Without a separator both searches give -1, so mid starts at 0 and keeps the whole name.
    QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // Control characters go before the plain-name test, so a name that turns into ".." only by
    // their removal is still refused.
    last.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    const std::wstring wide = last.toStdWString();
    return IBaseInfo::IsPlainName(wide.c_str()) ? last : QString();
}

QString ThumbnailFile(const QString& name)
{
    const QString plain = PlainFileName(name);
    if (plain.isEmpty())
        return QString();
    QString temp;
    if (const IEnvironment* environment = IEnvironment::Instance())
        temp = ToQString(environment->TempFolder());
    if (!temp.endsWith(u'/'))
        temp += u'/';
    // The suffix is added to the full name, extension included: "a.bmp" gives "a.bmp.jpg", so
    // "a.bmp" and "a.png" keep separate thumbnails.
    return temp + "thumbnail/" + plain + ".jpg";
}

// From 80 × 60, a step up gives 160 × 120 and a step down gives width 0, which returns to the
// report view. From 800, a step up computes 880 and is held at 800 × 600. In the report view a
// step down changes nothing.
ViewSize WheelStep(ViewSize now, int delta)
{
    constexpr int kStep = 80;
    constexpr int kMax = 800;
    if (now.report)
        return delta > 0 ? ViewSize{false, kStep, 60} : now;
    const int width = now.width + (delta > 0 ? kStep : -kStep);
    if (width < kStep)
        return ViewSize{true, kStep, 60};
    if (width > kMax)
        return ViewSize{false, kMax, 600};
    // The height is computed from the width each time, so the 4:3 shape does not drift over many
    // steps.
    return ViewSize{false, width, int(width * 0.75)};
}

// An empty call also ends up here as a logged failure, since invoking an empty std::function
// throws std::bad_function_call. Without an environment the exception is still swallowed, but
// nothing is logged.
bool Guarded(const wchar_t* operation, const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        if (const IEnvironment* environment = IEnvironment::Instance())
            environment->Log(tools::string(std::wstring(operation) + L": " + QString::fromUtf8(error.what()).toStdWString()));
    } catch (...) {
        if (const IEnvironment* environment = IEnvironment::Instance())
            environment->Log(tools::string(std::wstring(operation) + L": unknown error"));
    }
    return false;
}

}  // namespace zel::control::custom
