#pragma once

// OpenGL image view: the image window, its presenter and its "Render" thread.
//
// The orthographic image window: the presenter with its seven layers, the composing program
// and the shown image file on top of the render device's window; its "Render" thread composes
// the layers and presents a frame each time one is asked for.
//
// Threads: GUI thread, except the render loop. Set-up, resize, pan and wheel zoom change the
// presenter under the view lock; the forwarding operations below reach the presenter without
// it (the presenter guards its own state). A derived class calls Terminate first thing in
// its destructor.

#include <QString>

#include "interface/IImageFile.h"
#include "measure/d3d10/orthograph/presenter.h"
#include "measure/d3d10/orthograph/shader.h"
#include "measure/d3d10/window.h"

namespace zel::tools::thread {
class worker;
}

namespace zel::d3d10::orthograph {

class window : public d3d10::window {
    Q_OBJECT
public:
    explicit window(eRoute route = eRoute::Automatic);
    ~window() override;

    // Scene set-up: the route, the presenter for the window's size, a copy of the image
    // file's shown picture in layer 0, the fit, and the "Render" worker.
    void Initialize() override;
    // The swap chain's viewport and the presenter follow the window's new size.
    void Resize(int width, int height) override;
    // While the left button is down: the picture follows the mouse from the last point, and
    // a frame is asked for when it moved.
    void Pan(const QPoint& point) override;
    // A step of 0.1 about the cursor: towards the user (negative) in, away out.
    void Wheel(short delta) override;

    void Zoom(double zoom) { mPresenter.Zoom(zoom); }
    double Zoom() { return mPresenter.Zoom(); }
    void Fit() { mPresenter.Fit(); }
    bool IsFit() { return mPresenter.IsFit(); }
    tools::graphic::pointd Offset() { return mPresenter.Offset(); }
    double Rotation() { return mPresenter.Rotation(); }
    void Rotation(double degrees) { mPresenter.Rotation(degrees); }
    bool FlipVertical() { return mPresenter.FlipVertical(); }
    void FlipVertical(bool on) { mPresenter.Flip(mPresenter.FlipHorizontal(), on); }
    bool FlipHorizontal() { return mPresenter.FlipHorizontal(); }
    void FlipHorizontal(bool on) { mPresenter.Flip(on, mPresenter.FlipVertical()); }
    void EnableWindow(bool enable) { setEnabled(enable); }

    presenter& Presenter() { return mPresenter; }
    IImageFile& ImageFile() { return mImageFile; }
    measure::d3d10::Device* Device() { return &mDevice; }

protected:
    // The folder of the composing program's files; the environment's shader folder, or the
    // program folder's when no environment exists.
    virtual QString _ShaderFolder() const;
    // Body of "Render".
    virtual void _RenderLoop(tools::thread::worker& w);

    shader mShader;
    presenter mPresenter;
    IImageFile mImageFile;

    // A picture of its own that shares the pixels until one side writes into them.
    static tools::direct2d::wic _PixelsCopy(const tools::direct2d::wic& picture);

private:
    void _Frame(bool opengl, QImage& raster);

    QString mShaderFolder;  // read by the render thread after its start
};

}  // namespace zel::d3d10::orthograph
