/*
 * Fills a list with report templates and turns the chosen one into a finished report. OnInitDialog
 * builds mPaths and the list rows in step, so a row number is also an index into mPaths, and OnOK
 * relies on that. OnOK asks for the output name, clears the old picture, takes a new one and
 * creates the report; a stop at one of these steps leaves the dialog open. Only after success does
 * it close, try to open the report and show one closing message.
 */
#include "application/window/dialog/etc/ExportExcel.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "application/report/excel/Application.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/IEnvironment.h"

namespace zel::application::window::dialog::etc {

using control::Lookup;
using control::ToQString;

namespace {

// The wide string is a temporary that lives until the call returns, so its c_str() is valid for as
// long as the box is shown.
void Show(const QString& text, int type)
{
    control::window::MessageBoxW(text.toStdWString().c_str(), type);
}

}  // namespace

ExportExcel::ExportExcel(QAbstractItemView* measureList, QAbstractItemView* statisticsList)
    : Dialog(kTemplateId, nullptr), mExcel(measureList, statisticsList)
{
    setWindowTitle(Lookup(L"Excelレポート出力"));
    mList = new QListWidget(this);
    mList->setObjectName(QString::number(kTemplateList));
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Lookup(L"OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Lookup(L"キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportExcel::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mList);
    layout->addWidget(buttons);
    // The default goes through the same member that AskPath() exposes, so replacing it there
    // bypasses the desktop dialog without touching OnOK.
    mAskPath = [this](const QString& suggested) { return _AskPathWithDialog(suggested); };
}

ExportExcel::~ExportExcel() = default;

QStringList ExportExcel::Templates(const QString& folder)
{
    QStringList paths;
    // Sorting is left to the end, because only the entries that pass the filter below need it.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        if (!entry.isHidden() && entry.suffix().compare(QStringLiteral("xltx"), Qt::CaseInsensitive) == 0)
            paths << entry.absoluteFilePath();
    // Ignoring case puts "A.xltx" before "b.xltx" and "C.xltx" after it; the order also decides
    // which template is preselected.
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return paths;
}

bool ExportExcel::OnInitDialog()
{
    Dialog::OnInitDialog();
    IEnvironment* environment = IEnvironment::Instance();
    // The path of each row is kept, so a name in capitals opens the file it came from.
    mPaths = environment ? Templates(ToQString(environment->TemplateFolder())) : QStringList();
    mList->clear();
    for (const QString& path : mPaths)
        mList->addItem(QFileInfo(path).completeBaseName());
    // In single selection mode this also selects the row, which OnOK requires besides it being the
    // current one.
    if (!mPaths.isEmpty())
        mList->setCurrentRow(0);
    return true;
}

void ExportExcel::OnOK()
{
    const int row = mList->currentRow();
    // Qt keeps the current row apart from the selection, so a row can stay current after it has
    // been deselected; that counts as no choice.
    if (row < 0 || row >= mPaths.size() || !mList->item(row)->isSelected())
        return;
    const QString templatePath = mPaths[row];
    const QFileInfo info(templatePath);
    // The list was filled when the dialog opened, and the file may have been deleted since.
    if (!info.exists() || info.isDir())
        return;
    // A template "sales.v2.xltx" suggests "sales.v2.xlsx" in the documents folder, as
    // completeBaseName drops just the last suffix.
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
                              info.completeBaseName() + QStringLiteral(".xlsx");
    // Calling an empty std::function would throw, so a cleared one is treated like a declined
    // dialog.
    const QString output = mAskPath ? mAskPath(suggested) : QString();
    if (output.isEmpty())
        return;

    // The view's picture goes through "excel.bmp": the one an earlier report left is removed
    // first, so that a picture that could not be saved now is never replaced by that one.
    IEnvironment* environment = IEnvironment::Instance();
    // Stays true without an environment, since there is then no old file to look for.
    bool removed = true;
    if (environment) {
        // No separator is inserted here, so the folder text has to end with one.
        QFile old(ToQString(environment->TempFolder()) + QStringLiteral("excel.bmp"));
        removed = !old.exists() || old.remove();
    }
    IApplication* application = IApplication::Instance();
    tools::direct2d::wic picture = removed && application ? application->ReportImage() : tools::direct2d::wic();
    // Three cases end here: the old picture could not be removed, there is no application object,
    // or the picture it gave is empty.
    if (picture.IsEmpty()) {
        Show(Lookup(L"Excelレポート用の画像を保存できません"), control::window::MB_OK | control::window::MB_ICONERROR);
        return;
    }
    // On failure the dialog stays open, so another template or file name can be tried.
    if (!mExcel.Create(picture, templatePath.toStdWString().c_str(), output.toStdWString().c_str())) {
        QString text = Lookup(L"Excelレポート出力が失敗しました");
        if (mExcel.Error())
            text += u'\n' + Lookup(mExcel.Error());
        Show(text, control::window::MB_OK | control::window::MB_ICONERROR);
        return;
    }
    // Closing comes before the message, yet mExcel is still read below, so this dialog must not be
    // set to delete itself on close.
    accept();
    // One message says what became of the report and where it lies, whatever else went wrong.
    const bool opened = report::excel::Application::Open(output);
    QString text = Lookup(L"Excelレポート出力が完了しました") + u'\n' +
                   Lookup(opened ? L"Excelレポートの保存先" : L"エクセルが起動できません") + u'\n' +
                   QDir::toNativeSeparators(output);
    if (!mExcel.Missing().empty()) {
        QStringList markers;
        for (const std::wstring& marker : mExcel.Missing())
            markers << QString::fromStdWString(marker);
        text += QStringLiteral("\n\n") + Lookup(L"Excelレポートのテンプレートにないマーカーがあります") + u'\n' +
                markers.join(u'\n');
    }
    // A report that opened but lacks one marker still gets the warning icon; the information icon
    // needs both an opened report and no missing marker.
    const bool warning = !opened || !mExcel.Missing().empty();
    Show(text, control::window::MB_OK |
                   (warning ? control::window::MB_ICONWARNING : control::window::MB_ICONINFORMATION));
}

QString ExportExcel::_AskPathWithDialog(const QString& suggested)
{
    QFileDialog dialog(this, Lookup(L"Excelレポートの保存"), suggested, Lookup(L"Excelブック (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "monthly" becomes "monthly.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

}  // namespace zel::application::window::dialog::etc
