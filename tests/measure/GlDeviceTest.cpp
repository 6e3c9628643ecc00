// The render device: whether OpenGL 3.3 core is offered on the display, and a context made
// for a window's surface that draws, reads back and presents.

#include <gtest/gtest.h>

#include <QOpenGLFunctions_3_3_Core>
#include <QWindow>

#include "measure/d3d10/direct3d.h"
#include "measure/d3d10/texture2d.h"
#include "tests/fakes/TestApplication.h"

namespace {

using zel::d3d10::direct3d;

TEST(GuiGlDevice, TheOffscreenPlatformOffersNoContext)
{
    zel::fakes::TestApplication();
    EXPECT_FALSE(direct3d::Available());
}

TEST(GlDevice, AContextForAWindowClearsReadsBackAndUploads)
{
    zel::fakes::TestApplication();
    ASSERT_TRUE(direct3d::Available());
    QWindow surface;
    surface.setSurfaceType(QSurface::OpenGLSurface);
    surface.resize(64, 32);
    surface.create();
    direct3d device;
    ASSERT_TRUE(device.Create(&surface));
    EXPECT_GE(device.MaxTextureSize(), 8192);  // a 7000-pixel picture goes up whole
    device.CreateBlendState();
    device.Resize(64, 32);
    device.Begin();
    const QImage frame = device.ReadBack();
    ASSERT_EQ(QSize(64, 32), frame.size());
    EXPECT_EQ(0xFF000000u, frame.pixel(10, 10));

    zel::tools::direct2d::wic picture;
    picture.Create(16.0f, 8.0f);
    zel::d3d10::texture2d texture;
    EXPECT_TRUE(texture.Upload(device, picture));
    EXPECT_TRUE(texture.Premultiplied());
    EXPECT_FALSE(texture.IsEmpty());
    EXPECT_FALSE(texture.Upload(device, zel::tools::direct2d::wic()));
    texture.Release(device);
    EXPECT_TRUE(texture.IsEmpty());

    device.Present(false);  // a surface not on screen is left alone
    device.Release();
    EXPECT_FALSE(device.IsCreated());
    EXPECT_FALSE(device.Create(nullptr));
}

}  // namespace
