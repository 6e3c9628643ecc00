#pragma once

// The spreadsheet report of the active image: a new workbook made from a template, with the
// measure list and the statistics list at their marker cells ("measure_list",
// "statics_list"), the image information at "image_info" and the view's picture in place of
// the template's first picture when its alternative text is "template_image1". The workbook
// is written whole to the file the caller names (a temporary file renamed over it), so a
// failed report never leaves part of a file under that name.
//
// The lists are the list views of the docking windows (not owned); their models are read as
// shown, row by row. The image information comes from the active camera view's
// image-information overlay, reached through the application. GUI thread only.

#include <string>
#include <utility>
#include <vector>

#include "interface/PlatformTypes.h"
#include "tools/direct2d/wic.h"
#include "tools/string.h"

namespace zel {
class IImageInfoOption;
}

namespace zel::application::report {

namespace excel {
class Workbook;
class Range;
struct PictureFrame;
}  // namespace excel

class Excel {
public:
    // Largest template read.
    static constexpr size_t kMaxTemplateSize = 64u << 20;

    Excel(QAbstractItemView* measureList, QAbstractItemView* statisticsList);
    ~Excel();
    Excel(const Excel&) = delete;
    Excel& operator=(const Excel&) = delete;

    // Writes the whole report from templatePath into outputPath. True when the report was
    // written; false, with the message key of the reason in Error(), when the template could
    // not be read or the file not be written (an existing file is then left as it was).
    bool Create(tools::direct2d::wic picture, const wchar_t* templatePath, const wchar_t* outputPath);

    // The message key of the last failure, or null.
    const wchar_t* Error() const { return mError; }
    // The markers of the last report that the template lacked for what there was to write,
    // in the order they were looked for.
    const std::vector<std::wstring>& Missing() const { return mMissing; }

    // The size of a picture fitted into a frame with its proportions kept: a picture
    // relatively wider than the frame keeps the frame's width, any other its height.
    static std::pair<double, double> Fit(double pictureWidth, double pictureHeight, double frameWidth, double frameHeight);

    // One line of the image information: its title key, its text and whether it is the camera
    // settings, which are written line by line.
    struct InfoItem {
        const wchar_t* title;
        std::wstring text;
        bool camera;
    };
    // The rows of the image-information block (title or name, text or value) for the items
    // that are shown: the camera settings give one row per line, blank unless the line is
    // exactly one name and one value around ":".
    static std::vector<std::pair<std::wstring, std::wstring>> InfoRows(const std::vector<InfoItem>& items);

protected:
    bool _Write(excel::Workbook& workbook);
    bool _OutputList(excel::Workbook& workbook, QAbstractItemView* list, const wchar_t* marker);
    bool _OutputImageInfo(excel::Workbook& workbook);
    bool _OutputPicture(excel::Workbook& workbook);
    excel::Range _FindName(excel::Workbook& workbook, const wchar_t* marker);
    void _Border(excel::Workbook& workbook, int column1, int row1, int column2, int row2);

private:
    tools::direct2d::wic mPicture;
    tools::string mTemplate;
    tools::string mOutput;
    QAbstractItemView* mMeasureList;
    QAbstractItemView* mStatisticsList;
    IImageInfoOption* mImageInfo = nullptr;

    const wchar_t* mError = nullptr;
    std::vector<std::wstring> mMissing;
};

}  // namespace zel::application::report
