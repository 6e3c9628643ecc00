/*
 * Shows a document's measurement statistics as a table whose cell texts are fetched from the shape
 * controller when asked for, not stored here. _MakeColumn writes the headings and hides the
 * quantity columns; UpdateList then shows those that have values, so it has to run after any
 * rebuild. Column c stands for entry c - 1 of the controller's statistics, both for visibility and
 * for text, so the headings must keep that list's order. Whether a list is headed in pixels is
 * kept as a property on the list widget itself.
 */
#include "application/window/StatisticsList.h"

#include <QHeaderView>

#include "control/custom/OutputListCtrl.h"
#include "control/custom/QtText.h"
#include "interface/IApplication.h"
#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IOutputItem.h"
#include "interface/IShapeController.h"
#include "interface/IUnit.h"

namespace zel::application::window {

using control::custom::OutputListCtrl;
using tools::container::array;

namespace {

// Set on a list whose document has no calibration: its headings name pixels.
const char* const kInPixels = "zelInPixels";

// False also when the application, document, view or calibration is missing, so such a list falls
// back to the measure setting's unit.
bool InPixels(measure::main::Document* document)
{
    IApplication* application = IApplication::Instance();
    ICameraView* view = application && document ? application->CameraView(document) : nullptr;
    const ICalibration* calibration = view ? view->Calibration() : nullptr;
    return calibration && calibration->Unit() == IUnit::pix;
}

}  // namespace

StatisticsList::StatisticsList(QWidget* parent) : OutputList(L"LOCAL/STATISTICSLIST/", parent) {}

StatisticsList::~StatisticsList() = default;

const QStringList& StatisticsList::RowNames()
{
    // The order fixes which statistic a row is labelled as: _Text uses the same row number for
    // this list and for the texts of an entry. The number of keys must equal kRows.
    static const QStringList names = [] {
        QStringList list;
        for (const wchar_t* key : {L"最小値", L"最大値", L"範囲", L"平均", L"合計", L"標準偏差", L"サンプル数"})
            list << control::Lookup(key);
        return list;
    }();
    return names;
}

void StatisticsList::_MakeColumn(OutputListCtrl* list)
{
    OutputListModel* model = _Model(list);
    if (!model)
        return;
    IApplication* application = IApplication::Instance();
    IMeasureSetting* setting = application ? application->MeasureSetting() : IMeasureSetting::Instance();
    IUnit* units = IUnit::Instance();
    // The pixel mark wins over the measure setting, and micrometres serve when there is no
    // setting. A list never marked has no such property, which reads as false.
    const IUnit::eType unit = list->property(kInPixels).toBool() ? IUnit::pix : setting ? setting->Unit() : IUnit::um;
    const QString length = units ? control::ToQString(units->Name(unit)) : QString();
    const QString area = units ? control::ToQString(units->NameSquare(unit)) : QString();
    const auto title = [](const wchar_t* key, const QString& unitName) {
        return control::Lookup(key) + u'(' + unitName + u')';
    };
    // One title for each of the kColumns columns. The first is blank because column 0 holds the
    // row names.
    QStringList titles{QString(),
                       title(L"長さ", length),
                       title(L"周囲長", length),
                       title(L"面積", area),
                       title(L"面積率", QStringLiteral("%")),
                       title(L"半径", length),
                       title(L"直径", length),
                       title(L"角度", QStringLiteral("°"))};
    std::vector<Qt::Alignment> alignments(kColumns, Qt::AlignRight);
    alignments[0] = Qt::AlignLeft;
    model->Columns(titles, alignments);
    QHeaderView* header = list->horizontalHeader();
    list->ColumnWidth(0, _Width(0));
    // Which quantities have values is not known here, so the columns start hidden and UpdateList
    // decides.
    for (int column = 1; column < kColumns; ++column)
        header->setSectionHidden(column, true);
}

void StatisticsList::UpdateList(measure::main::Document* document)
{
    OutputListCtrl* list = ListOf(document);
    if (!list)
        return;
    // Done before the visibility loop, because a rebuild hides the quantity columns again. It runs
    // only when the mark changes.
    if (const bool pixels = InPixels(document); list->property(kInPixels).toBool() != pixels) {
        list->setProperty(kInPixels, pixels);
        _MakeColumn(list);
    }
    _Model(list)->RowCount(kRows);
    IShapeController* controller = _Controller(document);
    if (controller) {
        array<IOutputItem*> statistics = controller->StatisticsList();
        QHeaderView* header = list->horizontalHeader();
        for (int column = 1; column < kColumns; ++column) {
            const int i = column - 1;
            const bool empty = i >= statistics.Size() || !statistics[i] || statistics[i]->IsEmpty();
            // A column already in the right state is left alone, so a width the user gave a
            // visible column survives the update.
            if (empty == header->isSectionHidden(column))
                continue;
            // The column must be shown before its width is set, as a hidden one cannot be resized.
            header->setSectionHidden(column, empty);
            // A heading such as "Perimeter length(µm)" is wider than the values.
            if (!empty)
                list->ColumnWidth(column, kValueWidth);
        }
    }
    // The values may have changed even if no column did, so the cells are repainted in any case.
    list->viewport()->update();
}

QString StatisticsList::_Text(measure::main::Document* document, int row, int column)
{
    if (row < 0 || row >= kRows)
        return {};
    // Answered before the controller is asked for, so the row names show even without one.
    if (column == 0)
        return RowNames().value(row);
    IShapeController* controller = _Controller(document);
    if (!controller || column >= kColumns)
        return {};
    array<IOutputItem*> statistics = controller->StatisticsList();
    const int i = column - 1;
    if (i >= statistics.Size() || !statistics[i] || statistics[i]->IsEmpty())
        return {};
    array<const wchar_t*> texts;
    statistics[i]->ToString(texts);
    // An entry may give fewer texts than there are rows; the rows beyond them stay blank.
    return row < texts.Size() ? control::ToQString(texts[row]) : QString();
}

void StatisticsList::ChangeUnit()
{
    for (OutputListCtrl* list : _Lists())
        _MakeColumn(list);
}

}  // namespace zel::application::window
