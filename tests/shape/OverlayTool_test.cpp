/*
 * Checks the calibration line, the frame and the date stamp by moving, reshaping and restyling
 * them in a plane. A change of the line goes out as an event through ICommunicator, and the
 * counting listener has received it by the time the call returns, so counts are compared straight
 * after each step. In the other direction, a presenter event makes a shown line answer with an
 * event of its own once it has the view's lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "interface/ICommunicator.h"
#include "interface/IPresenterEvent.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Tracker.h"
#include "shape/system/Line.h"
#include "shape/system/Rectangle.h"
#include "tests/shape/OverlayFixtures.h"

namespace {

using zel::ICommunicator;
using zel::IEvent;
using zel::IShape;
using zel::shape::archive::Archive;
using zel::shape::base::Shape;
using zel::shape::base::Tracker;
using zel::tools::container::sptr;
using zel::tools::direct2d::sizef;
using zel::tools::graphic::pointd;
namespace system = zel::shape::system;

// Counts the calibration-line events, as the manual calibration dialog receives them.
class LineListener : public ICommunicator {
public:
    LineListener() { _Interest(kInterestCalibrationLine); }
    // Done in the derived destructor, while mCount and the _Receive override still exist.
    ~LineListener() override { _Leave(); }
    zel::tools::string InterfaceName() override { return zel::tools::string(L"Manual"); }
    // Atomic because the lock test has the event delivered on a second thread while the test's own
    // thread reads the count.
    std::atomic<int> mCount{0};

protected:
    void _Receive(sptr<IEvent>& event) override
    {
        if (!event.IsEmpty() && event->ID() == IEvent::eCalibrationLine)
            ++mCount;
    }
};

void SendPresenterEvent()
{
    sptr<IEvent> event(new zel::IPresenterEvent(zel::tools::direct2d::rectf(0, 0, 10, 10)));
    ICommunicator::Notify(event);
}

class OverlayTools : public zel::shape::test::OverlayWorld {
protected:
    Tracker* Hold(Shape* s, int grip)
    {
        s->ClearTracker();
        mTrackers.emplace_back(s->_MakeTracker());
        mTrackers.back()->Select(grip);
        return mTrackers.back().get();
    }
    system::Line* AddLine()
    {
        auto* line = new system::Line;
        mPlane.Add(line);
        return line;
    }
    std::vector<std::unique_ptr<Tracker>> mTrackers;
};

TEST_F(OverlayTools, CalibrationLineAnnouncesEveryChangeOnce)
{
    LineListener listener;
    system::Line* line = AddLine();
    EXPECT_EQ(line->Points(0).x, 500.0f);
    EXPECT_EQ(line->Points(1).x, 700.0f);
    EXPECT_TRUE(line->IsProtrude());
    EXPECT_TRUE(line->Realization(L"Presenter"));
    EXPECT_STREQ(line->InterfaceName().Safe(), L"Presenter");
    for (int step = 1; step <= 3; ++step) {
        line->Move(Drag(5, 0));
        EXPECT_EQ(listener.mCount, step);
    }
    Hold(line, 1);
    // Grip 1 is the second end: it goes from y = 200 to 210, again with one event, the fourth
    // after three moves.
    line->Transform(Drag(0, 10));
    EXPECT_EQ(listener.mCount, 4);
    EXPECT_EQ(line->Points(1).y, 210.0f);
}

TEST_F(OverlayTools, CalibrationLineAnswersAViewChangeOnlyWhileShown)
{
    LineListener listener;
    system::Line* line = AddLine();
    SendPresenterEvent();
    EXPECT_EQ(listener.mCount, 0);
    line->Visible() = true;
    SendPresenterEvent();
    EXPECT_EQ(listener.mCount, 1);
    mView.mController = nullptr;  // no view lock to take: the line stays as it is
    SendPresenterEvent();
    EXPECT_EQ(listener.mCount, 1);
}

TEST_F(OverlayTools, DashedCalibrationLineIsNeverAxisAligned)
{
    system::Line* line = AddLine();
    // A move by zero makes the line work out its alignment anew without shifting its points, so it
    // is repeated after the dash style changes.
    line->Move(Drag(0, 0));
    EXPECT_TRUE(line->IsAxisAligned());
    line->Property()->mDash = zel::tools::direct2d::dash_style::dash;
    line->Move(Drag(0, 0));
    EXPECT_FALSE(line->IsAxisAligned());
    // Saved with its two bar caps, and read back with them.
    Archive record;
    line->Save(record);
    record.EndLine();
    EXPECT_NE(std::wstring(record.Text().Safe()).find(L"\t4\t4\t"), std::wstring::npos);
    system::Plane other(&mView);
    other.Load(record, nullptr);
    ASSERT_EQ(other.List().Size(), 1);
    // (500, 209) is 9 px off the line's end and is hit only through the end bar, so a hit on the
    // loaded line shows that its caps came back.
    EXPECT_EQ(other.List()[0]->HitTest(pointd(500, 209)), other.List()[0]);
    EXPECT_EQ(line->HitTest(pointd(500, 209)), line);  // the end bar reaches 10 px across
    EXPECT_EQ(line->HitTest(pointd(600, 209)), nullptr);
}

TEST_F(OverlayTools, FrameIsACentredSquareAgainWhenShown)
{
    auto* frame = new system::Rectangle;
    mPlane.Add(frame);
    // Showing the frame places a 200 px square about the centre (400, 300), which discards an
    // earlier move.
    frame->Visible(true);
    EXPECT_EQ(frame->Points()[0], pointd(300, 200));
    EXPECT_EQ(frame->Points()[1], pointd(500, 400));
    frame->Move(Drag(50, 50));
    frame->Visible(false);
    frame->Visible(true);
    EXPECT_EQ(frame->Points()[0], pointd(300, 200));
}

TEST_F(OverlayTools, FrameGripSwapsPastTheOppositeEdgeAndStaysInThePicture)
{
    auto* frame = new system::Rectangle;
    mPlane.Add(frame);
    frame->Visible(true);
    Tracker* t = Hold(frame, 3);  // middle left
    // The left edge goes from 300 to 550, past the right one at 500. The edges change places and
    // the tracker's grip turns from 3 to 4, so the drag goes on with the right edge: the next
    // shift of 1000 moves point 1, which stops at the last column, 799.
    frame->Transform(Drag(250, 0));
    EXPECT_EQ(frame->Points()[0].x, 500);
    EXPECT_EQ(frame->Points()[1].x, 550);
    EXPECT_EQ(t->Select(), 4);
    frame->Transform(Drag(1000, 0));
    EXPECT_EQ(frame->Points()[1].x, 799);
    Hold(frame, 0);
    frame->Transform(Drag(-2000, -2000));
    EXPECT_EQ(frame->Points()[0], pointd(0, 0));
}

// ---- date stamp

TEST_F(OverlayTools, DateStampTextsOfAFixedClock)
{
    system::Calendar::SetClock(&FixedTime);
    auto* stamp = new system::Calendar;
    mPlane.Add(stamp);
    const struct {
        int style;
        const wchar_t* text;
    } cases[] = {{2, L"2024/03/05 09:07:03"}, {1, L"2024/03/05"}, {0, L"09:07:03"}, {3, L""}, {-1, L""}};
    for (const auto& c : cases) {
        // The style is written straight into the option, and UpdateSize rebuilds the text from it.
        // Styles outside 0 to 2 give an empty text.
        static_cast<zel::ICalendarOption*>(stamp->Property())->Style() = c.style;
        stamp->UpdateSize();
        EXPECT_STREQ(stamp->Text().Safe(), c.text) << c.style;
    }
}

TEST_F(OverlayTools, DateStampCopyHasItsOwnOption)
{
    system::Calendar stamp;
    // The copy's option must be its own and point back to the copy; a shared one would turn the
    // first stamp's style to 0 as well.
    system::Calendar copy(stamp);
    static_cast<zel::ICalendarOption*>(copy.Property())->Style() = 0;
    EXPECT_EQ(copy.Style(), 0);
    EXPECT_EQ(stamp.Style(), 2);
    EXPECT_EQ(copy.Property()->Shape(), &copy);

    Archive a;
    system::Calendar::mDefStyle = 1;
    system::Calendar::mDefPoint[1] = pointd(7, 8);
    system::Calendar::SaveDefaultOption(a);
    // Overwritten after saving, so the checks pass only if the load brings the values back. The
    // archive is rewound first so that reading starts where writing did.
    system::Calendar::mDefStyle = 2;
    system::Calendar::mDefPoint[1] = pointd();
    a.Rewind();
    system::Calendar::LoadDefaultOption(a);
    EXPECT_EQ(system::Calendar::mDefStyle, 1);
    EXPECT_EQ(system::Calendar::mDefPoint[1], pointd(7, 8));
}

// ---- the calibration line's view lock, across threads

class OverlayLineThreads : public OverlayTools {};

// A view change delivered on another thread waits for the view's lock before the line
// touches its points.
TEST_F(OverlayLineThreads, ViewChangeWaitsForTheViewsLock)
{
    LineListener listener;
    system::Line* line = AddLine();
    line->Visible() = true;
    std::atomic<bool> sent{false};
    // Taken before the thread starts, so the sender is held up inside Notify and neither the flag
    // nor the count changes. It must be released before join, which would otherwise wait forever.
    mController.Section().Lock();
    std::thread sender([&] {
        SendPresenterEvent();
        sent = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(sent);
    EXPECT_EQ(listener.mCount, 0);
    mController.Section().Unlock();
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(listener.mCount, 1);
}

}  // namespace
