#pragma once

// The report list of the measure and statistics lists. The host gives it a model that answers
// the rows of one document and binds the document; this control adds what the user does with
// the rows: the context menu, the whole table copied to the clipboard with TAB between cells,
// the table written to a CSV file (UTF-8 with a byte-order mark, saved whole), and the two
// commands that remove the selected or all measurements of the active image view. GUI thread
// only.

#include <QPointer>
#include <QString>
#include <QTableView>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "interface/PlatformTypes.h"

class QMenu;

namespace zel::control::custom {

class OutputListCtrl : public QTableView, public CommandTarget {
    Q_OBJECT

public:
    // Command ids of the list.
    enum : unsigned {
        kEditCopy = command::kCmdEditCopy,
        kWriteCsv = command::kCmdSaveListCsv,
        kMeasureRemove = command::kCmdDelete,
        kMeasureRemoveAll = command::kCmdDeleteAll,
    };

    explicit OutputListCtrl(QWidget* parent = nullptr);
    ~OutputListCtrl() override;

    // Makes the list a child of parent with the numeric id as its object name; always true.
    bool Create(QWidget* parent, unsigned id);
    // The bound document (not owned) and the path of its picture, which names the CSV file.
    measure::main::Document*& Document() { return mDocument; }
    QString& DocumentPath() { return mDocumentPath; }
    // The context menu (not owned); none means no context menu. Its actions carry their
    // command ids as data.
    void Menu(QMenu* menu);

    // The titles, each followed by sep, then one line per row with sep between cells; every
    // line ends with a line feed. Cells are written as they stand.
    QString ToString(QChar sep) const;
    // The same with only the rows given (in their order), the titles first.
    QString ToString(QChar sep, const QList<int>& rows) const;
    // The rows the user selected, in list order; every row when none is selected.
    QList<int> CopiedRows() const;
    // The CSV file's bytes: the UTF-8 byte-order mark and the table with commas.
    QByteArray CsvBytes() const;
    // The name offered for the CSV file: the frame's text, "_", and the picture's file name,
    // cut before its last "." (empty when that has none).
    static QString DefaultCsvName(const QString& frameText, const QString& documentPath);
    // Writes the CSV file whole; false with a message key in error when the path does not end
    // in ".csv" or the file cannot be written.
    bool WriteCsv(const QString& path, const wchar_t*& error) const;

    void OnEditCopy();
    // The desktop's copy key: the selected rows (all when none is) with the titles.
    void OnCopyKey();
    // Asks for a file and writes it; a failure is shown to the user.
    void OnWriteCsv();
    // Post the commands to the active view, which carries out the removal.
    void OnMeasureRemove();
    void OnMeasureRemoveAll();

    // The width a shown column needs for its whole heading in the header's font (text, margins
    // and sort mark as the style draws them); 0 for a hidden column.
    int HeadingWidth(int column) const;
    // Gives a column the width, or its heading's width where that is more, so that no heading
    // is cut off. The user may still make a column narrower afterwards.
    void ColumnWidth(int column, int width);
    // Widens every shown column that is narrower than its heading (after a change of font).
    void FitHeadings();

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, CommandState& state) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _Post(unsigned id);
    // Whether the shared context menu was opened in this list.
    bool _MenuIsMine(const QMenu* menu) const;

    measure::main::Document* mDocument = nullptr;
    QString mDocumentPath;
    QPointer<QMenu> mMenu;
};

}  // namespace zel::control::custom
