/*
 * Records figures into two Qt paths side by side, one for fills and one for outlines; a hollow
 * figure goes to the outline alone. The sink collects them in its own body, and the path sees
 * nothing until Close moves both across. Lines and curves outside a figure are dropped.
 */
#include "tools/direct2d/path.h"

namespace zel::tools::direct2d {

struct path::sink::body {
    std::shared_ptr<path::body> target;
    QPainterPath fill;
    QPainterPath outline;
    bool inFigure = false;
    bool filled = true;
};

path::sink::~sink() { Close(); }

path::sink::sink(sink&& other) noexcept : mBody(std::move(other.mBody)) {}

void path::sink::BeginFigure(const pointf& start, bool filled) {
    if (!mBody) return;
    // A figure left open is ended without a closing line, so its outline keeps a gap.
    if (mBody->inFigure) EndFigure(false);
    mBody->inFigure = true;
    mBody->filled = filled;
    if (filled) mBody->fill.moveTo(start.x, start.y);
    mBody->outline.moveTo(start.x, start.y);
}

void path::sink::AddLine(const pointf& to) {
    if (!mBody || !mBody->inFigure) return;
    if (mBody->filled) mBody->fill.lineTo(to.x, to.y);
    mBody->outline.lineTo(to.x, to.y);
}

void path::sink::AddBezier(const pointf& c1, const pointf& c2, const pointf& to) {
    if (!mBody || !mBody->inFigure) return;
    if (mBody->filled) mBody->fill.cubicTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
    mBody->outline.cubicTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
}

void path::sink::EndFigure(bool closed) {
    if (!mBody || !mBody->inFigure) return;
    if (closed) {
        if (mBody->filled) mBody->fill.closeSubpath();
        mBody->outline.closeSubpath();
    }
    mBody->inFigure = false;
}

void path::sink::Close() {
    if (!mBody) return;
    if (mBody->inFigure) EndFigure(false);
    mBody->target->fill = std::move(mBody->fill);
    mBody->target->outline = std::move(mBody->outline);
    // Dropping the body makes a second Close, or the destructor after Close, do nothing.
    mBody.reset();
}

path::sink path::Open() {
    sink s;
    if (!mBody || mBody->opened) return s;
    // The flag is never cleared and is shared by copies, so a path gets one sink in its life.
    mBody->opened = true;
    s.mBody = std::make_shared<sink::body>();
    s.mBody->target = mBody;
    return s;
}

const QPainterPath& path::Fill() const {
    static const QPainterPath empty;
    return mBody ? mBody->fill : empty;
}

const QPainterPath& path::Outline() const {
    static const QPainterPath empty;
    return mBody ? mBody->outline : empty;
}

}  // namespace zel::tools::direct2d
