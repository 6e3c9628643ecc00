#pragma once

// OutputList: the base of the measure-list and statistics-list docking windows. It keeps one
// list per open document in a tab control (tabs at the bottom, labelled with the document's
// title) and the column widths the user set, shared by every tab and kept in local.xml under
// the window's key prefix + "WIDTH" (read when the window is made, written when it goes).
//
// The lists are virtual: each list's model holds only a row count, set by UpdateList; every
// text is asked of the document's shape controller (IApplication::CameraView(document), then
// ICameraView::ShapeController) when the list paints it, and a row beyond what the controller
// holds at that moment shows nothing.
//
// Ownership: the tab control, the lists and their models are child objects of the window; the
// documents, views and controllers belong to the main program. GUI thread only.

#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "interface/IOutputList.h"
#include "tools/string.h"

class QHeaderView;
class QMenu;
class QTabWidget;

namespace zel {
class IShapeController;
}

namespace zel::control::custom {
class OutputListCtrl;
}

namespace zel::application::window {

class OutputList;
class HeaderTrack;

// The model of one list: headers, alignments and a row count; the texts come from the window.
class OutputListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    OutputListModel(OutputList& window, measure::main::Document* document, QObject* parent);

    // Replaces every column (the rows stay).
    void Columns(const QStringList& titles, const std::vector<Qt::Alignment>& alignments);
    // The row count as the virtual list's item count; every shown text is asked again.
    void RowCount(int rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    OutputList& mWindow;
    measure::main::Document* mDocument;
    QStringList mTitles;
    std::vector<Qt::Alignment> mAlignments;
    int mRows = 0;
};

class OutputList : public QWidget, public IOutputList {
    Q_OBJECT
public:
    // The control id of every list and of the tab control.
    static constexpr unsigned kListId = 1001;
    static constexpr unsigned kTabId = 1;
    // The width a column gets when the setting gives none.
    static constexpr int kDefaultWidth = 100;

    // key: the settings key prefix, ending with "/".
    OutputList(const wchar_t* key, QWidget* parent);
    ~OutputList() override;

    // IOutputList
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int height) override;
    void UpdateFonts() override;
    void AddDocument(measure::main::Document* document) override;
    void RemoveDocument(measure::main::Document* document) override;
    QAbstractItemView* FindList(measure::main::Document* document) override;
    void Active(measure::main::Document* document) override;

    // The column widths as kept (index = column; 0 = hidden).
    const std::vector<int>& ColumnWidths() const { return mWidths; }
    QTabWidget* Tabs() const { return mTab; }
    // The list of a document with its own type, or null.
    control::custom::OutputListCtrl* ListOf(measure::main::Document* document) const;
    // The user ended resizing a column of the active tab's list (HDN_ENDTRACK).
    void OnEndTrack();

    // The text of a cell of a document's list, asked when the list shows it; empty for a row
    // or column the controller has no text for.
    virtual QString _Text(measure::main::Document* document, int row, int column) = 0;

protected:
    virtual void _LoadColumn();
    virtual void _SaveColumn();
    // Sets a list's columns: titles, alignments and widths.
    virtual void _MakeColumn(control::custom::OutputListCtrl* list) = 0;
    // The list's context menu in the language bundle.
    virtual unsigned _MenuID() const { return 119; }

    // The controller of a document's view, or null.
    static IShapeController* _Controller(measure::main::Document* document);
    static OutputListModel* _Model(control::custom::OutputListCtrl* list);
    // The kept width of a column, or the default when the setting gives none.
    int _Width(int column) const;
    // Every list in tab order.
    std::vector<control::custom::OutputListCtrl*> _Lists() const;
    // Called for each new list once it has its columns.
    virtual void _Attached(control::custom::OutputListCtrl*) {}

private:
    // The tab label and the list's picture path, from the document's view.
    void _Label(control::custom::OutputListCtrl* list);

    QTabWidget* mTab;
    std::vector<int> mWidths;
    tools::string mKey;
    QMenu* mMenu = nullptr;  // the context menu of every list, owned by the window
    HeaderTrack* mTrack;
};

}  // namespace zel::application::window
