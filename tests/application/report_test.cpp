// The spreadsheet report: the fit of the picture, the template listing, the rows of the image
// information, and whole reports written from the shipped template and read back from the zip
// (cells, their types and formats, borders, the picture and its anchor), also by LibreOffice
// when it is installed.

#include <filesystem>
#include <fstream>

#include <QImage>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>

#include <gtest/gtest.h>

#include "application/report/Excel.h"
#include "application/report/excel/Workbook.h"
#include "application/window/dialog/etc/ExportExcel.h"
#include "tests/application/report_package.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeImageInfoController.h"
#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

using application::report::Excel;
using application::report::excel::Range;
using application::report::excel::Workbook;

constexpr int64_t kEmu = 9525;

TEST(ReportFit, KeepsTheProportionsInsideTheFrame)
{
    struct Case {
        double pw, ph, fw, fh, w, h;
    } cases[] = {
        {200, 100, 100, 100, 100, 50},   // relatively wider: the frame's width
        {100, 200, 100, 100, 50, 100},   // relatively higher: the frame's height
        {400, 300, 480, 360, 480, 360},  // the same proportions fill the frame
        {640, 480, 300, 100, 133.33333333333334, 100},
        {0, 100, 100, 100, 0, 0},  // nothing to fit
    };
    for (const Case& c : cases) {
        auto [w, h] = Excel::Fit(c.pw, c.ph, c.fw, c.fh);
        EXPECT_DOUBLE_EQ(c.w, w) << c.pw << "x" << c.ph << " into " << c.fw << "x" << c.fh;
        EXPECT_DOUBLE_EQ(c.h, h) << c.pw << "x" << c.ph << " into " << c.fw << "x" << c.fh;
    }
}

TEST(ReportInfoRows, CameraSettingsTakeOneRowPerLine)
{
    std::vector<Excel::InfoItem> items = {
        {L"ファイル名", L"sample.jpg", false},
        {L"カメラ映像設定内容", L"Gain:3\nShutter:1/60\nno value\na:b:c\n", true},
        {L"レンズ", L"L1 A1 x100", false},
    };
    std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"ファイル名", L"sample.jpg"}, {L"Gain", L"3"}, {L"Shutter", L"1/60"}, {L"", L""}, {L"", L""},
        {L"レンズ", L"L1 A1 x100"},
    };
    EXPECT_EQ(expected, Excel::InfoRows(items));
}

TEST(ReportTemplates, ListsTheTemplatesOfAnyCaseSortedWithoutCase)
{
    char pattern[] = "/tmp/zel-templates-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    fs::path folder = pattern;
    for (const char* name : {"b.xltx", "A.XLTX", "c.xlsx", ".hidden.xltx", "d.xlt"})
        WriteFile(folder / name, "x");
    fs::create_directories(folder / "folder.xltx");
    QStringList expected = {QString::fromStdString((folder / "A.XLTX").string()),
                            QString::fromStdString((folder / "b.xltx").string())};
    EXPECT_EQ(expected, application::window::dialog::etc::ExportExcel::Templates(QString::fromStdString(folder.string())));
    fs::remove_all(folder);
}

// The shipped template, two lists and a 2:1 picture in a folder of the test's own.
class ReportWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakes::TestApplication();
        char pattern[] = "/tmp/zel-report-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mRoot = pattern;
        mTemplate = mRoot / "report.xltx";
        fs::copy_file(SourceRoot() / "program" / "data" / "template" / "report.xltx", mTemplate);
        mOutput = mRoot / "out.xlsx";

        // Three columns, the second empty everywhere; numbers with their decimals and a text.
        mMeasure.setHorizontalHeaderLabels({"ラベル名", "項目", "結果"});
        const char* rows[][3] = {{"L1", "", "12.340"}, {"L2", "", "-3"}, {"C1", "", "n/a"}};
        for (auto& row : rows) {
            QList<QStandardItem*> items;
            for (const char* text : row)
                items << new QStandardItem(QString::fromUtf8(text));
            mMeasure.appendRow(items);
        }
        mMeasureView.setModel(&mMeasure);
        mStatistics.setHorizontalHeaderLabels({"", "長さ(μm)"});
        mStatisticsView.setModel(&mStatistics);

        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(qRgb(200, 30, 30));
        mPicture = tools::direct2d::wic::FromImage(image);
    }

    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(mRoot, error);
    }

    bool Create(Excel& excel)
    {
        return excel.Create(mPicture, Wide(mTemplate.string()).Safe(), Wide(mOutput.string()).Safe());
    }

    std::map<std::string, std::string> Written() { return ZipEntries(ReadFile(mOutput)); }

    // The format record of a cell format index in the written styles.
    static pugi::xml_node Xf(const Part& styles, int index)
    {
        int i = 0;
        for (pugi::xml_node xf : styles.Root().child("cellXfs").children("xf"))
            if (i++ == index)
                return xf;
        return {};
    }

    static std::string FormatCode(const Part& styles, int xfIndex)
    {
        int id = Xf(styles, xfIndex).attribute("numFmtId").as_int();
        if (id == 1)
            return "0";
        if (id == 2)
            return "0.00";
        return styles.Root().child("numFmts").find_child_by_attribute("numFmt", "numFmtId", std::to_string(id).c_str())
            .attribute("formatCode").value();
    }

    static bool Bordered(const Part& styles, int xfIndex)
    {
        int id = Xf(styles, xfIndex).attribute("borderId").as_int();
        int i = 0;
        for (pugi::xml_node border : styles.Root().child("borders").children("border"))
            if (i++ == id)
                return std::string(border.child("left").attribute("style").value()) == "thin" &&
                       std::string(border.child("bottom").attribute("style").value()) == "thin";
        return false;
    }

    // Widgets need the application, made before the members below.
    struct ApplicationFirst {
        ApplicationFirst() { fakes::TestApplication(); }
    } mApplicationFirst;
    fs::path mRoot, mTemplate, mOutput;
    QStandardItemModel mMeasure, mStatistics;
    QTableView mMeasureView, mStatisticsView;
    tools::direct2d::wic mPicture;
};

TEST_F(ReportWorld, ListsAreWrittenAsCellsOfTheirKindWithBorders)
{
    Excel excel(&mMeasureView, &mStatisticsView);
    ASSERT_TRUE(Create(excel));
    EXPECT_TRUE(excel.Missing().empty());
    auto entries = Written();
    Part sheet(entries, "xl/worksheets/sheet1.xml"), styles(entries, "xl/styles.xml");
    ASSERT_TRUE(sheet.ok && styles.ok);

    // The empty second column is skipped: the third sits beside the first, from the marker on.
    struct Expect {
        const char* address;
        const char* type;
        const char* value;
        const char* format;  // null for text
    } cells[] = {
        {"B25", "inlineStr", "ラベル名", nullptr}, {"C25", "inlineStr", "結果", nullptr},
        {"B26", "inlineStr", "L1", nullptr},       {"C26", "", "12.340", "0.000"},
        {"B27", "inlineStr", "L2", nullptr},       {"C27", "", "-3", "0"},
        {"B28", "inlineStr", "C1", nullptr},       {"C28", "inlineStr", "n/a", nullptr},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.address);
        CellRead cell = ReadCell(sheet, e.address);
        ASSERT_TRUE(cell.exists);
        EXPECT_EQ(e.type, cell.type);
        EXPECT_EQ(e.value, cell.value);
        if (e.format) {
            EXPECT_EQ(e.format, FormatCode(styles, cell.style));
        }
        EXPECT_TRUE(Bordered(styles, cell.style));
    }
    EXPECT_FALSE(ReadCell(sheet, "D25").exists) << "nothing beyond the used columns";

    // The cells below the measure block moved down by its three rows; the empty statistics
    // list only cleared its marker and drew no border.
    Workbook back;
    ASSERT_TRUE(back.Open(ReadFile(mOutput)));
    EXPECT_EQ(L"Statistics", back.Text(30, 2));
    EXPECT_TRUE(back.Find(L"statics_list").IsEmpty());
    EXPECT_FALSE(ReadCell(sheet, "B31").exists);
    EXPECT_TRUE(back.Find(L"measure_list").IsEmpty());
    // The image information was not asked for (no view): its marker stays for the user to see.
    EXPECT_FALSE(back.Find(L"image_info").IsEmpty());

    // A workbook, not a template.
    EXPECT_NE(std::string::npos, entries["[Content_Types].xml"].find("spreadsheetml.sheet.main+xml"));
    EXPECT_EQ(std::string::npos, entries["[Content_Types].xml"].find("template.main+xml"));
}

// The width the sheet gives a column in characters (the sheet's default when it gives none).
double ColumnWidth(const Part& sheet, int column)
{
    for (pugi::xml_node col : sheet.Root().child("cols").children("col"))
        if (col.attribute("min").as_int() <= column && column <= col.attribute("max").as_int())
            return col.attribute("width").as_double();
    return 8.43;
}

// Characters, a full-width one counted twice.
double Characters(const std::wstring& text)
{
    double n = 0;
    for (wchar_t c : text)
        n += c >= 0x2E80 ? 2 : 1;
    return n;
}

TEST_F(ReportWorld, EveryColumnIsAsWideAsTheTextsWrittenIntoIt)
{
    // Headers longer than the template's columns, in both scripts, and one shorter; a value
    // longer than its header.
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"No", "周囲長（平均値）の測定結果", "Perimeter length", "Area"});
    model.appendRow({new QStandardItem("1"), new QStandardItem("12.5"), new QStandardItem("3.25"),
                     new QStandardItem("123456789.123456")});
    QTableView view;
    view.setModel(&model);
    Excel excel(&view, nullptr);
    ASSERT_TRUE(Create(excel));
    auto entries = Written();
    Part sheet(entries, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.ok);
    const std::wstring texts[] = {L"No", L"周囲長（平均値）の測定結果", L"Perimeter length", L"123456789.123456"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int column = 2 + i;  // from the marker's column B
        EXPECT_GE(ColumnWidth(sheet, column), Characters(texts[i]) + 1.0);
    }
    // A column the report did not need keeps the template's width, and the template's
    // narrow first column stays narrow.
    EXPECT_DOUBLE_EQ(14.0, ColumnWidth(sheet, 9));
    EXPECT_DOUBLE_EQ(3.0, ColumnWidth(sheet, 1));
    EXPECT_DOUBLE_EQ(22.0, ColumnWidth(sheet, 2));
}

TEST_F(ReportWorld, ThePictureTakesThePlaceholdersCornerFittedToItsSize)
{
    Excel excel(&mMeasureView, nullptr);
    ASSERT_TRUE(Create(excel));
    auto entries = Written();
    Part drawing(entries, "xl/drawings/drawing1.xml"), rels(entries, "xl/drawings/_rels/drawing1.xml.rels");
    ASSERT_TRUE(drawing.ok && rels.ok);
    pugi::xml_node anchor = drawing.Root().first_child();
    EXPECT_STREQ("xdr:oneCellAnchor", anchor.name());
    EXPECT_EQ(1, anchor.child("xdr:from").child("xdr:col").text().as_int());
    EXPECT_EQ(3, anchor.child("xdr:from").child("xdr:row").text().as_int());
    // 2:1 into the 480 x 360 placeholder: 480 wide, 240 high.
    EXPECT_EQ(480 * kEmu, anchor.child("xdr:ext").attribute("cx").as_llong());
    EXPECT_EQ(240 * kEmu, anchor.child("xdr:ext").attribute("cy").as_llong());
    pugi::xml_node pic = anchor.child("xdr:pic");
    EXPECT_FALSE(pic.child("xdr:nvPicPr").child("xdr:cNvPr").attribute("descr")) << "the placeholder is gone";
    std::string id = pic.child("xdr:blipFill").child("a:blip").attribute("r:embed").value();
    std::string target = rels.Root().find_child_by_attribute("Relationship", "Id", id.c_str()).attribute("Target").value();
    ASSERT_EQ("../media/report1.png", target);
    QImage inserted = QImage::fromData(QByteArray::fromStdString(entries["xl/media/report1.png"]), "PNG");
    EXPECT_EQ(QSize(200, 100), inserted.size());
    EXPECT_EQ(qRgb(200, 30, 30), inserted.pixel(10, 10));
}

TEST_F(ReportWorld, TheImageInformationFollowsItsShowFlags)
{
    fakes::FakeImageInfoShape shape;
    shape.Option().FileName(L"sample.jpg");
    fakes::FakeImageInfoController controller;
    controller.mImageInfo = &shape;
    fakes::FakeCameraView view;
    view.mController = &controller;
    auto* application = new fakes::FakeApplication();
    application->mActiveCameraView = &view;

    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        shape.mFlags[IImageInfoOption::eFileName] = shown;
        Excel excel(&mMeasureView, &mStatisticsView);
        ASSERT_TRUE(Create(excel));
        EXPECT_TRUE(excel.Missing().empty());
        Workbook back;
        ASSERT_TRUE(back.Open(ReadFile(mOutput)));
        EXPECT_TRUE(back.Find(L"image_info").IsEmpty());
        Range title = back.Find(L"ファイル名");
        EXPECT_EQ(shown, !title.IsEmpty());
        if (shown) {
            EXPECT_EQ(L"sample.jpg", back.Text(title.Row(), title.Column() + 1));
        }
    }
    application->Terminate();
}

TEST_F(ReportWorld, MissingMarkersAreNamedAndTheRestIsWritten)
{
    // A template without the statistics marker, made from the shipped one.
    Workbook edited;
    ASSERT_TRUE(edited.Open(ReadFile(mTemplate)));
    edited.Clear(edited.Find(L"statics_list"));
    std::string bytes;
    ASSERT_TRUE(edited.Save(bytes));
    WriteFile(mTemplate, bytes);

    Excel excel(&mMeasureView, &mStatisticsView);
    ASSERT_TRUE(Create(excel));
    EXPECT_EQ(std::vector<std::wstring>{L"statics_list"}, excel.Missing());
    Workbook back;
    ASSERT_TRUE(back.Open(ReadFile(mOutput)));
    EXPECT_EQ(L"12.340", back.Text(26, 3));
}

TEST_F(ReportWorld, AFailedReportLeavesTheFileUnderItsNameAsItWas)
{
    WriteFile(mOutput, "the user's older report");
    WriteFile(mTemplate, "PK\x03\x04 not a whole zip");
    Excel excel(&mMeasureView, &mStatisticsView);
    EXPECT_FALSE(Create(excel));
    EXPECT_STREQ(L"Excelレポートのテンプレートを読み込めません", excel.Error());
    EXPECT_EQ("the user's older report", ReadFile(mOutput));

    // A name that cannot be written over (a folder): nothing half written stays beside it.
    fs::copy_file(SourceRoot() / "program" / "data" / "template" / "report.xltx", mTemplate,
                  fs::copy_options::overwrite_existing);
    fs::remove(mOutput);
    fs::create_directories(mOutput / "inside");
    EXPECT_FALSE(Create(excel));
    EXPECT_STREQ(L"Excelレポートを保存できません", excel.Error());
    EXPECT_TRUE(fs::is_directory(mOutput / "inside"));
    int files = 0;
    for (auto& entry : fs::directory_iterator(mRoot))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files) << "only the template";
}

// Converts a file with LibreOffice into `folder` by a filter; false when that fails. The
// profile is the test's own, so that runs side by side do not share one.
bool Convert(const QString& soffice, const fs::path& file, const QString& filter, const fs::path& folder)
{
    QProcess process;
    process.setProgram(soffice);
    process.setArguments({QStringLiteral("-env:UserInstallation=file://%1/profile").arg(QString::fromStdString(folder.string())),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"),
                          QString::fromStdString(folder.string()), QString::fromStdString(file.string())});
    process.start();
    return process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::vector<std::string> CsvLines(const fs::path& file)
{
    std::vector<std::string> lines = Lines(ReadFile(file));
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

const QString kCsvUtf8 = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");

// The written workbook as a spreadsheet program reads it.
TEST_F(ReportWorld, LibreOfficeReadsTheCellsBack)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Excel excel(&mMeasureView, &mStatisticsView);
    ASSERT_TRUE(Create(excel));
    ASSERT_TRUE(Convert(soffice, mOutput, kCsvUtf8, mRoot));
    std::vector<std::string> lines = CsvLines(mRoot / "out.csv");
    ASSERT_GE(lines.size(), 30u);
    EXPECT_EQ(",ラベル名,結果", lines[24]);
    EXPECT_EQ(",L1,12.340", lines[25]);
    EXPECT_EQ(",L2,-3", lines[26]);
    EXPECT_EQ(",C1,n/a", lines[27]);
    EXPECT_EQ(",Statistics,", lines[29]);
}

// A template as a spreadsheet program saves it (a two-cell anchor for the picture, its own
// styles and strings) serves as well as the generated one.
TEST_F(ReportWorld, ATemplateSavedByLibreOfficeServesToo)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path copy = mRoot / "saved" / "resaved.xlsx";
    fs::create_directories(copy.parent_path());
    fs::copy_file(mTemplate, copy);
    const fs::path saved = mRoot / "saved" / "out";
    ASSERT_TRUE(Convert(soffice, copy, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), saved));
    fs::rename(saved / "resaved.xlsx", mTemplate);
    ASSERT_NE(std::string::npos, ZipEntries(ReadFile(mTemplate))["xl/drawings/drawing1.xml"].find("twoCellAnchor"));

    Excel excel(&mMeasureView, &mStatisticsView);
    ASSERT_TRUE(Create(excel));
    EXPECT_TRUE(excel.Missing().empty());
    auto entries = Written();
    Part drawing(entries, "xl/drawings/drawing1.xml");
    pugi::xml_node anchor = drawing.Root().first_child();
    EXPECT_STREQ("xdr:oneCellAnchor", anchor.name());
    EXPECT_FALSE(anchor.child("xdr:to"));
    EXPECT_EQ(anchor.child("xdr:ext").attribute("cx").as_llong(), 2 * anchor.child("xdr:ext").attribute("cy").as_llong());

    ASSERT_TRUE(Convert(soffice, mOutput, kCsvUtf8, mRoot));
    std::vector<std::string> lines = CsvLines(mRoot / "out.csv");
    ASSERT_GE(lines.size(), 26u);
    EXPECT_EQ(",L1,12.340", lines[25]);
}

}  // namespace
}  // namespace zel::test
