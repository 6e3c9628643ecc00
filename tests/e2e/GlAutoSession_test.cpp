// A user's sessions with the measurements the program finds by itself: the width of a stripe
// from one click, and the particles of a picture counted behind the count's option dialog.

#include <QStyleOptionSlider>

#include <algorithm>
#include <numeric>

#include "control/custom/CommandIds.h"
#include "application/window/dialog/imaging/TabBinarization.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/Slider.h"
#include "control/custom/Edit2.h"
#include "control/custom/Histogram.h"
#include "control/window/Wait.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

using namespace zel::control::command;

using application::window::dialog::imaging::TabParent;

constexpr double kUm = Pictures::kScale / Pictures::kPixels;  // μm per pixel of the calibrated copies

// A copy of one of the home's pictures with the microscope's calibration block, as the
// microscope would have saved it: kScale μm for kPixels pixels. PNG keeps the pixels exact.
fs::path CalibratedCopy(const fs::path& picture)
{
    const fs::path copy = picture.parent_path() / (picture.stem().string() + "-calibrated.png");
    const auto metadata = MicroscopeExif();
    const QImage image(QString::fromStdString(picture.string()));
    tools::direct2d::wic::FromImage(image).Save(fixtures::WidePath(copy).c_str(), 1.0f, &metadata);
    return copy;
}

// The cells of the rows whose first cell starts with `label`.
std::vector<QStringList> Rows(QAbstractItemView* list, const QString& label)
{
    std::vector<QStringList> rows;
    for (const QString& text : RowTexts(list)) {
        const QStringList cells = text.split(QStringLiteral(" | "));
        if (!cells.isEmpty() && cells[0].startsWith(label))
            rows.push_back(cells);
    }
    return rows;
}

// The value of a row's result cell; NaN when it shows no number.
double Value(const QStringList& cells)
{
    bool number = false;
    const double value = cells.size() > 2 ? cells[2].toDouble(&number) : 0.0;
    return number ? value : std::nan("");
}

// The list shows values to two decimals.
constexpr double kShown = 0.005 + 1e-9;

// The statistics list's column whose title is the key's text with its unit.
int Column(QAbstractItemView* statistics, const wchar_t* key)
{
    QAbstractItemModel* model = statistics ? statistics->model() : nullptr;
    for (int column = 0; model && column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString().startsWith(control::Lookup(key) + u'('))
            return column;
    return -1;
}

// A value of the statistics list: its row named by the key, its column titled by the other.
double Statistic(QAbstractItemView* statistics, const wchar_t* row, const wchar_t* column)
{
    const int at = Column(statistics, column);
    for (const QStringList& cells : Rows(statistics, control::Lookup(row)))
        if (at >= 0 && cells[0] == control::Lookup(row) && at < cells.size()) {
            bool number = false;
            const double value = cells[at].toDouble(&number);
            return number ? value : std::nan("");
        }
    return std::nan("");
}

// The rows of a measurement: its label, its item's name and its result.
double Result(QAbstractItemView* list, const QString& label, const wchar_t* item)
{
    for (const QStringList& cells : Rows(list, label))
        if (cells[0] == label && cells.value(1) == control::Lookup(item))
            return Value(cells);
    return std::nan("");
}

TEST(GlE2eAuto, TheAutomaticWidthOfAStripeIsItsWidthInTheCalibratedUnits)
{
    if (RanAsParent())
        return;
    constexpr double kGap = Pictures::kBarPitch - Pictures::kBarWidth;
    // The left edge of stripe n.
    const auto stripe = [](int n) { return double(Pictures::kBarPitch / 2 + n * Pictures::kBarPitch); };
    struct Case {
        const char* name;
        unsigned method;  // the ribbon's X axis, Y axis or given axis
        std::vector<QPointF> clicks;
        double pixels;  // the width the clicks must measure, in picture pixels
    };
    const Case cases[] = {
        {"stripe", kCmdAutoWidthX, {{stripe(2) + Pictures::kBarWidth / 2.0, 300}}, double(Pictures::kBarWidth)},
        // one pixel inside the stripe's left edge: the same width
        {"stripe-at-its-edge", kCmdAutoWidthX, {{stripe(4) + 1, 150}}, double(Pictures::kBarWidth)},
        {"gap", kCmdAutoWidthX, {{stripe(1) - kGap / 2, 420}}, kGap},
        // the walk up and down a stripe ends at the picture's borders
        {"stripe-upright", kCmdAutoWidthY, {{stripe(6) + Pictures::kBarWidth / 2.0, 250}}, double(Pictures::kHeight)},
        // along a drawn line at 45 degrees the stripe is crossed on a slant: √2 times as long
        {"stripe-on-a-slant", kCmdAutoWidthAxis, {{stripe(3) + 10, 200}, {stripe(3) + 20, 210}}, Pictures::kBarWidth * std::sqrt(2.0)},
    };
    const fs::path picture = CalibratedCopy(PicturesFolder() / "stripes.png");
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(picture);
    ASSERT_TRUE(camera && camera->Calibration());
    EXPECT_DOUBLE_EQ(camera->Calibration()->Resolution(), kUm);
    Shot("01-stripes", program.Frame());
    measure::main::Document* document = program.Frame()->Documents().front();
    QAbstractItemView* list = program.Application().MeasureList()->FindList(document);
    QAbstractItemView* statistics = program.Application().StatisticsList()->FindList(document);

    std::vector<double> widths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.ClickRibbon(kCmdMeasureAutoWidth);
        program.ClickRibbon(c.method);
        const size_t before = Rows(list, "AW").size();
        Hand(camera).Clicks(c.clicks);
        ASSERT_TRUE(WaitFor([&] { return Rows(list, "AW").size() > before; }, 5000)) << "no new row in the measure list";
        const QStringList row = Rows(list, "AW").back();
        widths.push_back(c.pixels * kUm);
        EXPECT_EQ(row[0], QString("AW%1").arg(widths.size()));
        EXPECT_NEAR(Value(row), widths.back(), kShown) << row.join(" | ").toStdString();
        EXPECT_EQ(row.value(3), "μm");
        Shot(std::string("02-width-") + c.name, program.Frame());
    }
    // Each width stays what it measured when the next one is made.
    const std::vector<QStringList> rows = Rows(list, "AW");
    ASSERT_EQ(rows.size(), widths.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(Value(rows[i]), widths[i], kShown) << rows[i].join(" | ").toStdString();

    // The statistics of the lengths: the widths' smallest, largest and count.
    const auto [least, most] = std::minmax_element(widths.begin(), widths.end());
    EXPECT_NEAR(Statistic(statistics, L"最小値", L"長さ"), *least, kShown);
    EXPECT_NEAR(Statistic(statistics, L"最大値", L"長さ"), *most, kShown);
    EXPECT_EQ(Statistic(statistics, L"サンプル数", L"長さ"), double(widths.size()));
    Shot("03-statistics", program.Frame());
    program.Quit();
}

// The dark pixels of a picture within `reach` of a point: the pixels of the particle there.
int DarkPixels(const QImage& image, QPoint centre, int reach)
{
    int dark = 0;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            dark += image.valid(x, y) && qGray(image.pixel(x, y)) < 128;
    return dark;
}

// Drags a slider's thumb to its lowest end, as the user's mouse does.
void DragToStart(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    const QPoint thumb = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, thumb);
    QTest::mouseMove(slider, QPoint(thumb.x() / 2, thumb.y()));
    QTest::mouseMove(slider, QPoint(0, thumb.y()));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(0, thumb.y()));
}

TEST(GlE2eAuto, TheAutomaticCountFindsEachParticleWithItsArea)
{
    if (RanAsParent())
        return;
    const fs::path picture = CalibratedCopy(PicturesFolder() / "particles.png");
    // Each particle's area is the number of its pixels in the picture.
    const QImage pixels(QString::fromStdString(picture.string()));
    std::vector<int> areas;
    for (const QPoint& centre : Pictures::kDiscs)
        areas.push_back(DarkPixels(pixels, centre, Pictures::kDiscRadius + 3));
    const int total = std::accumulate(areas.begin(), areas.end(), 0);
    ASSERT_EQ(total, DarkPixels(pixels, QPoint(Pictures::kWidth / 2, Pictures::kHeight / 2), Pictures::kWidth)) << "the discs overlap";

    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(picture);
    ASSERT_TRUE(camera && camera->Calibration());
    Shot("01-particles", program.Frame());

    // The command opens the count's option dialog beside the picture.
    program.ClickRibbon(kCmdMeasureAutoCount);
    TabParent* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Shown<TabParent>()) != nullptr; }));
    auto* page = dynamic_cast<application::window::dialog::imaging::TabBinarization*>(dialog->Page(1));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible()) << "the binarisation page is not in front";
    // The user drags the upper threshold from 128 up to about 200 on the histogram: the dark
    // particles are kept, the white ground is not.
    control::custom::Histogram* histogram = page->HistogramControl();
    const int inner = histogram->width() - 20;
    const QPoint grip(inner * histogram->MaxPos() / 255 + 10, histogram->height() / 2);
    const QPoint to(200 * histogram->width() / 255, histogram->height() / 2);
    QTest::mousePress(histogram, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(histogram, (grip + to) / 2);
    QTest::mouseMove(histogram, to);
    QTest::mouseRelease(histogram, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(histogram->MinPos(), 0);
    EXPECT_NEAR(histogram->MaxPos(), 200, 2);
    Shot("02-count-dialog", dialog);

    // A rectangle drawn over the picture counts the particles in it behind a progress window.
    bool progressShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!progressShown && Shown<control::window::Wait>()) {
            progressShown = true;
            Shot("03-counting", program.Frame());
        }
    });
    watch.start(5);
    Hand hand(camera);
    const QPointF from(10, 10), till(790, 590);
    hand.Drag(from, till);
    measure::main::Document* document = program.Frame()->Documents().front();
    QAbstractItemView* list = program.Application().MeasureList()->FindList(document);
    QAbstractItemView* statistics = program.Application().StatisticsList()->FindList(document);
    const int particles = int(Pictures::kDiscs.size());
    ASSERT_TRUE(WaitFor([&] { return Result(list, "AT1", L"数") == particles && !Shown<control::window::Wait>(); }, 15000))
        << RowTexts(list).join("\n").toStdString();
    watch.stop();
    EXPECT_TRUE(progressShown) << "no progress window while counting";
    Shot("04-counted", program.Frame());

    // The rectangle in picture pixels as the mouse drew it.
    const QPointF corner = hand.Window()->WindowToPicture(QPointF(hand.At(from.x(), from.y())));
    const QPointF other = hand.Window()->WindowToPicture(QPointF(hand.At(till.x(), till.y())));
    const double rectangle = (other.x() - corner.x()) * (other.y() - corner.y());

    const double um2 = kUm * kUm;
    EXPECT_NEAR(Result(list, "AT1", L"面積"), total * um2, kShown);
    EXPECT_NEAR(Result(list, "AT1", L"面積率"), 100.0 * total / rectangle, kShown);
    // Every disc is one particle; all have the same pixels here, so the order does not matter.
    ASSERT_TRUE(std::all_of(areas.begin(), areas.end(), [&](int a) { return a == areas[0]; }));
    const double area = areas[0];
    const double radius = std::sqrt(area / M_PI);
    for (int n = 1; n <= particles; ++n) {
        const QString label = QString("AT1 - %1").arg(n);
        SCOPED_TRACE(label.toStdString());
        EXPECT_NEAR(Result(list, label, L"面積"), area * um2, kShown);
        EXPECT_NEAR(Result(list, label, L"半径"), radius * kUm, kShown);
        EXPECT_NEAR(Result(list, label, L"直径"), 2 * radius * kUm, kShown);
        EXPECT_NEAR(Result(list, label, L"面積率"), 100.0 * area / rectangle, kShown);
        // The traced outline runs along the particle's border pixels: longer than the circle
        // through their centres, shorter than the square around the disc.
        const double perimeter = Result(list, label, L"周囲");
        EXPECT_GT(perimeter, 2 * M_PI * (radius - 1) * kUm);
        EXPECT_LT(perimeter, 8 * radius * kUm);
    }
    EXPECT_TRUE(Rows(list, QString("AT1 - %1").arg(particles + 1)).empty());

    // The statistics summarise the particles' areas; the area ratio there is of the whole picture.
    EXPECT_NEAR(Statistic(statistics, L"平均", L"面積"), area * um2, kShown);
    EXPECT_NEAR(Statistic(statistics, L"合計", L"面積"), total * um2, kShown);
    EXPECT_NEAR(Statistic(statistics, L"標準偏差", L"面積"), 0.0, kShown);
    EXPECT_EQ(Statistic(statistics, L"サンプル数", L"面積"), particles);
    EXPECT_NEAR(Statistic(statistics, L"平均", L"面積率"), 100.0 * area / (Pictures::kWidth * Pictures::kHeight), kShown);
    EXPECT_NEAR(Statistic(statistics, L"平均", L"直径"), 2 * radius * kUm, kShown);
    Shot("05-lists", program.Frame());

    // The count just made is the one the dialog edits: its largest area dragged down to the
    // smallest share of the rectangle, every particle is too large and the count finds none.
    ASSERT_EQ(dialog->SelectShape().Size(), 1) << "the new count is not selected";
    DragToStart(page->MaxRatio().slider);
    EXPECT_TRUE(WaitFor([&] { return Result(list, "AT1", L"数") == 0 && !Shown<control::window::Wait>(); }, 15000))
        << RowTexts(list).join("\n").toStdString();
    EXPECT_TRUE(Rows(list, "AT1 - ").empty()) << RowTexts(list).join("\n").toStdString();
    EXPECT_NEAR(Result(list, "AT1", L"面積"), 0.0, kShown);
    Shot("06-recounted-with-a-smaller-largest-area", program.Frame());
    program.Quit();
}

// The rectangle a count measures against, in picture pixels, from its corners: it ends on the
// picture's border when it was drawn past it.
QRectF CountedRect(QPointF corner, QPointF other)
{
    const QPointF end(std::min<double>(other.x(), Pictures::kWidth), std::min<double>(other.y(), Pictures::kHeight));
    return QRectF(corner, end);
}

TEST(GlE2eAuto, AClickCountsTheWholePictureARectanglePastTheBorderWhatLiesInsideAndEscapeLeavesTheCount)
{
    if (RanAsParent())
        return;
    const fs::path picture = CalibratedCopy(PicturesFolder() / "particles.png");
    const QImage pixels(QString::fromStdString(picture.string()));
    const int area = DarkPixels(pixels, Pictures::kDiscs[0], Pictures::kDiscRadius + 3);
    const int particles = int(Pictures::kDiscs.size());
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(picture);
    ASSERT_TRUE(camera && camera->Calibration());
    program.ClickRibbon(kCmdMeasureAutoCount);
    ASSERT_TRUE(WaitFor([&] { return Shown<TabParent>() != nullptr; }));
    measure::main::Document* document = program.Frame()->Documents().front();
    QAbstractItemView* list = program.Application().MeasureList()->FindList(document);
    const auto counted = [&](const QString& label, int n) {
        return WaitFor([&] { return Result(list, label, L"数") == n && !Shown<control::window::Wait>(); }, 15000);
    };

    // A click on the ground counts the whole picture, every row and column of it.
    Hand hand(camera);
    hand.Clicks({{400, 200}});
    ASSERT_TRUE(counted("AT1", particles)) << RowTexts(list).join("\n").toStdString();
    const double whole = double(Pictures::kWidth) * Pictures::kHeight;
    EXPECT_NEAR(Result(list, "AT1", L"面積"), particles * area * kUm * kUm, kShown);
    EXPECT_NEAR(Result(list, "AT1", L"面積率"), 100.0 * particles * area / whole, kShown);
    EXPECT_NEAR(Result(list, "AT1 - 1", L"面積率"), 100.0 * area / whole, kShown);
    Shot("01-whole-picture-counted", program.Frame());

    // A second click makes no second whole-picture count.
    hand.Clicks({{300, 400}});
    QTest::qWait(300);
    EXPECT_TRUE(Rows(list, "AT2").empty()) << RowTexts(list).join("\n").toStdString();

    // A rectangle from beside one disc past the picture's right and bottom border: the one disc
    // inside is counted, against the pixels of the picture the rectangle covers.
    const QPointF from(600, 380), till(900, 700);
    const QPointF corner = hand.Window()->WindowToPicture(QPointF(hand.At(from.x(), from.y())));
    hand.Drag(from, till);
    ASSERT_TRUE(counted("AT2", 1)) << RowTexts(list).join("\n").toStdString();
    const QRectF inside = CountedRect(corner, hand.Window()->WindowToPicture(QPointF(hand.At(till.x(), till.y()))));
    EXPECT_NEAR(Result(list, "AT2 - 1", L"面積"), area * kUm * kUm, kShown);
    EXPECT_NEAR(Result(list, "AT2", L"面積率"), 100.0 * area / (inside.width() * inside.height()), kShown)
        << inside.width() << " x " << inside.height();
    EXPECT_EQ(Result(list, "AT1", L"数"), particles) << "the first count stays";
    Shot("02-rectangle-past-the-border", program.Frame());

    // Escape where the user typed in the dialog leaves the count: the dialog goes, and a
    // rectangle drawn then counts nothing. The command brings the dialog back.
    auto* page = dynamic_cast<application::window::dialog::imaging::TabBinarization*>(Shown<TabParent>()->Page(1));
    ASSERT_NE(page, nullptr);
    QTest::keyClick(page->MinArea().edit, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !Shown<TabParent>() && !program.Frame()->CurrentDialog(); })) << "the dialog stayed";
    hand.Drag({20, 20}, {300, 300});
    QTest::qWait(300);
    EXPECT_TRUE(Rows(list, "AT3").empty()) << RowTexts(list).join("\n").toStdString();
    program.ClickRibbon(kCmdMeasureAutoCount);
    EXPECT_TRUE(WaitFor([&] { return Shown<TabParent>() != nullptr; })) << "the command brought no dialog";
    Shot("03-dialog-back", program.Frame());

    // Closing the picture takes the count's dialog with it.
    ModalAnswers answers;
    answers.Press(QMessageBox::No);
    program.Frame()->MdiArea()->subWindowList().front()->close();
    EXPECT_TRUE(WaitFor([&] { return program.DocumentCount() == 0 && !Shown<TabParent>(); }));
    Shot("04-closed", program.Frame());
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
