#pragma once

#include <QSize>
#include <QtGlobal>

#include "interface/IDocking.h"
#include "tools/direct2d/wic.h"

namespace zel {

// The zoom navigator docking window; implemented by the application windows. GUI thread.
class IZoomNavi : public IDocking {
public:
    virtual void Update() = 0;
    // The size of the reduced copy Update would make of a picture of `picture` pixels for the
    // pane as it is now; empty where it would make none (it then keeps the picture itself, or
    // is a navigator that keeps no copy).
    virtual QSize OverviewSize(const QSize& /*picture*/) const { return {}; }
    // A reduced copy made elsewhere (an open makes it on its worker, with the decode) of the
    // pixels whose Qt cache key is `sourceKey`, of `source` pixels: the next Update that shows
    // those very pixels at the copy's size takes it instead of reducing them again.
    virtual void Overview(const tools::direct2d::wic& /*overview*/, qint64 /*sourceKey*/, const QSize& /*source*/) {}
};

}  // namespace zel
