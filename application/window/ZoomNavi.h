#pragma once

// ZoomNavi: the zoom navigator docking window. It shows the whole picture of the active image
// view fitted into the pane and centred, with a white rectangle around the part of the
// picture the view shows. The rectangle comes from the view's presenter as event 500 on the
// event bus; the picture is taken when Update() is called, as a reduced copy no larger than
// the pane (a full-size copy of a 7000 x 7000 picture would hold 196 MB to draw a few hundred
// pixels); it is taken again when the pane grows past it. An open hands it the copy made on
// its worker beforehand, so that the GUI thread does not reduce the new picture itself.
//
// Threads: the window lives on the GUI thread. Event 500 arrives on the sender's thread under
// the bus lock: _Receive only stores the rectangle (under mLock) and asks for a repaint by a
// queued call to this window; the painting happens on the GUI thread. The destructor leaves
// the bus first, so no event reaches a window that is going.

#include <mutex>

#include <QRectF>
#include <QSize>
#include <QWidget>

#include "interface/ICommunicator.h"
#include "interface/IZoomNavi.h"
#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"

namespace zel::application::window {

class ZoomNavi : public QWidget, public IZoomNavi, public ICommunicator {
    Q_OBJECT
public:
    explicit ZoomNavi(QWidget* parent = nullptr);
    ~ZoomNavi() override;

    // IZoomNavi
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int) override {}
    // The picture becomes a reduced copy of the active view's, fitted into the pane (empty
    // without an active view); draws nothing.
    void Update() override;
    QSize OverviewSize(const QSize& picture) const override;
    void Overview(const tools::direct2d::wic& overview, qint64 sourceKey, const QSize& source) override;

    // ICommunicator
    tools::string InterfaceName() override { return tools::string(L"ZoomNavi"); }
    bool Realization(const wchar_t* name) const override;

    // Where the picture and the visible rectangle are drawn in a client area, in window
    // pixels. Empty rectangles when there is nothing to draw.
    struct Geometry {
        QRectF picture;
        QRectF frame;
    };
    // picture: the picture's size in pixels; visible: the shown part, in picture pixels.
    static Geometry Layout(const QSizeF& client, const QSizeF& picture, const tools::direct2d::rectf& visible);

    tools::direct2d::rectf Visible() const;
    // The reduced copy that is drawn, and the size of the view's picture it stands for.
    const tools::direct2d::wic& Picture() const { return mPicture; }
    QSize PictureSize() const { return mPictureSize; }

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The copy's size in device pixels for the present client area.
    QSize _ReducedSize(const QSize& picture) const;

    tools::direct2d::wic mPicture;
    QSize mPictureSize;
    qint64 mSourceKey = 0;  // the Qt picture mPicture was reduced from (0: none)
    // A copy made elsewhere, the key of the pixels it was made from and their size; kept
    // until an Update shows those pixels.
    tools::direct2d::wic mPrepared;
    qint64 mPreparedKey = 0;
    QSize mPreparedSize;
    mutable std::mutex mLock;  // guards mVisible
    tools::direct2d::rectf mVisible;
};

}  // namespace zel::application::window
