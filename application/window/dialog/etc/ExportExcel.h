#pragma once

// The spreadsheet report's dialog: lists the report templates of the template folder, asks
// where the report goes, writes it from the chosen template with the active view's picture
// and opens it in the desktop's spreadsheet program. The two lists are the docking windows'
// list views of the active document (not owned; either may be null). GUI thread only.

#include <functional>

#include <QString>
#include <QStringList>

#include "application/report/Excel.h"
#include "control/window/Dialog.h"

class QListWidget;

namespace zel::application::window::dialog::etc {

class ExportExcel : public control::window::Dialog {
    Q_OBJECT

public:
    enum : unsigned { kTemplateId = 108, kTemplateList = 1001 };

    ExportExcel(QAbstractItemView* measureList, QAbstractItemView* statisticsList);
    ~ExportExcel() override;

    // The report templates of a folder: its files whose extension is "xltx" in any case,
    // folders and hidden files left out, as paths sorted without regard to case.
    static QStringList Templates(const QString& folder);

    // Lists the templates by name without extension; the first is selected.
    bool OnInitDialog() override;
    // Writes the report from the selected template. Without a selection, a template that is
    // gone or no file name given, nothing happens.
    void OnOK();

    // Asks for the report's file name, offering `suggested`; empty when the user declines.
    // The desktop's save dialog unless a test replaces it.
    std::function<QString(const QString& suggested)>& AskPath() { return mAskPath; }
    QListWidget* List() const { return mList; }

private:
    QString _AskPathWithDialog(const QString& suggested);

    report::Excel mExcel;
    QListWidget* mList = nullptr;
    QStringList mPaths;
    std::function<QString(const QString&)> mAskPath;
};

}  // namespace zel::application::window::dialog::etc
