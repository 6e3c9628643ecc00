// The automatic count's job on its own: a run on a crop hands its one result back on the
// thread that started it, after Start has returned; and a run that fails on its worker says why
// in the log and still ends, with what it had.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
