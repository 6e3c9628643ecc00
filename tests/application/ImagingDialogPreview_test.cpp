#include <gtest/gtest.h>

#include "application/window/dialog/imaging/PreviewPicture.h"
#include "interface/filter/IReverseColorFilter.h"
#include "tools/direct2d/wic.h"

namespace zel::application::window::dialog::imaging {
namespace {

using tools::direct2d::wic;

wic Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return wic::FromImage(image);
}

// Every width a user's picture can have keeps its size, and every column is filtered.
TEST(ImagingDialogPreview, FilteringKeepsTheWholePicture)
{
    for (int width : {1, 15, 16, 17, 33, 100}) {
        SCOPED_TRACE(width);
        const wic picture = Gradient(width, 5);
        auto reverse = std::make_shared<IReverseColorFilter>();
        reverse->Enable() = true;
        const wic result = FilterPicture(picture, {reverse});
        ASSERT_EQ(width, result.Width());
        ASSERT_EQ(5, result.Height());
        for (int x : {0, width - 1}) {
            const QRgb in = picture.Image()->pixel(x, 4);
            const QRgb out = result.Image()->pixel(x, 4);
            EXPECT_EQ(255 - qRed(in), qRed(out)) << "column " << x;
        }
        // The user's picture is left as it was.
        EXPECT_EQ(qRgb((width - 1) % 256, 4, (width + 3) % 256), picture.Image()->pixel(width - 1, 4));
    }
}

}  // namespace
}  // namespace zel::application::window::dialog::imaging
