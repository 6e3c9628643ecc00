// A user's sessions with the program, end to end: the program's own application object on a
// fresh home, driven through its windows with mouse and key events on the X server.

#include "control/custom/CommandIds.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e::gl_session_test {
namespace {

using namespace zel::control::command;

// ---- first start, opening pictures

TEST(GlE2eSession, FirstStartProvisionsTheDocumentFolderAndPicturesOpenFromTheListAndByADrop)
{
    if (RanAsParent())
        return;
    const fs::path pictures = PicturesFolder();
    Program program;
    ASSERT_TRUE(program.Started());
    Shot("01-first-start", program.Frame());

    // The first start made the document folder with the program's files.
    for (const char* name : {"local.xml", "application.log", "tonecurve.csv"})
        EXPECT_TRUE(fs::is_regular_file(program.Vistrel() / name)) << name;
    EXPECT_TRUE(fs::is_directory(program.Vistrel() / "temp" / "thumbnail"));
    EXPECT_EQ(program.DocumentCount(), 0u);

    // The folder tree browses to the pictures; the list shows the pictures only.
    program.Browse(pictures);
    ASSERT_TRUE(WaitFor([&] { return program.Row("stripes.png") >= 0; }));
    EXPECT_GE(program.Row("calibrated.jpg"), 0);
    EXPECT_EQ(program.Row("notes.txt"), -1);
    Shot("02-file-list", program.Frame());

    // A double-click on a picture opens it in a tab of its own.
    program.DoubleClickRow(program.Row("calibrated.jpg"));
    ASSERT_TRUE(WaitFor([&] { return program.DocumentCount() == 1; })) << "the double-click opened nothing";
    EXPECT_EQ(program.Tabs(), QStringList{"calibrated.jpg"});
    EXPECT_TRUE(program.Frame()->windowTitle().startsWith("calibrated.jpg - ")) << program.Frame()->windowTitle().toStdString();
    Shot("03-opened-from-list", program.Frame());

    // Pictures dropped on the document area open; a file that is no picture is refused.
    const QPoint middle = program.Frame()->MdiArea()->geometry().center();
    EXPECT_TRUE(program.Drop({QString::fromStdString((pictures / "particles.png").string())}, middle))
        << program.mDropTarget.toStdString();
    ASSERT_TRUE(WaitFor([&] { return program.DocumentCount() == 2; })) << "the drop opened nothing";
    EXPECT_EQ(program.Tabs(), (QStringList{"calibrated.jpg", "particles.png"}));
    program.Drop({QString::fromStdString((pictures / "notes.txt").string())}, middle);
    EXPECT_EQ(program.DocumentCount(), 2u);
    EXPECT_EQ(program.Application().mMessages, std::vector<std::wstring>{L"画像ファイルではありません"});
    Shot("04-opened-by-drop", program.Frame());

    // A drop on the ribbon opens nothing.
    const QPoint ribbon = program.Frame()->Ribbon()->mapTo(program.Frame(), program.Frame()->Ribbon()->rect().center());
    EXPECT_FALSE(program.Drop({QString::fromStdString((pictures / "stripes.png").string())}, ribbon));
    EXPECT_EQ(program.DocumentCount(), 2u);
    program.Quit();
}

// The child of a tree item with the text; null when there is none.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// The button of a dialog's button row that rejects it (Cancel).
QAbstractButton* RejectButton(QWidget* dialog)
{
    for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::RejectRole)
                return button;
    return nullptr;
}

// A click on an item of a tree, where the user sees it.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

// ---- the microscope

TEST(GlE2eSession, TheMicroscopeIsBrowsedAPictureOpensFromPublicAndABackupCopiesIt)
{
    if (RanAsParent())
        return;
    const fs::path home = qgetenv("HOME").toStdString();
    const std::string picture = ReadFile(home / "pictures" / "calibrated.jpg");
    fakes::ScriptedMicroscope microscope;
    microscope.AddFile(L"Public/remote.jpg", picture);
    microscope.AddFile(L"Public/sub/deep.png", ReadFile(home / "pictures" / "stripes.png"));
    ASSERT_TRUE(microscope.Start());

    Program program;
    ASSERT_TRUE(program.Started());
    // The microscope's port is a setting of local.xml.
    ASSERT_TRUE(IEnvironment::Instance()->SetLocalXmlInt(L"LOCAL/SERVER/PORT", microscope.Port()));

    // Connect: the folder tree shows the microscope's tab with its public area.
    program.ClickRibbon(kCmdConnect);
    control::custom::FolderTree* tree = program.DeviceTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tree->MicroscopeRoot() && tree->isVisible(); })) << "no microscope in the tree";
    QTreeWidgetItem* area = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (area = Child(tree->MicroscopeRoot(), "Public")) != nullptr; }));
    EXPECT_EQ(Child(tree->MicroscopeRoot(), "Private"), nullptr) << "the private area needs the user's access";
    Shot("01-connected", program.Frame());

    // Browse "Public": the list shows its folder and its picture.
    ClickItem(tree, area);
    control::custom::FileList* list = program.DeviceList();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->Count() == 2; })) << list->Count();
    int row = -1;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Text(i, 0) == "remote.jpg")
            row = i;
    ASSERT_GE(row, 0);
    Shot("02-public", program.Frame());

    // A double-click fetches the picture and opens it.
    QTreeView* report = list->ReportView();
    const QPoint at = report->visualRect(report->model()->index(row, 0)).center();
    QTest::mouseClick(report->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(report->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(WaitFor([&] { return program.DocumentCount() == 1; })) << "the microscope's picture did not open";
    EXPECT_EQ(program.Tabs(), QStringList{"remote.jpg"});
    const auto commands = microscope.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), L"GET,Public/remote.jpg"), commands.end());
    Shot("03-opened-from-public", program.Frame());

    // The backup: the public area into a local folder, with the question and the result.
    const fs::path target = home / "backup";
    fs::create_directories(target);
    ModalAnswers answers;
    bool chosen = false;
    answers.Then([&](QWidget* top) {
        auto* dialog = qobject_cast<application::window::dialog::etc::Backup*>(top);
        if (!dialog || !dialog->DeviceTree()->MicroscopeRoot())
            return false;
        if (!chosen) {
            dialog->LocalTree()->SetPath(Wide(target.string()).Safe());
            ClickItem(dialog->DeviceTree(), Child(dialog->DeviceTree()->MicroscopeRoot(), "Public"));
            chosen = true;
        }
        if (!dialog->OkButton()->isEnabled() || dialog->LocalTree()->SelectedFolder() != QString::fromStdString(target.string()))
            return false;
        Shot("04-backup-dialog", dialog);
        ModalAnswers::ClickLater(dialog->OkButton());
        return true;
    });
    answers.Press(QMessageBox::Ok);  // start?
    answers.Press(QMessageBox::Ok);  // done
    answers.Then([&](QWidget* top) {
        auto* dialog = qobject_cast<application::window::dialog::etc::Backup*>(top);
        if (!dialog || dialog->IsRunning())
            return false;
        QAbstractButton* cancel = RejectButton(dialog);
        if (!cancel)
            return false;
        ModalAnswers::ClickLater(cancel);
        return true;
    });
    program.ClickRibbon(kCmdBackup);
    EXPECT_TRUE(WaitFor([&] { return answers.Done(); }, 20000));
    ASSERT_EQ(answers.mTexts.size(), 2);
    EXPECT_EQ(answers.mTexts[1], control::Lookup(L"データバックアップが完了しました"));
    EXPECT_EQ(ReadFile(target / "Public" / "remote.jpg"), picture);
    EXPECT_EQ(ReadFile(target / "Public" / "sub" / "deep.png"), ReadFile(home / "pictures" / "stripes.png"));

    // Disconnect: the microscope's tab goes and the list is emptied.
    program.ClickRibbon(kCmdConnect);
    EXPECT_TRUE(WaitFor([&] { return tree->MicroscopeRoot() == nullptr; }));
    EXPECT_EQ(list->Count(), 0);
    Shot("05-disconnected", program.Frame());
    program.Quit();
}

// ---- measuring

TEST(GlE2eSession, ALengthIsMeasuredInCalibratedUnitsAndClosingAsksToSave)
{
    if (RanAsParent())
        return;
    const fs::path pictures = PicturesFolder();
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenByDrop(pictures / "calibrated.jpg");
    ASSERT_NE(camera, nullptr);
    // The picture's own calibration: kScale μm for kPixels pixels.
    ASSERT_NE(camera->Calibration(), nullptr);
    EXPECT_DOUBLE_EQ(camera->Calibration()->Resolution(), Pictures::kScale / Pictures::kPixels);
    ASSERT_NE(camera->Presenter(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return camera->Presenter()->ImageSize().x == Pictures::kWidth; }));
    Shot("01-calibrated-picture", program.Frame());

    // A length from (100, 300) to (500, 300): 400 pixels, 100 μm.
    ASSERT_TRUE(program.Offered(kCmdMeasureLength));
    program.ClickRibbon(kCmdMeasureLength);
    Hand(camera).Clicks({{100, 300}, {500, 300}});
    QAbstractItemView* list = program.Application().MeasureList()->FindList(program.Frame()->Documents().front());
    ASSERT_TRUE(WaitFor([&] { return !RowTexts(list).isEmpty(); }, 5000)) << "the clicks made no row in the measure list";
    const double expected = std::hypot(400.0, 0.0) * Pictures::kScale / Pictures::kPixels;
    const QString text = QString::number(expected, 'f', 2);
    EXPECT_TRUE(RowTexts(list).join("\n").contains(text)) << RowTexts(list).join("\n").toStdString() << " lacks " << text.toStdString();
    Shot("02-length", program.Frame());

    // Closing the changed picture asks first: Cancel keeps it, No closes it unsaved.
    QMdiSubWindow* child = program.Frame()->MdiArea()->subWindowList().front();
    {
        ModalAnswers answers;
        answers.Press(QMessageBox::Cancel);
        child->close();
        EXPECT_TRUE(answers.Done());
        ASSERT_EQ(answers.mTexts.size(), 1);
        EXPECT_TRUE(answers.mTexts[0].contains("calibrated.jpg")) << answers.mTexts[0].toStdString();
        EXPECT_EQ(program.DocumentCount(), 1u);
    }
    {
        ModalAnswers answers;
        answers.Press(QMessageBox::No);
        child->close();
        EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(WaitFor([&] { return program.DocumentCount() == 0; }));
    }
    program.Quit();
}

// The measurements a user makes on the calibrated picture, with the value each must show
// (computed from the clicked geometry and the picture's kScale μm per kPixels pixels).
TEST(GlE2eSession, EachMeasurementShowsTheValueOfItsDrawnGeometry)
{
    if (RanAsParent())
        return;
    constexpr double kUm = Pictures::kScale / Pictures::kPixels;  // μm per pixel
    struct Case {
        const char* name;
        unsigned command;
        std::vector<QPointF> points;
        bool doubleClickEnds;
        // The value the drawn points must give, from their picture coordinates and the zoom
        // they were drawn at.
        double (*value)(const std::vector<QPointF>&, double zoom);
    };
    static constexpr double um = kUm;
    const Case cases[] = {
        {"length", kCmdMeasureLength, {{100, 300}, {500, 300}}, false,
         [](const std::vector<QPointF>& p, double) { return QLineF(p[0], p[1]).length() * um; }},
        // three points on the circle of radius 100 about (400, 300): its diameter
        {"circle", kCmdMeasureCircle, {{300, 300}, {400, 200}, {500, 300}}, false,
         [](const std::vector<QPointF>& p, double) {
             const double a = QLineF(p[1], p[2]).length(), b = QLineF(p[0], p[2]).length(), c = QLineF(p[0], p[1]).length();
             const double twiceArea = std::abs((p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) -
                                               (p[2].x() - p[0].x()) * (p[1].y() - p[0].y()));
             return a * b * c / twiceArea * um;  // 2R = abc / (2 * area)
         }},
        // first arm end, vertex, second arm end: the larger angle, which the program measures
        // by default
        {"angle", kCmdMeasureAngle, {{200, 400}, {400, 400}, {400, 200}}, false,
         [](const std::vector<QPointF>& p, double) {
             const QPointF u = p[0] - p[1], v = p[2] - p[1];
             const double small = std::acos((u.x() * v.x() + u.y() * v.y()) /
                                            (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y()))) * 180.0 / M_PI;
             return 360.0 - small;
         }},
        // a square of 200 pixels: the picture pixels whose centre lies inside it, each of
        // um x um μm², the same at every zoom
        {"area", kCmdMeasureArea, {{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true,
         [](const std::vector<QPointF>& p, double) {
             const double w = std::ceil(p[1].x() - 0.5) - std::ceil(p[0].x() - 0.5);
             const double h = std::ceil(p[2].y() - 0.5) - std::ceil(p[1].y() - 0.5);
             return w * h * um * um;
         }},
    };
    const fs::path pictures = PicturesFolder();
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(pictures / "calibrated.jpg");
    ASSERT_TRUE(camera);
    for (const Case& c : cases)
        ASSERT_TRUE(program.Offered(c.command)) << c.name;
    QAbstractItemView* list = program.Application().MeasureList()->FindList(program.Frame()->Documents().front());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = RowTexts(list).size();
        program.ClickRibbon(c.command);
        Hand hand(camera);
        hand.Clicks(c.points);
        if (c.doubleClickEnds)
            hand.DoubleClick(c.points.back());
        const bool row = WaitFor([&] { return RowTexts(list).size() > before; }, 5000);
        EXPECT_TRUE(row) << "no row";
        // The clicks land on whole window pixels: the value is that of the picture points
        // those pixels show, to the two decimals the list shows.
        std::vector<QPointF> drawn;
        for (const QPointF& p : c.points)
            drawn.push_back(hand.Window()->WindowToPicture(QPointF(hand.At(p.x(), p.y()))));
        const double expected = c.value(drawn, camera->Presenter()->Zoom());
        const QStringList rows = RowTexts(list).mid(before);
        bool found = false;
        for (const QString& text : rows) {
            const QStringList cells = text.split(QStringLiteral(" | "));
            bool number = false;
            const double shown = cells.size() > 2 ? cells[2].toDouble(&number) : 0.0;
            found = found || (number && std::abs(shown - expected) <= 0.0051 + 1e-9 * std::abs(expected));
        }
        EXPECT_TRUE(found) << rows.join("\n").toStdString() << " lacks " << expected;
        Shot(std::string("measured-") + c.name, program.Frame());
    }
    program.Quit();
}

// The largest change of a picture against another about a point (5 x 5 pixels): a line drawn
// one pixel wide moves by a pixel with the rounding of the clicks and is smoothed by JPEG.
int LargestChange(const QImage& a, const QImage& b, QPoint at)
{
    int largest = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb p = a.pixel(at.x() + dx, at.y() + dy), q = b.pixel(at.x() + dx, at.y() + dy);
            largest = std::max(largest, std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)));
        }
    return largest;
}

// Draws a length from (100, 300) to (500, 300) on the active picture; the row it added to the
// picture's measure list, empty when none came.
QString MeasureLength(Program& program, ICameraView* camera, measure::main::Document* document)
{
    QAbstractItemView* list = program.Application().MeasureList()->FindList(document);
    const int before = RowTexts(list).size();
    program.ClickRibbon(kCmdMeasureLength);
    Hand(camera).Clicks({{100, 300}, {500, 300}});
    if (!WaitFor([&] { return RowTexts(list).size() > before; }, 5000))
        return QString();
    return RowTexts(list).mid(before).join("\n");
}

// The picture saved with its overlay keeps its calibration when it is opened again.
TEST(GlE2eSession, APictureSavedWithItsOverlayOpensAgainWithItsCalibrationAndPrints)
{
    if (RanAsParent())
        return;
    const fs::path pictures = PicturesFolder();
    const fs::path saved = pictures / "saved.jpg";
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(pictures / "calibrated.jpg");
    ASSERT_TRUE(camera && camera->Calibration());
    const double resolution = camera->Calibration()->Resolution();
    EXPECT_DOUBLE_EQ(resolution, Pictures::kScale / Pictures::kPixels);
    const QString first = MeasureLength(program, camera, program.Frame()->Documents().front());
    ASSERT_FALSE(first.isEmpty()) << "the length made no row in the measure list";

    // Save as: the name typed into the save dialog.
    ModalAnswers answers;
    answers.Then(TypeFileName(saved));
    program.ClickRibbon(kCmdFileSaveAs);
    ASSERT_TRUE(WaitFor([&] { return answers.Done() && fs::exists(saved); }, 10000)) << "nothing saved";
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000)) << "a question after the save";
    EXPECT_TRUE(answers.mTexts.isEmpty()) << answers.mTexts.join("; ").toStdString();
    Shot("01-saved", program.Frame());

    // The overlay is in the saved pixels, along the line and not beside it.
    const QImage original(QString::fromStdString((pictures / "calibrated.jpg").string()));
    const QImage written(QString::fromStdString(saved.string()));
    ASSERT_EQ(written.size(), original.size());
    for (int x : {200, 300, 400})
        EXPECT_GT(LargestChange(written, original, {x, 300}), 60) << x;
    EXPECT_LT(LargestChange(written, original, {300, 200}), 30);

    // Opened again, it has the calibration it was saved with, and the same length measures
    // the same.
    ICameraView* again = program.OpenShown(saved);
    ASSERT_TRUE(again && again->Calibration());
    EXPECT_DOUBLE_EQ(again->Calibration()->Resolution(), resolution);
    ASSERT_EQ(program.Frame()->Documents().size(), 2u);
    const QString second = MeasureLength(program, again, program.Frame()->Documents().back());
    const auto value = [](const QString& row) { return row.split(QStringLiteral(" | ")).value(2); };
    EXPECT_EQ(value(second), value(first)) << second.toStdString() << " against " << first.toStdString();
    EXPECT_EQ(value(first), QString::number(400 * Pictures::kScale / Pictures::kPixels, 'f', 2));
    Shot("02-saved-and-opened-again", program.Frame());

    // Printed to a PDF file through the view's printing: one page that holds the picture.
    auto* view = qobject_cast<measure::main::ImageView*>(program.Application().ActiveView());
    ASSERT_NE(view, nullptr);
    const fs::path pdf = pictures / "printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(view->Print(printer));
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf.string())});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString text = QString::fromUtf8(info.readAll());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\b"))) << text.toStdString();
    EXPECT_GT(fs::file_size(pdf), 20000u) << "the page holds no picture";
    program.Quit();
}

// The spreadsheet report of a measured picture, opened as the user's spreadsheet program
// opens it: LibreOffice without a display turns it into text.
TEST(GlE2eSession, TheReportOfAMeasuredPictureOpensInTheSpreadsheetProgram)
{
    if (RanAsParent())
        return;
    const fs::path home = qgetenv("HOME").toStdString();
    const fs::path report = home / "report.xlsx";
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(PicturesFolder() / "calibrated.jpg");
    ASSERT_TRUE(camera);
    ASSERT_FALSE(MeasureLength(program, camera, program.Frame()->Documents().front()).isEmpty())
        << "the length made no row in the measure list";

    // The desktop's spreadsheet program is not started here: the file it would get is kept.
    QStringList opened;
    const auto previous = application::report::excel::Application::SetOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    ModalAnswers answers;
    answers.Then([&](QWidget* top) {
        QAbstractButton* ok = AcceptButton(top);
        if (qobject_cast<QFileDialog*>(top) || qobject_cast<QMessageBox*>(top) || !ok || !ok->isEnabled())
            return false;
        Shot("01-report-dialog", top);
        ModalAnswers::ClickLater(ok);
        return true;
    });
    answers.Then(TypeFileName(report));
    answers.Press(QMessageBox::Ok);
    program.ClickRibbon(kCmdReport);
    EXPECT_TRUE(WaitFor([&] { return answers.Done(); }, 20000)) << answers.mTexts.join("; ").toStdString();
    application::report::excel::Application::SetOpener(previous);
    ASSERT_TRUE(fs::exists(report)) << answers.mTexts.join("; ").toStdString();
    EXPECT_EQ(opened, QStringList{QString::fromStdString(report.string())});
    Shot("02-report-written", program.Frame());
    program.Quit();

    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is missing (scripts/install-deps installs libreoffice-calc-nogui): the report is not opened";
    // As text in UTF-8 (filter option 76), commas between the cells and quotes about texts.
    QProcess office;
    office.setWorkingDirectory(QString::fromStdString(home.string()));
    office.start(soffice, {"-env:UserInstallation=file://" + QString::fromStdString((home / "office").string()),
                           "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                           QString::fromStdString(home.string()), QString::fromStdString(report.string())});
    ASSERT_TRUE(office.waitForFinished(90000));
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    const QString csv = QString::fromStdString(ReadFile(home / "report.csv"));
    // The measurement's row: its label, its item, the value the drawn geometry gives and its
    // unit, each in a cell of its own; the statistics' mean is that value too.
    const double expected = 400 * Pictures::kScale / Pictures::kPixels;
    bool row = false, mean = false;
    for (const QString& line : csv.split(u'\n')) {
        const QStringList cells = line.trimmed().split(u',');
        const int at = cells.indexOf("L1");
        if (at >= 0 && at + 3 < cells.size()) {
            row = true;
            EXPECT_EQ(cells[at + 1], "Length") << line.toStdString();
            EXPECT_NEAR(cells[at + 2].toDouble(), expected, 0.005) << line.toStdString();
            EXPECT_EQ(cells[at + 3], QString::fromUtf8("μm")) << line.toStdString();
        }
        const int m = cells.indexOf("Mean");
        if (m >= 0 && m + 1 < cells.size()) {
            mean = true;
            EXPECT_NEAR(cells[m + 1].toDouble(), expected, 0.005) << line.toStdString();
        }
    }
    EXPECT_TRUE(row && mean) << csv.toStdString();
}

// ---- quitting and starting again

// The ribbon's tab bar, where the user switches its categories.
QTabBar* RibbonTabs(MainFrame* frame) { return frame->Ribbon()->findChild<QTabBar*>(); }

TEST(GlE2eSession, TheSettingsOfOneRunAreThereAtTheNextStart)
{
    constexpr int kCategory = 2;
    if (RanAsParent(2))
        return;
    const fs::path pictures = PicturesFolder();
    Program program;
    ASSERT_TRUE(program.Started());
    QTabBar* tabs = RibbonTabs(program.Frame());
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->count(), kCategory);
    if (Phase() == 1) {
        EXPECT_EQ(program.Frame()->Ribbon()->ActiveCategoryIndex(), 0);
        // The user browses to the pictures and looks at another ribbon category, then quits.
        program.Browse(pictures);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(kCategory).center());
        EXPECT_EQ(program.Frame()->Ribbon()->ActiveCategoryIndex(), kCategory);
        Shot("01-before-quitting", program.Frame());
        program.Quit();
        const std::string local = ReadFile(program.Vistrel() / "local.xml");
        // The folder is kept as the tree's names below its root.
        EXPECT_NE(local.find("<LOCALPATH>" + pictures.relative_path().string() + "</LOCALPATH>"), std::string::npos) << local;
        return;
    }
    // The next start shows the same category and the same folder.
    EXPECT_EQ(program.Frame()->Ribbon()->ActiveCategoryIndex(), kCategory);
    EXPECT_TRUE(WaitFor([&] { return program.ShellList()->Folder() == QString::fromStdString(pictures.string()); }))
        << program.ShellList()->Folder().toStdString();
    EXPECT_TRUE(WaitFor([&] { return program.Row("calibrated.jpg") >= 0; }));
    Shot("02-started-again", program.Frame());
    program.Quit();
}

// ---- the real program, killed while it saves

// The elements of an XML file; -1 when the file is no whole XML document.
int XmlElements(const fs::path& path)
{
    const std::string text = ReadFile(path);
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    int elements = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    return reader.hasError() || elements == 0 ? -1 : elements;
}

class GlE2eProgram : public BuiltProgram {};

TEST_F(GlE2eProgram, KilledWhileItSavesItsSettingsTheFileIsTheOldOrTheNewOneWhole)
{
    const fs::path local = mHome.root / "Documents/tervane/Vistrel/local.xml";
    // A whole run first: the settings as the program writes them.
    QProcess first;
    Start(first);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000));
    const int whole = XmlElements(local);
    ASSERT_GT(whole, 10);

    // Then the program is killed at points of its shut-down, the last ones while it writes
    // local.xml ("Environment terminate" is logged right before).
    for (int delay : {0, 5, 20}) {
        SCOPED_TRACE(delay);
        QProcess program;
        Start(program);
        ::kill(pid_t(program.processId()), SIGTERM);
        WaitForLine("Environment terminate", 30000);
        QThread::msleep(delay);
        ::kill(pid_t(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(XmlElements(local), whole) << ReadFile(local);
    }
}

}  // namespace
}  // namespace zel::test::e2e::gl_session_test
