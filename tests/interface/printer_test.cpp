#include "interface/IPrinter.h"

#include <gtest/gtest.h>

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

// Fits one direction or both: a picture that fits in at least one direction is scaled to fit
// wholly; a picture larger in both directions fills one and is cut in the other.
const ScalingCase kScaling[] = {
    {{4000, 3000}, {1000, 500}, {0, 500, 4000, 2000}},    // enlarged 4x
    {{4000, 3000}, {8000, 2000}, {0, 1000, 4000, 1000}},  // reduced to fit the width
    {{4000, 4000}, {8000, 6000}, {-666, 0, 5333, 4000}},  // cut left and right
    {{4000, 3000}, {4000, 3000}, {0, 0, 4000, 3000}},     // exact fit
    {{3000, 4000}, {1000, 1000}, {0, 500, 3000, 3000}},   // square on portrait
    {{1000, 1000}, {3000, 1000}, {0, 333, 1000, 333}},    // wider only: fits the width, truncated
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

// The page is the paper less twice the printable offset of the top-left corner, whatever
// the far margins are.
TEST(GuiPrinter, PageIsPaperLessTwiceTheOffset)
{
    zel::fakes::TestApplication();
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(10, 20, 40, 5), QPageLayout::Millimeter);
    const QRectF paper = device.paperRect(QPrinter::DevicePixel);
    const QRectF page = device.pageRect(QPrinter::DevicePixel);
    const QSize expected(qRound(paper.width() - 2 * (page.left() - paper.left())),
                         qRound(paper.height() - 2 * (page.top() - paper.top())));
    EXPECT_EQ(PrinterProbe::_Page(&device), expected);
    // 1200 dpi: 210 mm - 2 x 10 mm across, 297 mm - 2 x 20 mm down.
    // (Qt keeps margins in points, so allow a fraction of a millimetre.)
    EXPECT_NEAR(expected.width(), 190.0 / 25.4 * 1200, 20);
    EXPECT_NEAR(expected.height(), 257.0 / 25.4 * 1200, 20);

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
