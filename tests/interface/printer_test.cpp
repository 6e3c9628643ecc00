#include "interface/IPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/fakes/TestApplication.h"

namespace {

// Opens the protected geometry for the table below.
class PrinterProbe : public zel::IPrinter {
public:
    using IPrinter::_Page;
    using IPrinter::_Placement;
    using IPrinter::_Scaling;
};

struct ScalingCase {
    QSize page;
    QSize image;
    QRect printed;
};

// Every picture is printed whole: scaled by the smaller ratio, enlarged or reduced, centred.
const ScalingCase kScaling[] = {
    {{4000, 3000}, {1000, 500}, {0, 500, 4000, 2000}},    // enlarged 4x
    {{4000, 3000}, {8000, 2000}, {0, 1000, 4000, 1000}},  // reduced to fit the width
    {{4000, 4000}, {8000, 6000}, {0, 500, 4000, 3000}},   // larger both ways: fits the width
    {{4000, 4000}, {6000, 8000}, {500, 0, 3000, 4000}},   // larger both ways: fits the height
    {{4000, 3000}, {4000, 3000}, {0, 0, 4000, 3000}},     // exact fit
    {{3000, 4000}, {1000, 1000}, {0, 500, 3000, 3000}},   // square on portrait
    {{1000, 1000}, {3000, 1000}, {0, 333, 1000, 333}},    // wider only: fits the width, truncated
    // A camera's 5472 x 3648 on the printable area of A4 portrait at 300 dpi (42 px
    // margins): reduced to 0.4379, not enlarged to 0.9386 and placed at x = -1370.
    {{2396, 3424}, {5472, 3648}, {0, 913, 2396, 1597}},
};

TEST(PrinterScaling, TableOfPagesAndPictures)
{
    for (const ScalingCase& c : kScaling) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height() << " on "
                                        << c.page.width() << "x" << c.page.height());
        EXPECT_EQ(PrinterProbe::_Scaling(c.page.width(), c.page.height(), c.image.width(),
                                         c.image.height()),
                  c.printed.size());
        EXPECT_EQ(PrinterProbe::_Placement(c.page, c.image), c.printed);
    }
}

// On the printable area of A4 at 300 dpi, either way up, every picture lies whole inside the
// page, fills it in one direction, is centred in the other and keeps its aspect.
TEST(GuiPrinterPlacement, EveryPictureLiesWholeOnThePageEitherWayUp)
{
    zel::fakes::TestApplication();
    const QSize pictures[] = {{5472, 3648}, {3648, 5472}, {8000, 6000}, {12000, 2000},
                              {2000, 12000}, {100, 50},  {2480, 3508}, {1, 1}};
    for (QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        QPrinter device;
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setResolution(300);
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(orientation);
        device.setPageMargins(QMarginsF(3.6, 3.6, 3.6, 3.6), QPageLayout::Millimeter);
        const QSize page = PrinterProbe::_Page(&device);
        const bool portrait = orientation == QPageLayout::Portrait;
        ASSERT_NEAR(page.width(), portrait ? 2395 : 3422, 3);
        ASSERT_NEAR(page.height(), portrait ? 3422 : 2395, 3);
        for (const QSize& picture : pictures) {
            SCOPED_TRACE(testing::Message() << picture.width() << "x" << picture.height()
                                            << (portrait ? " portrait" : " landscape"));
            const QRect printed = PrinterProbe::_Placement(page, picture);
            EXPECT_TRUE(QRect(QPoint(0, 0), page).contains(printed)) << printed.x() << "," << printed.y();
            const bool fillsWidth = page.width() - printed.width() <= 1;
            const bool fillsHeight = page.height() - printed.height() <= 1;
            EXPECT_TRUE(fillsWidth || fillsHeight);
            EXPECT_LE(std::abs(printed.left() - (page.width() - 1 - printed.right())), 1);
            EXPECT_LE(std::abs(printed.top() - (page.height() - 1 - printed.bottom())), 1);
            // Aspect kept to the pixel that truncation takes off.
            const double across = double(picture.width()) * printed.height() / picture.height();
            const double down = double(picture.height()) * printed.width() / picture.width();
            EXPECT_TRUE(std::abs(across - printed.width()) <= 1.0 || std::abs(down - printed.height()) <= 1.0);
        }
    }
}

TEST(PrinterScaling, EmptyImageGivesNothing)
{
    EXPECT_EQ(PrinterProbe::_Scaling(4000, 3000, 0, 500), QSize(0, 0));
}

// A picture with a red left half and a blue right half, saved as PNG.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int w, int h, QColor left,
                     QColor right)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixelColor(x, y, x < w / 2 ? left : right);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

bool Near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PrinterExec, DrawsCentredOnAPlainDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    zel::IPrinter printer;
    printer.Initialize(WritePicture(dir, "a.png", 100, 50, Qt::red, Qt::blue).toStdWString().c_str());
    ASSERT_FALSE(printer.IsEmpty());

    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        printer.Exec(&painter);
    }
    // Printed 400 x 200 at (0, 50).
    EXPECT_EQ(page.pixelColor(200, 20), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(200, 280), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(10, 60), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(390, 240), QColor(Qt::blue));
}

TEST(PrinterExec, NothingWithoutPictureAndAfterTerminate)
{
    QTemporaryDir dir;
    zel::IPrinter printer;
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QImage blank = page;
    {
        QPainter painter(&page);
        printer.Exec(&painter);  // never initialised
        printer.Initialize(dir.filePath("missing.png").toStdWString().c_str());
        EXPECT_TRUE(printer.IsEmpty());
        printer.Exec(&painter);  // failed load
        printer.Initialize(WritePicture(dir, "a.png", 4, 3, Qt::red, Qt::red).toStdWString().c_str());
        printer.Terminate();
        printer.Exec(&painter);  // terminated
        printer.Exec(nullptr);
    }
    EXPECT_EQ(page, blank);
}

TEST(PrinterExec, SecondInitializeReplacesThePicture)
{
    QTemporaryDir dir;
    zel::IPrinter printer;
    printer.Initialize(WritePicture(dir, "a.png", 4, 3, Qt::red, Qt::red).toStdWString().c_str());
    printer.Terminate();
    printer.Initialize(WritePicture(dir, "b.png", 4, 3, Qt::green, Qt::green).toStdWString().c_str());
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        printer.Exec(&painter);
    }
    EXPECT_EQ(page.pixelColor(20, 15), QColor(Qt::green));
}

TEST(PrinterExec, CopySharesThePicture)
{
    QTemporaryDir dir;
    zel::IPrinter printer;
    printer.Initialize(WritePicture(dir, "a.png", 4, 3, Qt::red, Qt::red).toStdWString().c_str());
    zel::IPrinter copy(printer);
    printer.Terminate();
    EXPECT_TRUE(printer.IsEmpty());
    EXPECT_FALSE(copy.IsEmpty());
}

// Exec draws the picture whole: its coloured side bands reach the page, white above and below.
TEST(PrinterExec, ALargePictureIsDrawnWholeOnItsPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(5472, 3648, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        QPainter bands(&picture);
        bands.fillRect(0, 0, 400, 3648, Qt::green);
        bands.fillRect(5072, 0, 400, 3648, Qt::blue);
    }
    // Written plainly: compressing 20 megapixels would take most of the test's time.
    const QString path = dir.filePath("camera.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));
    zel::IPrinter printer;
    printer.Initialize(path.toStdWString().c_str());
    ASSERT_FALSE(printer.IsEmpty());

    QImage page(2396, 3424, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        printer.Exec(&painter);
    }
    // Printed 2396 x 1597 at (0, 913).
    const int mid = 913 + 1597 / 2;
    EXPECT_TRUE(Near(page.pixelColor(5, mid), Qt::green));
    EXPECT_TRUE(Near(page.pixelColor(1198, mid), Qt::red));
    EXPECT_TRUE(Near(page.pixelColor(2390, mid), Qt::blue));
    EXPECT_EQ(page.pixelColor(1198, 900), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(1198, 913 + 1597 + 5), QColor(Qt::white));
}

// The page is the printable area, whatever the margins are: with a far margin wider than
// the near one, the paper less twice the near one would reach where nothing is printed.
TEST(GuiPrinter, PageIsThePrintableArea)
{
    zel::fakes::TestApplication();
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(10, 20, 40, 5), QPageLayout::Millimeter);
    const QRectF page = device.pageRect(QPrinter::DevicePixel);
    const QSize expected(int(page.width()), int(page.height()));
    EXPECT_EQ(PrinterProbe::_Page(&device), expected);
    // 1200 dpi: 210 mm - 10 mm - 40 mm across, 297 mm - 20 mm - 5 mm down.
    // (Qt keeps margins in points, so allow a fraction of a millimetre.)
    EXPECT_NEAR(expected.width(), 160.0 / 25.4 * 1200, 20);
    EXPECT_NEAR(expected.height(), 272.0 / 25.4 * 1200, 20);

    QImage plain(300, 200, QImage::Format_RGB32);
    EXPECT_EQ(PrinterProbe::_Page(&plain), QSize(300, 200));
    EXPECT_EQ(PrinterProbe::_Page(nullptr), QSize(0, 0));
}

// One page printed to a PDF file with no printer installed, rendered back with pdftoppm.
TEST(GuiPrinter, PrintsOnePageToPdf)
{
    zel::fakes::TestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");

    zel::IPrinter printer;
    // Landscape picture on a portrait page: fits the width, centred vertically.
    printer.Initialize(WritePicture(dir, "a.png", 300, 150, Qt::red, Qt::blue).toStdWString().c_str());
    {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(pdf);
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(QPageLayout::Portrait);
        device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&device));
        printer.Exec(&painter);
        ASSERT_TRUE(painter.end());
    }

    QProcess render;
    render.start("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());

    // A4 at 20 dpi is about 165 x 234. Printable width 190 mm of 210: the picture spans
    // from 10 mm to 200 mm across, and 95 mm high around the middle.
    const int w = page.width();
    const int h = page.height();
    EXPECT_NEAR(w, 165, 2);
    EXPECT_NEAR(h, 234, 2);
    const int mid = h / 2;
    EXPECT_TRUE(Near(page.pixelColor(w / 4, mid), Qt::red));
    EXPECT_TRUE(Near(page.pixelColor(3 * w / 4, mid), Qt::blue));
    // Above and below the picture, and in the side margins, the paper stays white.
    EXPECT_TRUE(Near(page.pixelColor(w / 2, h / 8), Qt::white));
    EXPECT_TRUE(Near(page.pixelColor(w / 2, 7 * h / 8), Qt::white));
    EXPECT_TRUE(Near(page.pixelColor(2, mid), Qt::white));
    EXPECT_TRUE(Near(page.pixelColor(w - 3, mid), Qt::white));
    // The picture's top edge: 117 mm - 47.5 mm from the top, about 55 px; check a band.
    EXPECT_TRUE(Near(page.pixelColor(w / 4, mid - 30), Qt::red));
    EXPECT_TRUE(Near(page.pixelColor(w / 4, mid - 45), Qt::white));
}

}  // namespace
