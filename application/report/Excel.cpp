/*
 * Fills a spreadsheet template with what the application currently shows and saves the result
 * under another name. Create reads the template into a Workbook held in memory, lets _Write place
 * the lists, the image information and the picture, then packs the workbook and writes it out.
 * Each placing step looks up its own marker at the moment it runs, because an earlier step may
 * have moved the cells below it. A marker that is not found is noted in mMissing and its step
 * skipped, while a template that cannot be read or a file that cannot be saved ends Create with
 * mError set. InfoRows and Fit are pure calculations that touch no workbook.
 */
#include "application/report/Excel.h"

#include <cmath>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QBuffer>
#include <QImageWriter>

#include "application/report/excel/Workbook.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "tools/converter.h"
#include "tools/file/savefile.h"

namespace zel::application::report {

namespace {

constexpr const wchar_t* kMeasureMarker = L"measure_list";
constexpr const wchar_t* kStatisticsMarker = L"statics_list";
constexpr const wchar_t* kImageInfoMarker = L"image_info";
// Compared with the alternative text of the template's first picture, whereas the three markers
// above are looked for as the whole text of a cell.
constexpr const wchar_t* kPlaceholder = L"template_image1";

// The PNG bytes of a picture; empty when it cannot be encoded.
std::string Png(const tools::direct2d::wic& picture)
{
    QImage* image = picture.Image();
    if (!image || image->isNull())
        return {};
    // The buffer writes straight into bytes, so bytes has to be declared first and outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(*image))
        return {};
    // Built with an explicit length because PNG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

// Either view may be null; _Write then leaves that list out and does not count its marker as
// missing.
Excel::Excel(QAbstractItemView* measureList, QAbstractItemView* statisticsList)
    : mMeasureList(measureList), mStatisticsList(statisticsList)
{
}

Excel::~Excel() = default;

bool Excel::Create(tools::direct2d::wic picture, const wchar_t* templatePath, const wchar_t* outputPath)
{
    // Everything an earlier call left behind is reset here, so one object can make several reports
    // and Error() and Missing() speak of the latest. Null paths become empty strings: an empty
    // output path fails at the saving step below.
    mPicture = picture;
    mTemplate = templatePath ? templatePath : L"";
    mOutput = outputPath ? outputPath : L"";
    mImageInfo = nullptr;
    mError = nullptr;
    mMissing.clear();

    std::string bytes;
    excel::Workbook workbook;
    if (!tools::file::ReadWhole(tools::string::converter::Mbcs(mTemplate.Safe()), bytes, kMaxTemplateSize) ||
        !workbook.Open(bytes)) {
        mError = L"Excelレポートのテンプレートを読み込めません";
        return false;
    }
    // The result is not looked at: a marker the template lacks does not fail the report, and the
    // caller learns of it through Missing().
    _Write(workbook);
    std::string report;
    // The package is completed in memory before the output file is touched, so a failure while
    // packing leaves an existing file alone.
    if (mOutput.IsEmpty() || !workbook.Save(report) ||
        !tools::file::SaveWhole(tools::string::converter::Mbcs(mOutput.Safe()), report.data(), report.size())) {
        mError = L"Excelレポートを保存できません";
        return false;
    }
    return true;
}

// The order matters twice. _OutputList pushes cells down, so a statistics marker below the measure
// list has moved by the time it is looked for, and its new place is found. The names in mMissing
// also follow this order.
bool Excel::_Write(excel::Workbook& workbook)
{
    if (mMeasureList)
        _OutputList(workbook, mMeasureList, kMeasureMarker);
    if (mStatisticsList)
        _OutputList(workbook, mStatisticsList, kStatisticsMarker);

    // Each link of this chain may be null, for example when no camera view is active; the image
    // information is then skipped without an entry in mMissing. The cast also gives null when the
    // shape's property is of another type.
    IApplication* application = IApplication::Instance();
    ICameraView* view = application ? application->ActiveCameraView() : nullptr;
    IShapeController* controller = view ? view->ShapeController() : nullptr;
    IShape* shape = controller ? controller->SystemShape(IShape::eSystemImageInfo) : nullptr;
    mImageInfo = shape ? dynamic_cast<IImageInfoOption*>(shape->Property()) : nullptr;
    if (mImageInfo)
        _OutputImageInfo(workbook);

    if (!mPicture.IsEmpty())
        _OutputPicture(workbook);
    return true;
}

// Writes one list as a table whose header row takes the marker's own row. Columns with no text in
// any row are dropped and the rest close up to the left. With the marker at B5, 3 rows and 2
// filled columns, the headers land in B5:C5 and the data in B6:C8.
bool Excel::_OutputList(excel::Workbook& workbook, QAbstractItemView* list, const wchar_t* marker)
{
    excel::Range at = _FindName(workbook, marker);
    if (at.IsEmpty()) {
        mMissing.push_back(marker);
        return false;
    }
    QAbstractItemModel* model = list->model();
    // Rows and columns are counted below the view's root index, so a view that shows only a branch
    // of its model is written as that branch.
    const QModelIndex root = list->rootIndex();
    const int rows = model ? model->rowCount(root) : 0;
    const int columns = model ? model->columnCount(root) : 0;
    // The marker goes whatever is written over it.
    workbook.Clear(at);
    // An empty list leaves neither headers nor a border, just the removed marker.
    if (rows == 0)
        return true;

    // Moves the cells down by the data rows alone, since the header reuses the marker's row: with
    // 3 rows at row 5, what stood in row 6 continues in row 9, right after the last data row 8.
    workbook.Insert(at, rows, columns);
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        std::vector<std::wstring> items(static_cast<size_t>(rows));
        bool empty = true;
        for (int r = 0; r < rows; ++r) {
            // The column is collected in full before anything is written, because whether it gets
            // a sheet column depends on all of its rows.
            items[static_cast<size_t>(r)] = model->data(model->index(r, c, root), Qt::DisplayRole).toString().toStdWString();
            empty = empty && items[static_cast<size_t>(r)].empty();
        }
        if (empty)
            continue;
        // used counts just the columns written so far, so a skipped model column leaves no gap in
        // the sheet.
        const int column = at.Column() + used++;
        const std::wstring header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdWString();
        workbook.Text(at.Row(), column, header);
        workbook.FitWidth(column, header);
        for (int r = 0; r < rows; ++r) {
            // Value stores plain decimal numbers as numbers and anything else as text, so figures
            // can be calculated with. The header above goes through Text and stays text even when
            // it looks like a number.
            workbook.Value(at.Row() + 1 + r, column, items[static_cast<size_t>(r)]);
            workbook.FitWidth(column, items[static_cast<size_t>(r)]);
        }
    }
    // The last row is at.Row() + rows, not one less, because the header row comes on top of the
    // data rows.
    if (used > 0)
        _Border(workbook, at.Column(), at.Row(), at.Column() + used - 1, at.Row() + rows);
    return true;
}

// Turns the items into rows in their given order. An ordinary item gives one row with its title
// passed through Lookup. Camera text is split at line ends: "Gain:2\nTime:10:30\n" gives ("Gain",
// "2") and then a blank row, since the second line has two colons.
std::vector<std::pair<std::wstring, std::wstring>> Excel::InfoRows(const std::vector<InfoItem>& items)
{
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (const InfoItem& item : items) {
        if (!item.camera) {
            rows.emplace_back(Lookup(item.title), item.text);
            continue;
        }
        std::wstring text = item.text;
        // A line end after the last line starts no further line.
        if (!text.empty() && text.back() == L'\n')
            text.pop_back();
        size_t start = 0;
        while (true) {
            size_t end = text.find(L'\n', start);
            std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            // Lines that end in "\r\n" keep the "\r" after the split; without this it would end up
            // in the value.
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            size_t colon = line.find(L':');
            // A second search from behind the first colon proves that there is exactly one. Blank
            // pairs are kept as rows so the following lines hold their distance.
            if (colon != std::wstring::npos && line.find(L':', colon + 1) == std::wstring::npos)
                rows.emplace_back(line.substr(0, colon), line.substr(colon + 1));
            else
                rows.emplace_back();
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    return rows;
}

// Writes the block at its marker as two columns, title and text. Unlike the lists it moves nothing
// down, so it is written over whatever the template has in those rows. mImageInfo must be set,
// which _Write checks before the call.
bool Excel::_OutputImageInfo(excel::Workbook& workbook)
{
    excel::Range at = _FindName(workbook, kImageInfoMarker);
    if (at.IsEmpty()) {
        mMissing.push_back(kImageInfoMarker);
        return false;
    }
    IImageInfoOption& info = *mImageInfo;
    struct Source {
        const wchar_t* title;
        tools::string text;
        IImageInfoOption::eType flag;
    };
    // The order of this table is the order of the rows in the report. The title is a key that
    // InfoRows looks up.
    const Source sources[] = {
        {L"ファイル名", info.FileName(), IImageInfoOption::eFileName},
        {L"カメラ映像設定内容", info.CameraSettings(), IImageInfoOption::eCameraSettings},
        {L"H視野", info.FieldOfView(), IImageInfoOption::eFieldOfView},
        {L"フリーズ日時", info.FreezeDate(), IImageInfoOption::eFreezeDate},
        {L"ファイル保存日時", info.SaveDate(), IImageInfoOption::eSaveDate},
        {L"レンズ", info.Lens(), IImageInfoOption::eLens},
        {L"撮影機器", info.Equipment(), IImageInfoOption::eEquipment},
    };
    std::vector<InfoItem> items;
    for (const Source& source : sources)
        if (!source.text.IsEmpty() && info.ShowFlg(source.flag))
            items.push_back({source.title, source.text.Safe(), source.flag == IImageInfoOption::eCameraSettings});

    const auto rows = InfoRows(items);
    workbook.Clear(at);
    if (rows.empty())
        return true;
    for (size_t n = 0; n < rows.size(); ++n) {
        const int row = at.Row() + static_cast<int>(n);
        // A blank row gets no text but still counts in the row number, and the border below still
        // covers it.
        if (rows[n].first.empty() && rows[n].second.empty())
            continue;
        workbook.Text(row, at.Column(), rows[n].first);
        workbook.Text(row, at.Column() + 1, rows[n].second);
        workbook.FitWidth(at.Column(), rows[n].first);
        workbook.FitWidth(at.Column() + 1, rows[n].second);
    }
    _Border(workbook, at.Column(), at.Row(), at.Column() + 1, at.Row() + static_cast<int>(rows.size()) - 1);
    return true;
}

// Example: a 400 x 100 picture in a 200 x 200 frame has ratio 4 against 1, so it becomes 200 x 50;
// a 100 x 400 picture becomes 50 x 200.
std::pair<double, double> Excel::Fit(double pictureWidth, double pictureHeight, double frameWidth, double frameHeight)
{
    // Written as negated comparisons so that NaN is turned away together with zero and negative
    // sizes, before any division.
    if (!(pictureWidth > 0.0) || !(pictureHeight > 0.0) || !(frameWidth > 0.0) || !(frameHeight > 0.0))
        return {0.0, 0.0};
    if (pictureWidth / pictureHeight > frameWidth / frameHeight)
        return {frameWidth, frameWidth * pictureHeight / pictureWidth};
    return {frameHeight * pictureWidth / pictureHeight, frameHeight};
}

bool Excel::_OutputPicture(excel::Workbook& workbook)
{
    std::wstring alternative;
    excel::PictureFrame frame;
    // Just the first picture is considered: a marked picture further back counts as missing. A
    // frame without a size is treated the same way, as nothing could be fitted into it.
    if (!workbook.FirstPicture(alternative, frame) || alternative != kPlaceholder || frame.width <= 0 || frame.height <= 0) {
        mMissing.push_back(kPlaceholder);
        return false;
    }
    const tools::direct2d::sizef size = mPicture.Size();
    // The picture's size and the frame's size may be in different units, because Fit uses the
    // picture's size only as a ratio and answers in the frame's unit.
    const auto [width, height] = Fit(size.width, size.height, static_cast<double>(frame.width), static_cast<double>(frame.height));
    const std::string png = Png(mPicture);
    if (png.empty() || width < 1.0 || height < 1.0)
        return false;
    // The frame keeps its cell and offsets, so the picture stays at the upper left corner of the
    // placeholder and any spare room falls to the right or below.
    frame.width = std::llround(width);
    frame.height = std::llround(height);
    return workbook.ReplaceFirstPicture(png, frame);
}

excel::Range Excel::_FindName(excel::Workbook& workbook, const wchar_t* marker)
{
    return workbook.Find(marker);
}

// Takes the column before the row, the reverse of Range and of Workbook's Text and Value.
void Excel::_Border(excel::Workbook& workbook, int column1, int row1, int column2, int row2)
{
    workbook.Border(column1, row1, column2, row2);
}

}  // namespace zel::application::report
