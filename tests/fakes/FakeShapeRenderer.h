/*
 * Turns each redraw request into a log entry named after the method and paints nothing, so a test
 * can check through CallLog which planes were invalidated and which kind of render was asked for.
 */
#pragma once

#include "interface/IShapeRenderer.h"
#include "tests/fakes/CallLog.h"

namespace zel::fakes {

// Records every redraw request of a shape controller.
class FakeShapeRenderer : public IShapeRenderer, public CallLog {
public:
    void Render() override { Record("Render"); }
    void RenderAll() override { Record("RenderAll"); }
    void InvalidateMeasurePlane() override { Record("InvalidateMeasurePlane"); }
    void InvalidateCommentPlane() override { Record("InvalidateCommentPlane"); }
    void InvalidateFrontPlane() override { Record("InvalidateFrontPlane"); }
    void InvalidateBackPlane() override { Record("InvalidateBackPlane"); }
};

}  // namespace zel::fakes
