// The automatic count end to end on pictures drawn here, with its two workers and its progress
// window: the crop of a whole-picture count, particles numbered from the largest, the area
// limits of the crop, a second start while one runs, cancelling and counting again, a count
// that goes while it runs, and the lists and the view told once it is done.

#include <gtest/gtest.h>

#include <vector>

#include <QEvent>
#include <QProgressBar>
#include <QWidget>

#include "control/window/Wait.h"
#include "interface/CountFinishedEvent.h"
#include "interface/IShapeController.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "shape/measure/ACount.h"
#include "shape/measure/Line.h"
#include "shape/measure/MeasureItem.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

using measure::ACount;

// The image view's window: counts the finished-count messages it receives.
class ViewWindow : public QWidget {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == CountFinishedEvent::EventType())
            ++mFinished;
        return QWidget::event(e);
    }
    int mFinished = 0;
};

class MeasureAutoCountThreads : public MeasureAutoWorld {
protected:
    void SetUp() override
    {
        MeasureAutoWorld::SetUp();
        mView.mView = &mWindow;
        mSetting.AutoCountAreaMin() = 10;
        mSetting.AutoCountAreaMaxRatio() = 0.5f;
    }
    void TearDown() override
    {
        mPlane.reset();  // the counts go (and join their workers) while the window still lives
        MeasureAutoWorld::TearDown();
    }

    // A count dragged from a to b and released, as the controller ends the creating drag.
    ACount* Drag(float ax, float ay, float bx, float by)
    {
        auto* count = PlottedCount(ax, ay, bx, by);
        EXPECT_EQ(count, count->EndCreate());
        count->EndMove(Parameter());
        Unpainted(count);
        return count;
    }
    // A click: the whole picture is counted.
    ACount* ClickCount(float x, float y)
    {
        auto* count = PlottedCount(x, y, x, y);
        EXPECT_EQ(count, count->EndCreate());
        Unpainted(count);
        return count;
    }
    // The progress window stays open but is never painted: Qt paints a progress bar on its own
    // pool threads, which the thread checker cannot follow. The count still updates it.
    static void Unpainted(ACount* count)
    {
        if (count->Progress())
            count->Progress()->hide();
    }
    ability::Parameter Parameter() const
    {
        ability::Parameter p;
        p.mCalibration = &mCalibration;
        p.mScale = mView.mPresenter.mZoom;
        return p;
    }
    static bool Finish(ACount* count) { return Spin([count] { return !count->IsCounting(); }); }
    static int AreaOf(ACount* count, int i) { return static_cast<ACount::Child*>(count->Children()[i])->Area(); }

    ViewWindow mWindow;
};

// White squares of 4, 6, ... 12 pixels on black, drawn smallest first.
tools::direct2d::wic Squares(int width, int height)
{
    tools::direct2d::wic picture = Picture(width, height, kBlack);
    int x = 10;
    for (int side = 4; side <= 12; side += 2) {
        Box(picture, x, 20, side, side, kWhite);
        x += side + 10;
    }
    return picture;
}

TEST_F(MeasureAutoCountThreads, ParticlesAreNumberedFromTheLargest)
{
    Show(Squares(160, 60));
    ACount* count = Drag(2, 2, 150, 55);
    EXPECT_TRUE(count->IsCounting());
    EXPECT_NE(nullptr, count->Progress());
    ASSERT_TRUE(Finish(count));
    ASSERT_EQ(5, count->Children().Size());
    for (int i = 0; i < 5; ++i) {
        const int side = 12 - 2 * i;
        EXPECT_EQ(side * side, AreaOf(count, i)) << i;
        EXPECT_EQ(std::to_wstring(i + 1), count->Children()[i]->Name().ToStdWString());
    }
    EXPECT_EQ(16 + 36 + 64 + 100 + 144, count->TotalArea());
    EXPECT_EQ(5.0, count->Result(measure::MeasureItem::eCount)->RawValue());
    EXPECT_EQ(nullptr, count->Progress()) << "the progress window is closed";
    // The lists hold the particles' rows; the view is told once.
    EXPECT_EQ(1 * 3 + 5 * 5, Manager().Adapters().Size());
    EXPECT_TRUE(Spin([this] { return mWindow.mFinished == 1; }, 2000));
    // Each particle's contour is in view pixels, its label at its seed.
    EXPECT_GT(count->Children()[0]->Points().Size(), 2);
}

// Each particle's label has a record of its own with the labels' default as it was when the
// count ended, however late the record is first asked for.
TEST_F(MeasureAutoCountThreads, EachParticlesLabelHasTheLabelDefaultOfItsCount)
{
    using tools::direct2d::color;
    IMeasureSetting::Property& d = mSetting.DefaultShapeProperty(IShape::eMeasureLabel);
    d.mFontName = L"Noto Sans";
    d.mFontSize = 15;
    d.mFontColor = color(0.0f, 0.0f, 1.0f, 1.0f);
    Show(Squares(160, 60));
    ACount* count = Drag(2, 2, 150, 55);
    ASSERT_TRUE(Finish(count));
    ASSERT_EQ(5, count->Children().Size());
    d.mFontName = L"DejaVu Sans";
    d.mFontSize = 20;
    d.mFontColor = color(1.0f, 0.0f, 0.0f, 1.0f);

    const auto label = [count](int i) -> measure::Label& {
        return static_cast<measure::Shape*>(count->Children()[i])->ResultLabel();
    };
    auto* first = dynamic_cast<IFontProperty*>(label(0).Property());
    auto* last = dynamic_cast<IFontProperty*>(label(4).Property());
    ASSERT_TRUE(first && last);
    EXPECT_NE(first, last);
    for (IFontProperty* r : {first, last}) {
        EXPECT_STREQ(L"Noto Sans", r->mFontName.Safe());
        EXPECT_EQ(15.0f, r->mFontSize);
        EXPECT_EQ(color(0.0f, 0.0f, 1.0f, 1.0f), r->mFontColor);
        EXPECT_EQ(L"Noto Sans", r->Font().FamilyName());
    }
    EXPECT_EQ(&label(0), first->Shape());
    EXPECT_EQ(&label(4), last->Shape());
    // One particle's label restyled leaves the others'.
    first->mFontColor = color(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(color(0.0f, 0.0f, 1.0f, 1.0f), last->mFontColor);
    EXPECT_EQ(first, label(0).Property());
}

// A count numbers its own particles as it makes them and leaves the other shapes' numbers
// alone while they have no gap; a shape deleted on its own before it leaves one, which the
// count's update closes as every renumbering does.
TEST_F(MeasureAutoCountThreads, ACountClosesTheGapADeletedShapeLeft)
{
    Show(Squares(160, 60));
    measure::Line* lines[] = {DrawLine(2, 57, 20, 57), DrawLine(30, 57, 50, 57), DrawLine(60, 57, 80, 57)};
    ACount* count = Drag(2, 2, 150, 55);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(L"L3", lines[2]->Name().ToStdWString()) << "no gap: nothing renumbered";
    lines[1]->Destroy();
    EXPECT_EQ(L"L3", lines[2]->Name().ToStdWString()) << "the gap stays until the next renumbering";
    count->Recalc();
    Unpainted(count);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(L"L1", lines[0]->Name().ToStdWString());
    EXPECT_EQ(L"L2", lines[2]->Name().ToStdWString());
    ASSERT_EQ(5, count->Children().Size());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i + 1, count->Children()[i]->Number());
}

// A count made again (the range reversed, a new range, the rectangle moved) numbers its
// particles from 1 again, in the lists too: the particles of the count before are gone, and so
// are their numbers. The count's dialog has the labels off meanwhile; the lists' names follow
// all the same.
TEST_F(MeasureAutoCountThreads, ACountMadeAgainNumbersItsParticlesFrom1)
{
    mSetting.LabelDisp() = 0;
    Show(Squares(160, 60));
    ACount* count = Drag(2, 2, 150, 55);
    ASSERT_TRUE(Finish(count));
    ASSERT_EQ(5, count->Children().Size());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        count->Recalc();
        Unpainted(count);
        ASSERT_TRUE(Finish(count));
        ASSERT_EQ(5, count->Children().Size());
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(std::to_wstring(i + 1), count->Children()[i]->Name().ToStdWString());
            EXPECT_EQ(i + 1, count->Children()[i]->Number());
            const auto* area = count->Children()[i]->Result(measure::MeasureItem::eArea);
            EXPECT_EQ(L"AT1 - " + std::to_wstring(i + 1), area->Text(measure::MeasureItem::eColumnShape).ToStdWString());
            // Every result's texts, shown or not, are those its value and number give now.
            auto& results = count->Children()[i]->Results();
            for (int k = 0; k < results.Size(); ++k) {
                measure::MeasureItem* item = results[k];
                std::vector<std::wstring> texts;
                for (int column = 0; column < measure::MeasureItem::kColumns; ++column)
                    texts.push_back(item->Text(column).ToStdWString());
                const std::wstring value = item->CaptionValue().ToStdWString();
                item->_UpdateCaption();
                EXPECT_EQ(value, item->CaptionValue().ToStdWString()) << i << " " << k;
                for (int column = 0; column < measure::MeasureItem::kColumns; ++column)
                    EXPECT_EQ(texts[static_cast<size_t>(column)], item->Text(column).ToStdWString()) << i << " " << k;
            }
        }
    }
}

// What a count found is kept with its options for its dialog: nothing, for a range that gives
// no particle; for more particles than it lists, the largest are listed, the rest counted, and
// its label says how many it found and left out.
TEST_F(MeasureAutoCountThreads, ACountKeepsWhatItFoundAndItsLabelSaysWhatItLeftOut)
{
    mSetting.LabelDisp() = 1;
    mSetting.AutoCountAreaMin() = 1;
    auto outcome = [](ACount* count) { return static_cast<IAutoCountOption*>(count->Property())->mOutcome; };

    Show(Picture(160, 60, kBlack));
    ACount* none = Drag(2, 2, 150, 55);
    EXPECT_EQ(-1, outcome(none).found) << "nothing is known before the count ends";
    ASSERT_TRUE(Finish(none));
    EXPECT_EQ(0, outcome(none).found);
    EXPECT_EQ(0, outcome(none).listed);
    mPlane->RemoveAll();

    // 3 x 3 squares every 5 pixels over the picture of 1041 x 826: 208 x 165 of them, more
    // than a count lists.
    tools::direct2d::wic picture = Picture(1041, 826, kBlack);
    Paint(picture, kWhite, [](int x, int y) { return x % 5 >= 1 && x % 5 < 4 && y % 5 >= 1 && y % 5 < 4; });
    Show(picture);
    const int all = 208 * 165;
    ASSERT_GT(all, measure::CountJob::kMaxParticles);
    ACount* many = Drag(0, 0, 1041, 826);
    ASSERT_TRUE(Finish(many));
    EXPECT_EQ(measure::CountJob::kMaxParticles, many->Children().Size());
    EXPECT_EQ(all, outcome(many).found);
    EXPECT_EQ(measure::CountJob::kMaxParticles, outcome(many).listed);
    EXPECT_EQ(double(measure::CountJob::kMaxParticles), many->Result(measure::MeasureItem::eCount)->RawValue());
    const std::wstring title = many->ResultLabel().Title().ToStdWString();
    EXPECT_NE(std::wstring::npos, title.find(std::to_wstring(all) + L" 個中 " + std::to_wstring(all - measure::CountJob::kMaxParticles)))
        << QString::fromStdWString(title).toStdString();
}

// 1000 x 700 at zoom 1: the rectangle runs over the whole picture, corner to corner, and every
// row and column of it is counted.
TEST_F(MeasureAutoCountThreads, AWholePictureIsCountedWhole)
{
    tools::direct2d::wic picture = Picture(1000, 700, kBlack);
    Box(picture, 100, 100, 50, 40, kWhite);
    Show(picture);
    ACount* count = ClickCount(300, 300);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(QRect(0, 0, 1000, 700), count->CropRect());
    EXPECT_DOUBLE_EQ(0.0, count->Points()[0].x);
    EXPECT_DOUBLE_EQ(1000.0, count->Points()[1].x);
    EXPECT_DOUBLE_EQ(700.0, count->Points()[1].y);
    ASSERT_EQ(1, count->Children().Size());
    EXPECT_NEAR(100.0 * 2000 / (1000.0 * 700.0), count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), 1e-9);

    // Removing from its size on leaves out that size: the maximum becomes one pixel less, by a
    // ratio of the crop that gives it.
    count->RemoveChildrenByArea(static_cast<ACount::Child*>(count->Children()[0]), true);
    EXPECT_EQ(1999, count->UsedLimits().usedMax);
    EXPECT_EQ(1999, static_cast<int>(1000.0f * 700.0f * count->AreaMaxRatio()));
    EXPECT_EQ(count->AreaMaxRatio(), mSetting.AutoCountAreaMaxRatio());
}

// At a zoom whose round trip is inexact (791.5 x 1.32 / 1.32 is not 791.5 again) the whole
// picture is still counted to its last column and row.
TEST_F(MeasureAutoCountThreads, AWholePictureAtAnyZoomKeepsItsLastColumns)
{
    tools::direct2d::wic picture = Picture(800, 600, kBlack);
    Box(picture, 100, 100, 20, 20, kWhite);
    Box(picture, 790, 590, 10, 10, kWhite);  // in the last columns and rows
    Show(picture);
    for (double zoom : {1.0, 1.32, 0.66, 2.5}) {
        SCOPED_TRACE(zoom);
        mView.mPresenter.mZoom = zoom;
        ACount* count = ClickCount(float(300 * zoom), float(300 * zoom));
        ASSERT_TRUE(Finish(count));
        EXPECT_EQ(QRect(0, 0, 800, 600), count->CropRect());
        ASSERT_EQ(2, count->Children().Size());
        EXPECT_EQ(100, AreaOf(count, 1));
        EXPECT_NEAR(100.0 * 500 / (800.0 * 600.0), count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), 1e-9);
        mPlane->RemoveAll();  // a click counts the whole picture only while no other count is there
    }
}

// A rectangle dragged past the picture's foot and right edge counts what lies inside, to the
// edge, and ends where the counted pixels end: the area ratio is that of the counted rectangle.
TEST_F(MeasureAutoCountThreads, ARectanglePastThePictureEndsAtItsBorder)
{
    tools::direct2d::wic picture = Picture(200, 100, kBlack);
    Box(picture, 150, 80, 10, 10, kWhite);
    Box(picture, 194, 94, 6, 6, kWhite);  // in the picture's corner
    Show(picture);
    ACount* count = Drag(40, 50, 260, 170);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(QRect(40, 50, 160, 50), count->CropRect());
    ASSERT_EQ(2, count->Children().Size());
    EXPECT_EQ(36, AreaOf(count, 1));
    EXPECT_DOUBLE_EQ(200.0, count->Points()[1].x);
    EXPECT_DOUBLE_EQ(100.0, count->Points()[1].y);
    EXPECT_NEAR(100.0 * 136 / (160.0 * 50.0), count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), 1e-9);
    // A rectangle inside the picture keeps its corner where it was drawn.
    ACount* inside = Drag(10, 10, 120.3f, 60.4f);
    ASSERT_TRUE(Finish(inside));
    EXPECT_DOUBLE_EQ(120.3f, inside->Points()[1].x);
    EXPECT_DOUBLE_EQ(60.4f, inside->Points()[1].y);
    EXPECT_EQ(QRect(10, 10, 110, 50), inside->CropRect());
}

// A 96 x 50 crop with ratio 0.5 and minimum 3000: the maximum 2400, and the minimum no higher.
TEST_F(MeasureAutoCountThreads, TheLimitsAreTakenAgainstTheCrop)
{
    tools::direct2d::wic picture = Picture(400, 200, kBlack);
    Box(picture, 20, 10, 40, 30, kWhite);   // 1200: kept
    Box(picture, 70, 10, 20, 20, kWhite);   // 400: kept
    Show(picture);
    mSetting.AutoCountAreaMin() = 3000;
    ACount* count = Drag(10, 5, 106, 55);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(2400, count->UsedLimits().usedMax);
    EXPECT_EQ(2400, count->UsedLimits().usedMin);
    EXPECT_EQ(QRect(10, 5, 96, 50), count->CropRect());
    EXPECT_EQ(0, count->Children().Size()) << "both lie below the used minimum";

    count->AreaMin() = 100;
    count->Recalc();
    Unpainted(count);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(2, count->Children().Size());
    EXPECT_EQ(1200, AreaOf(count, 0));
}

TEST_F(MeasureAutoCountThreads, ASecondStartWhileCountingIsIgnored)
{
    Show(Squares(160, 60));
    ACount* count = Drag(2, 2, 150, 55);
    ASSERT_TRUE(count->IsCounting());
    control::window::Wait* progress = count->Progress();
    count->Recalc();
    Unpainted(count);
    count->_StartCount(1.0, true);
    // A rectangle shrunk below 5 pixels would drop every particle; while counting nothing is
    // touched for it.
    const auto corner = count->Points()[1];
    count->Points()[1].Set(count->Points()[0].x + 3, count->Points()[0].y + 3, 1.0, 0, 0);
    count->EndMove(Parameter());
    count->Points()[1] = corner;
    EXPECT_EQ(progress, count->Progress());
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(5, count->Children().Size());
    EXPECT_EQ(QRect(2, 2, 148, 53), count->CropRect()) << "the first request's rectangle stands";
}

// Cancelled at once: the particles made before the workers saw the cancel (usually none; the
// workers may be quicker than the cancel) stand; counted again, every one. A stale end marker
// or region of the cancelled job would end or spoil the new one.
TEST_F(MeasureAutoCountThreads, ACountAfterACancelledOneFindsItsParticles)
{
    Show(Squares(160, 60));
    ACount* count = Drag(2, 2, 150, 55);
    count->CancelEvent().Set();
    ASSERT_TRUE(Finish(count));
    EXPECT_LE(count->Children().Size(), 5);
    EXPECT_EQ(static_cast<double>(count->Children().Size()), count->Result(measure::MeasureItem::eCount)->RawValue());
    count->Recalc();
    Unpainted(count);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(5, count->Children().Size());
}

// The count keeps its crop between counts: a recount of another picture of the same size finds
// only that picture's particles (nothing of the last crop or its labels stays), and a rectangle
// of another size gets a crop of its own.
TEST_F(MeasureAutoCountThreads, ARecountSeesOnlyTheNewPicture)
{
    Show(Squares(160, 60));
    ACount* count = Drag(2, 2, 150, 55);
    ASSERT_TRUE(Finish(count));
    ASSERT_EQ(5, count->Children().Size());

    tools::direct2d::wic other = Picture(160, 60, kBlack);
    Box(other, 100, 30, 7, 5, kWhite);
    Box(other, 20, 40, 4, 4, kWhite);
    Show(other);
    count->Recalc();
    Unpainted(count);
    ASSERT_TRUE(Finish(count));
    ASSERT_EQ(2, count->Children().Size());
    EXPECT_EQ(35, AreaOf(count, 0));
    EXPECT_EQ(16, AreaOf(count, 1));

    count->Points()[1].Set(count->Points()[0].x + 60, count->Points()[1].y, 1.0, 0, 0);
    count->EndMove(Parameter());
    Unpainted(count);
    ASSERT_TRUE(Finish(count));
    EXPECT_EQ(QRect(2, 2, 60, 53), count->CropRect());
    ASSERT_EQ(1, count->Children().Size());
    EXPECT_EQ(16, AreaOf(count, 0));
}

// Many small particles; the cancel comes once the progress window shows the first ones.
TEST_F(MeasureAutoCountThreads, CancellingKeepsTheParticlesMadeSoFar)
{
    tools::direct2d::wic picture = Picture(1024, 768, kBlack);
    Paint(picture, kWhite, [](int x, int y) { return x % 8 >= 2 && x % 8 < 6 && y % 8 >= 2 && y % 8 < 6; });
    Show(picture);
    const int all = (1024 / 8) * (768 / 8);
    ACount* count = Drag(0, 0, 1023, 767);
    ASSERT_TRUE(Spin([count] {
        return !count->IsCounting() || (count->Progress() && count->Progress()->Progress()->value() > 0);
    }));
    count->CancelEvent().Set();
    ASSERT_TRUE(Finish(count));
    const int kept = count->Children().Size();
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, all);
    EXPECT_EQ(16 * kept, count->TotalArea());
    EXPECT_EQ(static_cast<double>(kept), count->Result(measure::MeasureItem::eCount)->RawValue());
    if (kept > 0) {
        EXPECT_TRUE(Spin([this] { return mWindow.mFinished == 1; }, 2000));
    }
}

// The count goes while its workers run: they are stopped and joined first, and nothing of the
// job reaches the gone shape afterwards.
TEST_F(MeasureAutoCountThreads, ACountThatGoesWhileCountingStopsItsWorkers)
{
    tools::direct2d::wic picture = Picture(1024, 768, kBlack);
    Paint(picture, kWhite, [](int x, int y) { return x % 8 >= 2 && x % 8 < 6 && y % 8 >= 2 && y % 8 < 6; });
    Show(picture);
    ACount* count = Drag(0, 0, 1023, 767);
    ASSERT_TRUE(count->IsCounting());
    count->Destroy();
    EXPECT_EQ(0, mPlane->List().Size());
    EXPECT_EQ(0, Manager().Adapters().Size());
    Spin([] { return false; }, 100);  // any queued work of the job would arrive now
    EXPECT_EQ(0, mWindow.mFinished);
}

}  // namespace
}  // namespace zel::shape::test
