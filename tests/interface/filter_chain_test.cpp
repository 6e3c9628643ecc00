// The filter chain: which filters run, in which order, on which picture, and the crop of the
// input to a width that is a multiple of 16 pixels.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interface/filter/IImageFilters.h"
#include "interface/filter/IReverseColorFilter.h"
#include "tests/fakes/filter_pictures.h"

namespace zel::test {
namespace {

// Records each run: its name, the width it saw and the picture object it was handed. It
// also marks the picture so that the next filter sees what this one did.
class RecordingFilter : public IImageFilter {
public:
    struct run {
        std::string name;
        int width;
        const QImage* picture;
        int firstBlue;
    };

    RecordingFilter(std::string name, bool enabled, std::vector<run>& log, bool* destroyed = nullptr)
        : IImageFilter(eSave, nullptr), mLabel(std::move(name)), mLog(log), mDestroyed(destroyed)
    {
        mEnable = enabled;
    }
    ~RecordingFilter() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }

    void Exec(wic& image) override
    {
        int blue = -1;
        if (!image.IsEmpty()) {
            wic::lock lock(image, wic::lock::both);
            blue = lock.Bits()[0];
            lock.Bits()[0] = static_cast<unsigned char>(blue + 1);
        }
        mLog.push_back(run{mLabel, image.Width(), image.Image(), blue});
    }

private:
    std::string mLabel;
    std::vector<run>& mLog;
    bool* mDestroyed;
};

wic Striped(int width, int height)
{
    return MakePicture(width, height, [](int x, int y) { return px{x % 256, y % 256, (x / 256) % 256, 255}; });
}

TEST(FilterChain, RunsEnabledFiltersInOrderOnTheOutput)
{
    std::vector<RecordingFilter::run> log;
    IImageFilters chain;
    chain.Add(new RecordingFilter("first", true, log));
    chain.Add(new RecordingFilter("skipped", false, log));
    chain.Add(new RecordingFilter("third", true, log));
    chain.Add(new RecordingFilter("fourth", true, log));
    for (int i = 0; i < chain.Size(); ++i)
        EXPECT_EQ(&chain, chain[i]->Owner());

    chain.InputImage() = Striped(32, 3);
    chain.Exec();

    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("first", log[0].name);
    EXPECT_EQ("third", log[1].name);
    EXPECT_EQ("fourth", log[2].name);
    for (int i = 0; i < 3; ++i) {
        // Each filter works on the output and sees what the one before it did.
        EXPECT_EQ(chain.OutputImage().Image(), log[i].picture);
        EXPECT_EQ(i, log[i].firstBlue);
    }
    // The input stays as it was; the temporary picture is untouched.
    EXPECT_EQ(0, PixelAt(chain.InputImage(), 0, 0).b);
    EXPECT_EQ(3, PixelAt(chain.OutputImage(), 0, 0).b);
    EXPECT_TRUE(chain.TempImage().IsEmpty());
}

TEST(FilterChain, EmptyInputDoesNothing)
{
    std::vector<RecordingFilter::run> log;
    IImageFilters chain;
    chain.Add(new RecordingFilter("one", true, log));
    chain.OutputImage() = Striped(16, 1);
    const QImage* before = chain.OutputImage().Image();
    chain.Exec();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(before, chain.OutputImage().Image());
}

TEST(FilterChain, CropsToAMultipleOf16)
{
    struct Case {
        int width;
        int cropped;
    };
    for (const Case& c : {Case{1000, 992}, Case{1024, 1024}, Case{17, 16}, Case{16, 16}, Case{31, 16}}) {
        SCOPED_TRACE(c.width);
        std::vector<RecordingFilter::run> log;
        IImageFilters chain;
        chain.Add(new RecordingFilter("one", true, log));
        const wic source = Striped(c.width, 4);
        chain.InputImage() = source.Clone();
        chain.Exec();
        EXPECT_EQ(c.cropped, chain.InputImage().Width());
        EXPECT_EQ(4, chain.InputImage().Height());
        EXPECT_EQ(c.cropped, chain.OutputImage().Width());
        EXPECT_EQ(4, chain.OutputImage().Height());
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ(c.cropped, log[0].width);
        // The kept columns are the old ones, unscaled.
        const std::vector<px> all = Pixels(source);
        std::vector<px> kept;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < c.cropped; ++x)
                kept.push_back(all[static_cast<size_t>(y) * c.width + x]);
        EXPECT_EQ(kept, Pixels(chain.InputImage()));
    }
}

TEST(FilterChain, CropKeepsThePixelFormat)
{
    wic picture = wic::FromImage(QImage(40, 2, QImage::Format_ARGB32));
    ASSERT_EQ(QImage::Format_ARGB32, picture.Image()->format());
    EXPECT_TRUE(IImageFilters::ConvertMultiple16(picture));
    EXPECT_EQ(32, picture.Width());
    EXPECT_EQ(QImage::Format_ARGB32, picture.Image()->format());
}

// A picture narrower than 16 pixels has no width left after the crop: it is kept whole and
// copied to the output, and no filter runs.
TEST(FilterChain, NarrowPictureSkipsTheFilters)
{
    for (int width : {1, 15}) {
        SCOPED_TRACE(width);
        std::vector<RecordingFilter::run> log;
        IImageFilters chain;
        chain.Add(new RecordingFilter("one", true, log));
        chain.Add(new IReverseColorFilter());
        chain[1]->Enable() = true;
        const wic source = Striped(width, 3);
        chain.InputImage() = source.Clone();
        chain.Exec();
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(width, chain.InputImage().Width());
        EXPECT_EQ(Pixels(source), Pixels(chain.OutputImage()));
        EXPECT_NE(chain.InputImage().Image(), chain.OutputImage().Image());
    }
    wic empty;
    EXPECT_FALSE(IImageFilters::ConvertMultiple16(empty));
    wic narrow = Striped(15, 2);
    EXPECT_FALSE(IImageFilters::ConvertMultiple16(narrow));
    EXPECT_EQ(15, narrow.Width());
}

TEST(FilterChain, CopiesShareTheFiltersAndTheLastHandleDeletesThem)
{
    std::vector<RecordingFilter::run> log;
    bool destroyed = false;
    {
        IImageFilters copy;
        {
            IImageFilters chain;
            chain.Add(new RecordingFilter("one", true, log, &destroyed));
            copy = chain;
            EXPECT_EQ(1, copy.Size());
        }
        EXPECT_FALSE(destroyed);
        copy.InputImage() = Striped(16, 1);
        copy.Exec();
        EXPECT_EQ(1u, log.size());
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace zel::test
