#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "application/window/dialog/imaging/PreviewJob.h"
#include "tests/fakes/TestApplication.h"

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

// While a slow preview runs, the requests made meanwhile collapse into the newest one; a
// result older than one already shown never reaches the window, and Drop discards what is
// in flight.
TEST(GuiPreviewJobThreads, TheNewestRequestWins)
{
    fakes::TestApplication();
    PreviewJob job;
    std::vector<int> shown;
    std::atomic<int> ran{0};
    auto request = [&](int id, int ms) {
        job.Request([&, id, ms]() -> PreviewJob::Done {
            ++ran;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return [&shown, id] { shown.push_back(id); };
        });
    };
    request(1, 150);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int id = 2; id <= 5; ++id)
        request(id, 0);
    ASSERT_TRUE(job.Finish());
    EXPECT_EQ((std::vector<int>{1, 5}), shown);
    EXPECT_EQ(2, ran.load());

    shown.clear();
    request(6, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    job.Drop();
    ASSERT_TRUE(job.Finish());
    EXPECT_TRUE(shown.empty());
    request(7, 0);
    ASSERT_TRUE(job.Finish());
    EXPECT_EQ((std::vector<int>{7}), shown);
}

// A task that throws (a picture too large to make) shows nothing and leaves the job working.
TEST(GuiPreviewJobThreads, AFailedTaskShowsNothing)
{
    fakes::TestApplication();
    PreviewJob job;
    int shown = 0;
    job.Request([]() -> PreviewJob::Done { throw std::bad_alloc(); });
    ASSERT_TRUE(job.Finish());
    job.Request([&]() -> PreviewJob::Done { return [&] { ++shown; }; });
    ASSERT_TRUE(job.Finish());
    EXPECT_EQ(1, shown);
}

}  // namespace
}  // namespace zel::application::window::dialog::imaging
