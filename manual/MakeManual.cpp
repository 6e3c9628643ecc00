// Lays out one language's user manual as a PDF: the HTML source with its screenshots, on A4
// pages with the page number at the foot. Runs at build time:
//
//     MakeManual <source.html> <output.pdf>
//
// The exit code is 0 only when the whole PDF was written.

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 18.0;

bool Write(const QString& source, const QString& output)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "MakeManual: cannot read %s\n", qPrintable(source));
        return false;
    }
    const QString html = QString::fromUtf8(file.readAll());

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "MakeManual: cannot write %s\n", qPrintable(output));
        return false;
    }
    QPdfWriter writer(&out);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Measure"));

    // The pictures are named relative to the source; the copy of the document that printing
    // lays out knows no base, so they are named by their whole paths.
    const QString folder = QFileInfo(source).absolutePath();
    QString resolved = html;
    static const QRegularExpression picture(QStringLiteral("src=\"([^\":]+)\""));
    // A picture that is not there is an error of the source, not a gap in the manual.
    for (auto it = picture.globalMatch(html); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!QFileInfo(folder + QLatin1Char('/') + name).isFile()) {
            std::fprintf(stderr, "MakeManual: %s names the missing picture %s\n", qPrintable(source), qPrintable(name));
            return false;
        }
    }
    resolved.replace(picture, QStringLiteral("src=\"") + QUrl::fromLocalFile(folder).toString() + QStringLiteral("/\\1\""));

    QTextDocument document;
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSizeF(10.0);
    document.setDefaultFont(font);
    document.setHtml(resolved);
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    // Page by page, each with its number at the foot.
    document.print(&writer);
    return out.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeManual <source.html> <output.pdf>\n");
        return 2;
    }
    // Fonts and pictures only; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return Write(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
