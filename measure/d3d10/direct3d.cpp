#include "measure/d3d10/direct3d.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>
#include <QWindow>

#include <atomic>

namespace zel::d3d10 {

namespace {

// -1 not asked yet, 0 no, 1 yes.
std::atomic<int> gAvailable{-1};

QSurfaceFormat CoreFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    // No alpha channel in the window: on an X server with compositing a window whose visual
    // has one is composited rather than clipped, and every repaint of the widgets around it
    // covers the frame until the next one (a grey or black view). The layers blend with the
    // source's alpha only, so the frame needs none of its own.
    format.setAlphaBufferSize(0);
    // Frames are drawn on request only, so waiting for the vertical blank buys nothing.
    format.setSwapInterval(0);
    return format;
}

bool IsCore33(const QSurfaceFormat& f)
{
    return f.renderableType() == QSurfaceFormat::OpenGL &&
           (f.majorVersion() > 3 || (f.majorVersion() == 3 && f.minorVersion() >= 3));
}

bool Probe()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    if (!QOpenGLContext::supportsThreadedOpenGL())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(CoreFormat());
    surface.create();
    if (!surface.isValid())
        return false;
    QOpenGLContext context;
    context.setFormat(CoreFormat());
    if (!context.create() || !IsCore33(context.format()))
        return false;
    if (!context.makeCurrent(&surface))
        return false;
    const bool ok = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context) != nullptr;
    context.doneCurrent();
    return ok;
}

}  // namespace

direct3d::~direct3d()
{
    // The render thread releases the context before it ends; a context left here would be
    // deleted on a thread it is not current on.
    Q_ASSERT(mContext == nullptr);
}

bool direct3d::Available()
{
    int known = gAvailable.load();
    if (known < 0) {
        known = Probe() ? 1 : 0;
        int expected = -1;
        if (!gAvailable.compare_exchange_strong(expected, known))
            known = expected;
    }
    return known == 1;
}

bool direct3d::Asked() { return gAvailable.load() >= 0; }

void direct3d::Refuse() { gAvailable.store(0); }

bool direct3d::Create(QWindow* surface)
{
    Release();
    auto* context = new QOpenGLContext;
    context->setFormat(CoreFormat());
    if (!surface || !context->create() || !IsCore33(context->format()) ||
        !context->makeCurrent(surface)) {
        delete context;
        return false;
    }
    auto* functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    if (!functions || !functions->initializeOpenGLFunctions()) {
        context->doneCurrent();
        delete context;
        return false;
    }
    mContext = context;
    mFunctions = functions;
    mSurface = surface;
    mFunctions->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    return true;
}

void direct3d::CreateBlendState()
{
    if (!mFunctions)
        return;
    mFunctions->glDisable(GL_DEPTH_TEST);
    mFunctions->glEnable(GL_BLEND);
    mFunctions->glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    mFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    mFunctions->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void direct3d::Resize(int width, int height, double ratio)
{
    size s;
    s.width = width;
    s.height = height;
    s.ratio = ratio > 0.0 ? ratio : 1.0;
    // As Qt sizes the native window of a window of that size.
    s.pixelWidth = qRound(width * s.ratio);
    s.pixelHeight = qRound(height * s.ratio);
    std::lock_guard<std::mutex> lock(mResizedMutex);
    mResized = s;
}

direct3d::size direct3d::Resized() const
{
    std::lock_guard<std::mutex> lock(mResizedMutex);
    return mResized;
}

void direct3d::Begin()
{
    const size s = Resized();
    mWidth = s.width;
    mHeight = s.height;
    mPixelWidth = s.pixelWidth;
    mPixelHeight = s.pixelHeight;
    mRatio = s.ratio;
    if (!mContext)
        return;
    mContext->makeCurrent(mSurface);
    mFunctions->glBindFramebuffer(GL_FRAMEBUFFER, mContext->defaultFramebufferObject());
    // The whole back buffer: on a scaled screen it has more pixels than the window has window
    // pixels, and the camera spreads the window over all of them.
    mFunctions->glViewport(0, 0, mPixelWidth, mPixelHeight);
    mFunctions->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    mFunctions->glClear(GL_COLOR_BUFFER_BIT);
}

QImage direct3d::ReadBack()
{
    if (!mContext || mPixelWidth <= 0 || mPixelHeight <= 0)
        return QImage();
    QImage image(mPixelWidth, mPixelHeight, QImage::Format_RGB32);
    mFunctions->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    mFunctions->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    mFunctions->glReadBuffer(GL_BACK);
    mFunctions->glReadPixels(0, 0, mPixelWidth, mPixelHeight, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    // The back buffer's first row is the bottom one; the alpha the layers leave is not shown.
    image = image.mirrored(false, true);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    image.setDevicePixelRatio(mRatio);
    return image;
}

void direct3d::Present(bool exposed)
{
    if (mContext && exposed)
        mContext->swapBuffers(mSurface);
}

bool direct3d::MakeCurrent() { return mContext && mContext->makeCurrent(mSurface); }

void direct3d::Release()
{
    if (!mContext)
        return;
    // The driver draws on threads of its own (llvmpipe's rasterisers) after a call returns:
    // the context goes only once everything it was given is done, or those threads still
    // write into storage its deletion frees.
    if (mContext->makeCurrent(mSurface))
        mFunctions->glFinish();
    mContext->doneCurrent();
    delete mContext;
    mContext = nullptr;
    mFunctions = nullptr;
    mSurface = nullptr;
}

}  // namespace zel::d3d10
