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

TEST(ImagingDialogPreview, TheCoarseStandInHasThePicturesSize)
{
    const struct {
        int width, height;
        bool coarse;
    } cases[] = {{4096, 3072, true}, {1537, 10, true}, {10, 1600, true}, {1536, 1536, false}, {700, 500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const wic picture = Gradient(c.width, c.height);
        EXPECT_EQ(c.coarse, WantsCoarse(picture));
        const wic small = Reduce(picture);
        EXPECT_LE(std::max(small.Width(), small.Height()), kCoarseSide);
        const wic back = Enlarge(small, c.width, c.height);
        EXPECT_EQ(c.width, back.Width());
        EXPECT_EQ(c.height, back.Height());
        // Nearest pixel: the top-left pixel survives both ways.
        EXPECT_EQ(picture.Image()->pixel(0, 0), back.Image()->pixel(0, 0));
    }
}

// A buffer the view still shows is never written again; once it is let go it is reused.
TEST(ImagingDialogPreview, CoarseBuffersAreNotOverwrittenWhileShown)
{
    CoarseBuffers pool;
    const wic small = Gradient(40, 30);
    wic first = Enlarge(small, 400, 300, &pool);
    const QImage kept = first.Image()->copy();
    wic second = Enlarge(Gradient(20, 10), 400, 300, &pool);
    EXPECT_NE(first.Image()->constBits(), second.Image()->constBits());
    EXPECT_EQ(kept, *first.Image());
    const uchar* reused = second.Image()->constBits();
    second = wic();
    wic third = Enlarge(small, 400, 300, &pool);
    EXPECT_EQ(reused, third.Image()->constBits());
    EXPECT_EQ(kept, *third.Image());
    // All buffers shown: a new picture is made instead.
    wic fourth = Enlarge(small, 400, 300, &pool);
    wic fifth = Enlarge(small, 400, 300, &pool);
    EXPECT_FALSE(Enlarge(small, 400, 300, &pool).IsEmpty());
    EXPECT_EQ(kept, *first.Image());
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
