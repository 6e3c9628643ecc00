// The automatic count's job on its own: a run on a crop hands its one result back on the
// thread that started it, after Start has returned; and a run that fails on its worker says why
// in the log and still ends, with what it had.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "interface/filter/IBinFilter.h"
#include "shape/measure/ContourArea.h"
#include "shape/measure/CountJob.h"
#include "tests/fakes/filter_factory.h"
#include "tests/interface/environment_fixture.h"
#include "tests/shape/MeasureAutoWorld.h"
#include "tests/shape/shape_fixtures.h"

namespace zel::shape::test {
namespace {

using measure::CountJob;

// Every request fails with an error the labeling does not handle itself.
class RefusingMemory final : public std::pmr::memory_resource {
    void* do_allocate(size_t, size_t) override { throw std::runtime_error("the test refuses memory"); }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

class CountJobThreads : public zel::test::EnvironmentWorld {
protected:
    void SetUp() override
    {
        EnvironmentWorld::SetUp();
        EnsureGuiApplication();
    }

    // Black squares of 4, 6 and 8 pixels on white: the catalogue's binarisation (grey 0 to 128)
    // makes them the white particles the labeling finds.
    static void Fill(CountJob& job)
    {
        tools::direct2d::wic squares = Picture(64, 32, kWhite);
        Box(squares, 4, 4, 4, 4, kBlack);
        Box(squares, 16, 4, 6, 6, kBlack);
        Box(squares, 32, 4, 8, 8, kBlack);
        tools::direct2d::wic& crop = job.Crop(64, 32);
        tools::direct2d::wic::lock from(squares, tools::direct2d::wic::lock::read);
        tools::direct2d::wic::lock to(crop, tools::direct2d::wic::lock::write);
        for (int y = 0; y < 32; ++y)
            std::memcpy(to.Bits() + y * to.Stride(), from.Bits() + y * from.Stride(), 64 * 4);
    }

    zel::test::FilterFactory mFactory;

    static CountJob::Settings Settings()
    {
        CountJob::Settings settings;
        settings.origin = QPoint(100, 50);
        settings.binarization = std::make_unique<IBinarization>();
        settings.limits = CountJob::Limits{1, 1000};
        return settings;
    }

    // Runs the events until done() holds or the time is up; true when it holds.
    template <class Done>
    static bool Spin(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // Runs the events a while longer, so that a second hand-back would arrive.
    static void Settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(CountJobThreads, ItsResultComesBackOnceOnTheStartingThread)
{
    int calls = 0;
    bool returned = false;
    bool early = false;
    std::thread::id where;
    std::vector<int> areas;
    QPoint origin;
    CountJob job([&](CountJob::Result& result) {
        ++calls;
        early = !returned;
        where = std::this_thread::get_id();
        origin = result.origin;
        for (const CountJob::Particle& p : result.particles)
            areas.push_back(p.area);
    });
    Fill(job);
    job.Start(Settings());
    returned = true;
    ASSERT_TRUE(Spin([&] { return calls > 0; }));
    Settle();
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(early) << "the result is handed back by the event loop, not within Start";
    EXPECT_EQ(std::this_thread::get_id(), where);
    EXPECT_EQ(QPoint(100, 50), origin);
    EXPECT_EQ((std::vector<int>{64, 36, 16}), areas) << "largest first";

    // A second run of the same job, on the crop it kept, counts again.
    areas.clear();
    Fill(job);
    job.Start(Settings());
    ASSERT_TRUE(Spin([&] { return calls > 1; }));
    Settle();
    EXPECT_EQ(2, calls);
    EXPECT_EQ((std::vector<int>{64, 36, 16}), areas);
}

// A run on the selection of the plain grey range finds what a run that binarises the crop
// finds, particle for particle and point for point: specks, lines, rings with debris in them,
// a C, particles cut by the edges, and widths that are not a multiple of 16.
TEST_F(CountJobThreads, ASelectionCountsAsTheBinarisedCropDoes)
{
    std::mt19937 random(99);
    for (int round = 0; round < 6; ++round) {
        const int w = round == 0 ? 64 : 17 + static_cast<int>(random() % 120);
        const int h = 9 + static_cast<int>(random() % 80);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << w << " x " << h);
        tools::direct2d::wic picture = Picture(w, h, kWhite);
        for (int n = 3 + static_cast<int>(random() % 20); n > 0; --n) {
            const int cx = static_cast<int>(random() % w), cy = static_cast<int>(random() % h);
            const int r = 1 + static_cast<int>(random() % 9);
            const int kind = static_cast<int>(random() % 4);
            const Bgr dark{static_cast<uint8_t>(random() % 120), static_cast<uint8_t>(random() % 120),
                           static_cast<uint8_t>(random() % 120)};
            Paint(picture, dark, [&](int x, int y) {
                const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                switch (kind) {
                case 0: return d <= r * r;                                      // a disc
                case 1: return d <= r * r && d >= (r / 2) * (r / 2);            // a ring
                case 2: return d <= r * r && !(x > cx && std::abs(y - cy) < 2);  // a C
                default: return y == cy && std::abs(x - cx) <= r;               // a line
                }
            });
        }
        for (int n = static_cast<int>(random() % 30); n > 0; --n)
            Box(picture, static_cast<int>(random() % w), static_cast<int>(random() % h), 1, 1, kBlack);

        const auto count = [&](bool selected) {
            CountJob::Result got;
            bool done = false;
            CountJob job([&](CountJob::Result& result) {
                got = std::move(result);
                done = true;
            });
            tools::direct2d::wic::lock from(picture, tools::direct2d::wic::lock::read);
            if (selected) {
                IBinFilter::SelectBlack(job.Selection(w, h), CountJob::SelectionWords(w), from.Bits(), from.Stride(),
                                        w, h, 0, 128, false);
            } else {
                // Widened to a multiple of 16 by its last column, as the count makes its crop.
                const int padded = (w + 15) / 16 * 16;
                tools::direct2d::wic::lock to(job.Crop(padded, h), tools::direct2d::wic::lock::write);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < padded; ++x)
                        std::memcpy(to.Bits() + y * to.Stride() + 4 * x, from.Bits() + y * from.Stride() + 4 * std::min(x, w - 1),
                                    4);
            }
            CountJob::Settings settings = Settings();
            settings.width = w;
            settings.selected = selected;
            job.Start(std::move(settings));
            EXPECT_TRUE(Spin([&] { return done; }));
            return got;
        };
        const CountJob::Result want = count(false), got = count(true);
        EXPECT_EQ(want.blobs, got.blobs);
        EXPECT_EQ(want.dropped, got.dropped);
        ASSERT_EQ(want.particles.size(), got.particles.size());
        ASSERT_FALSE(want.particles.empty());
        for (size_t i = 0; i < got.particles.size(); ++i) {
            const CountJob::Particle &a = want.particles[i], &b = got.particles[i];
            EXPECT_EQ(a.area, b.area) << "particle " << i;
            EXPECT_EQ(a.anchor, b.anchor) << "particle " << i;
            const tools::container::array<measure::pointd> ac = want.Contour(a), bc = got.Contour(b);
            ASSERT_EQ(ac.Size(), bc.Size()) << "particle " << i;
            tools::container::array<QPoint> corners(0, std::max(1, bc.Size()));
            for (int k = 0; k < ac.Size(); ++k) {
                EXPECT_EQ(ac[k].x, bc[k].x) << "particle " << i << " point " << k;
                EXPECT_EQ(ac[k].y, bc[k].y) << "particle " << i << " point " << k;
                corners.Add(QPoint(static_cast<int>(bc[k].x), static_cast<int>(bc[k].y)));
            }
            // The area is the pixels the outline covers.
            EXPECT_EQ(measure::ContourArea(corners.Span()), b.area) << "particle " << i;
        }
    }
}

TEST_F(CountJobThreads, AFailedRunSaysWhyInTheLogAndStillEnds)
{
    zel::test::WriteFile(mProgram / "ProgramData" / "local.xml", zel::test::kSmallLocal);
    Start();
    RefusingMemory refusing;
    int calls = 0;
    size_t particles = 1;
    CountJob job(
        [&](CountJob::Result& result) {
            ++calls;
            particles = result.particles.size();
        },
        &refusing);
    Fill(job);
    job.Start(Settings());
    ASSERT_TRUE(Spin([&] { return calls > 0; }));
    EXPECT_EQ(0u, particles);
    const std::string log = zel::test::ReadFile(Vistrel() / "application.log");
    EXPECT_NE(std::string::npos, log.find("Automatic count stopped: the test refuses memory")) << log;
}

}  // namespace
}  // namespace zel::shape::test
