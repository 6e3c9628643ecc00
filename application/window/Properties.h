#pragma once

// Properties: the properties docking window. A page indicator (a disabled combo, set only by
// the code) over a property grid with one of three contents:
//   - the shape page: the options and drawing properties of the selected shapes;
//   - the view page: the active image view's information and the options of its overlays;
//   - the file page: what an image file's metadata says, read-only.
// A change in the grid is applied at once: shape items through the property helper (the
// type's default, then the selected shapes), overlay items into the overlay's option object;
// then the view is redrawn and, for the items that the ribbon shows too, the ribbon's property
// panel is refreshed.
//
// Every item that can change carries a data id (PropertyItem::Data), listed in eItem.
//
// Ownership: the shapes, the view and the helper are not owned; the shape list is a shared
// copy of the caller's list. Threads: the window lives on the GUI thread. Event 500 arrives on
// the sender's thread under the bus lock; the view information is then refreshed by a call
// queued to this window unless the sender is the GUI thread itself, so no widget is touched
// off the GUI thread. The destructor leaves the bus first.

#include <QList>
#include <QPixmap>
#include <QWidget>

#include "interface/ICommunicator.h"
#include "interface/IProperties.h"
#include "interface/IShape.h"
#include "interface/container/array.h"

class QComboBox;

namespace zel {
class IPropertyHelper;
class IGridOption;
class IScaleOption;
class ICalibInfoOption;
class IImageInfoOption;
class ICalendarOption;
}  // namespace zel

namespace zel::control::custom {
class PropertyGrid;
class PropertyItem;
}  // namespace zel::control::custom

namespace zel::application::window {

class ValueProp;

class Properties : public QWidget, public IProperties, public ICommunicator {
    Q_OBJECT
public:
    enum eItem : int {
        eLineStyle = 100,
        eLineWidth = 101,
        eLineColor = 102,
        eLineTransparency = 103,
        eStartStyle = 104,
        eEndStyle = 105,
        eBackColor = 106,
        eBackTransparency = 107,
        eFont = 108,
        eFontColor = 109,
        eGridDisp = 367,
        eScaleDisp = 368,
        eCalibInfoDisp = 369,
        eImageInfoDisp = 370,
        eCalendarDisp = 371,
        eCircleMode = 500,
        eCircleCenter = 501,
        eArcCenter = 502,
        eArcClose = 503,
        eAngleMode = 504,
        eAngleLarge = 505,
        ePolylineClose = 506,
        eCtoC = 507,
        eCtoCCenter = 508,
        eAutoAreaGradation = 509,
        eAutoAreaSmooth = 510,
        eAutoWidthMode = 511,
        eAutoWidthGradation = 512,
        eMCountStyle = 513,
        eMCountNumber = 514,
        eGridStyle = 515,
        eGridPitch = 516,
        eGridUnit = 517,
        eCalendarStyle = 518,
        eScaleUnit = 519,
        eCalibDecimal = 520,
        eDotStyle = 521,
        eDotSize = 522,
        eInfoFileName = 1000,
        eInfoCamera = 1001,
        eInfoFieldOfView = 1002,
        eInfoFreezeDate = 1003,
        eInfoSaveDate = 1004,
        eInfoLens = 1005,
        eInfoEquipment = 1006,
        eViewHeight = 1007,
        eViewWidth = 1008,
        eViewFlipVertical = 1009,
        eViewFlipHorizontal = 1010,
        eViewRotation = 1011,
        eViewZoom = 1012,
    };
    enum ePage : int { eShapePage = 0, eViewPage = 1, eFilePage = 2 };
    // The style lists of the language bundle: each image is this many pixels wide.
    static constexpr int kStyleImageWidth = 90;

    explicit Properties(QWidget* parent = nullptr);
    ~Properties() override;

    // IDocking
    QWidget* QueryInterfaceWindow() override { return this; }
    // The grid's font: the menu font made offset pixels (or points) smaller.
    void FontSize(int offset) override;

    // IProperties
    void AdjustLayout() override;
    void Update(tools::container::array<IShape*>& shapes) override;
    void Update(ICameraView* view) override;
    void Update() override;
    void ForceUpdate() override;
    void UpdateFile(const wchar_t* path, bool local) override;

    // ICommunicator
    tools::string InterfaceName() override { return tools::string(L"Properties"); }
    bool Realization(const wchar_t* name) const override;

    // Applies the user's change of one item (the grid's PropertyChanged).
    void OnPropertyChanged(control::custom::PropertyItem* item);

    int PageKind() const { return mPageKind; }
    ICameraView* CameraView() const { return mCameraView; }
    control::custom::PropertyGrid& Grid() const { return *mGrid; }
    QComboBox& PageCombo() const { return *mCombo; }
    // The first item with the data id anywhere in the grid; null when none.
    control::custom::PropertyItem* FindItem(quintptr id) const;
    // The style lists of the language bundle's bitmaps, by their numbers there.
    static constexpr int kLineStyleBitmap = 347;
    static constexpr int kEndStyleBitmap = 348;
    static constexpr int kStartStyleBitmap = 349;
    // The images of one of the style lists (empty for any other number).
    const QList<QPixmap>& StyleImages(int bitmap) const;

    // The file name a device thumbnail's path stands for: the part after the last "/"
    // without the thumbnail's extension (its last four characters, when it has that many).
    static QString ThumbnailName(const QString& path);
    // A camera-settings text as (name, value) rows: one row per line, split at the first ":".
    static QList<QPair<QString, QString>> CameraRows(const QString& text);

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _InitPropList();
    void _SetPropListFont();
    void _LoadStyleImages();
    void _Clear();
    void _Redraw(bool on);
    void _LayoutItems();

    // The shape page.
    void _InitShape();
    void _CreatePropertyItem(IShape* shape);
    control::custom::PropertyItem* _CreateShapeProperty(const tools::container::array<IShape*>& shapes, bool label);
    void _PropertyMeasureCircle();
    void _PropertyMeasureArc();
    void _PropertyMeasureAngle();
    void _PropertyMeasurePolyline();
    void _PropertyMeasureCtoC();
    void _PropertyMeasureAutoArea();
    void _PropertyMeasureAutoWidth();
    void _PropertyMeasureManualCount();
    void _PropertyCommentDot();

    // The view page and the overlay groups.
    void _InitViewPage();
    void _InitViewInfo();
    void _InitImageInfo(IImageInfoOption& option, IShape& shape);
    void _InitScale(IScaleOption& option, IShape& shape);
    void _InitCalibrationInfo(ICalibInfoOption& option, IShape& shape);
    void _InitGrid(IGridOption& option, IShape& shape);
    void _InitCalendar(ICalendarOption& option, IShape& shape);
    ValueProp* _CreateDispProp(int id, IShape& shape);
    void _UpdateViewInfo();

    // Applying changes.
    bool _ApplyShapeItem(control::custom::PropertyItem& item, int id, bool label);
    bool _ApplyOverlayItem(control::custom::PropertyItem& item, int id);
    // Puts the value now in force back into an item whose new value was refused.
    void _Restore(control::custom::PropertyItem& item, int id);
    IShape* _SystemShape(IShape::eType type) const;
    void _RedrawView();

    void _SetItemValue(quintptr id, const QString& text);
    void _SetItemValue(quintptr id, int value);

    QComboBox* mCombo;
    control::custom::PropertyGrid* mGrid;
    int mFontOffset = 0;
    QFont mListFont;
    QList<QPixmap> mLineStyles;   // bitmap 347
    QList<QPixmap> mStartStyles;  // bitmap 349
    QList<QPixmap> mEndStyles;    // bitmap 348
    ICameraView* mCameraView = nullptr;
    int mPageKind = eViewPage;
    IPropertyHelper* mHelper = nullptr;
    tools::container::array<IShape*> mShapes;
};

}  // namespace zel::application::window
