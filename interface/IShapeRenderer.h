#pragma once

namespace zel {

// What a shape controller asks of its view: mark layers for redrawing and wake the view's
// drawing thread. Implemented by the main program's camera view. Every operation returns at
// once without drawing or waiting; callable from any thread.
class IShapeRenderer {
public:
    IShapeRenderer() = default;
    IShapeRenderer(const IShapeRenderer&) = delete;
    IShapeRenderer& operator=(const IShapeRenderer&) = delete;
    virtual ~IShapeRenderer() = default;

    // Redraws what is marked.
    virtual void Render() = 0;
    // Marks the four shape layers and redraws.
    virtual void RenderAll() = 0;
    virtual void InvalidateMeasurePlane() = 0;
    virtual void InvalidateCommentPlane() = 0;
    virtual void InvalidateFrontPlane() = 0;
    virtual void InvalidateBackPlane() = 0;
};

}  // namespace zel
