/*
 * Draws a reduced copy of the active view's picture with a frame around the part the view shows.
 * Update obtains the copy, Layout places picture and frame, and paintEvent draws them. A caller
 * may ask OverviewSize what reduction is wanted and hand it in through Overview before Update,
 * which then uses it if source and sizes still agree. The visible rectangle is guarded by mLock
 * because events may arrive on another thread; the picture members have no lock and belong to the
 * widget's thread.
 */
#include "application/window/ZoomNavi.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QPainter>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IPresenterEvent.h"

namespace zel::application::window {

ZoomNavi::ZoomNavi(QWidget* parent) : QWidget(parent)
{
    _Interest(mInfo.mInterest | kInterestPresenter);
    // Qt then does not clear the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 48);
}

ZoomNavi::~ZoomNavi()
{
    _Leave();
}

bool ZoomNavi::Realization(const wchar_t* name) const
{
    if (name && std::wstring(name) == L"ZoomNavi")
        return true;
    return ICommunicator::Realization(name);
}

// Works in device pixels so that the copy is sharp on scaled screens. A 200x100 widget at ratio 2
// offers 400x200, so a 1600x800 picture is scaled by 0.25 to 400x200.
QSize ZoomNavi::_ReducedSize(const QSize& picture) const
{
    const qreal ratio = devicePixelRatioF();
    const QSizeF client = QSizeF(size()) * ratio;
    if (picture.isEmpty() || client.isEmpty())
        return QSize();
    // The limit of 1.0 keeps a small picture at its own size; enlarging is left to the painting.
    const double scale = std::min({1.0, client.width() / picture.width(), client.height() / picture.height()});
    return QSize(std::max(1, static_cast<int>(std::ceil(picture.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(picture.height() * scale))));
}

void ZoomNavi::Update()
{
    // The view's own picture is read where it is (copies share its pixels); only the reduced
    // copy is kept.
    IApplication* application = IApplication::Instance();
    ICameraView* camera = application ? application->ActiveCameraView() : nullptr;
    tools::direct2d::wic shown = camera ? camera->Image() : tools::direct2d::wic();
    // Activating a view asks more than once; a copy of the same pixels at the same size is
    // kept (a change of the pixels gives the picture another key).
    const qint64 key = shown.IsEmpty() ? 0 : shown.Image()->cacheKey();
    // The reduced size is compared as well, because after a resize the same pixels may need a
    // different copy.
    if (key != 0 && key == mSourceKey && !mPicture.IsEmpty() && QSize(shown.Width(), shown.Height()) == mPictureSize &&
        _ReducedSize(mPictureSize) == QSize(mPicture.Width(), mPicture.Height()))
        return;
    // The key is cleared first and set again only after the copy succeeded, so a failed attempt is
    // retried by the next Update.
    mSourceKey = 0;
    mPicture.Release();
    mPictureSize = QSize();
    if (!shown.IsEmpty()) {
        mPictureSize = QSize(shown.Width(), shown.Height());
        const QSize reduced = _ReducedSize(mPictureSize);
        try {
            if (reduced == mPictureSize)
                mPicture = shown.Clone();
            else if (!reduced.isEmpty() && key == mPreparedKey && mPreparedSize == mPictureSize &&
                     QSize(mPrepared.Width(), mPrepared.Height()) == reduced) {
                // The prepared copy is used once and then let go. If its key or sizes do not
                // match, the reduction is made here instead.
                mPicture = mPrepared;
                mPrepared.Release();
                mPreparedKey = 0;
            } else if (!reduced.isEmpty())
                mPicture = shown.Overview(reduced.width(), reduced.height());
            mSourceKey = key;
        } catch (const std::exception&) {
            mPicture.Release();  // the frame is still drawn over the empty area
        }
    }
}

// An empty result means there is nothing to prepare: the picture already fits, or the picture or
// widget is empty.
QSize ZoomNavi::OverviewSize(const QSize& picture) const
{
    const QSize reduced = _ReducedSize(picture);
    return reduced == picture ? QSize() : reduced;
}

void ZoomNavi::Overview(const tools::direct2d::wic& overview, qint64 sourceKey, const QSize& source)
{
    mPrepared = overview;
    // Key 0 marks that nothing is prepared, so an empty overview is not taken by Update.
    mPreparedKey = overview.IsEmpty() ? 0 : sourceKey;
    mPreparedSize = source;
}

void ZoomNavi::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A pane grown past its copy takes a finer one; a smaller pane draws the copy it has.
    if (mPictureSize.isEmpty())
        return;
    // Only growth in either direction asks for a new copy, which spares a reduction at each step
    // of shrinking the pane.
    const QSize wanted = _ReducedSize(mPictureSize);
    if (mPicture.IsEmpty() || wanted.width() > mPicture.Width() || wanted.height() > mPicture.Height())
        Update();
}

tools::direct2d::rectf ZoomNavi::Visible() const
{
    std::lock_guard lock(mLock);
    return mVisible;
}

void ZoomNavi::_Receive(tools::container::sptr<IEvent>& event)
{
    if (event.IsEmpty() || event->ID() != IEvent::ePresenter)
        return;
    const auto* presenter = dynamic_cast<const IPresenterEvent*>(event.Get());
    if (!presenter)
        return;
    {
        // The lock covers just the copy of the rectangle and is released before the repaint is
        // queued.
        std::lock_guard lock(mLock);
        mVisible = presenter->Rect();
    }
    // Queued to this window: dropped if it goes before the call runs.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

// Fits the picture into the client area, centred, and maps the visible rectangle by the same
// scale. With client 200x100 and picture 400x100 the scale is 0.5, giving 200x50 at (0, 25); a
// visible span of x 100 to 300 becomes 50 to 150. Unlike _ReducedSize it may enlarge.
ZoomNavi::Geometry ZoomNavi::Layout(const QSizeF& client, const QSizeF& picture, const tools::direct2d::rectf& visible)
{
    Geometry geometry;
    if (picture.width() <= 0 || picture.height() <= 0 || client.width() <= 0 || client.height() <= 0)
        return geometry;
    const double scale = std::min(client.width() / picture.width(), client.height() / picture.height());
    const double width = std::max(picture.width() * scale, 1.0);
    const double height = std::max(picture.height() * scale, 1.0);
    const double x0 = (client.width() - width) / 2.0;
    const double y0 = (client.height() - height) / 2.0;
    geometry.picture = QRectF(x0, y0, width, height);
    // Without a visible area the frame stays null, which paintEvent takes as no frame to draw.
    if (visible.Width() != 0.0f && visible.Height() != 0.0f) {
        const double f = width / picture.width();
        geometry.frame = QRectF(QPointF(visible.left * f + x0, visible.top * f + y0),
                                QPointF(visible.right * f + x0, visible.bottom * f + y0));
    }
    return geometry;
}

void ZoomNavi::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (mPictureSize.isEmpty())
        return;
    // The full picture size is passed, not the copy's, because the visible rectangle is in full
    // picture coordinates. The frame can thus be drawn even when no copy could be made.
    const Geometry geometry = Layout(QSizeF(size()), QSizeF(mPictureSize), Visible());
    if (const QImage* image = mPicture.IsEmpty() ? nullptr : mPicture.Image()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(geometry.picture, *image);
    }
    if (geometry.frame.isNull())
        return;
    painter.setPen(QPen(Qt::white, 1.0, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(geometry.frame);
}

}  // namespace zel::application::window
