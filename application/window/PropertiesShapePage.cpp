// The shape page of the properties window: the options and drawing properties of the
// selected shapes, and a change of one of them applied through the property helper.

#include "application/window/Properties.h"

#include <algorithm>
#include <map>

#include <QFont>

#include "application/window/PropertiesItems.h"
#include "application/window/PropertyRows.h"
#include "application/window/ValueProp.h"
#include "control/custom/PropertyItems.h"
#include "control/custom/QtText.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"

namespace zel::application::window {

using control::Lookup;
using control::ToQString;
using control::custom::CColorSelectProp;
using control::custom::CFontProp;
using control::custom::CIconListProp;
using control::custom::CSliderProp;
using control::custom::PropertyItem;
using tools::direct2d::color;
using tools::direct2d::dash_style;

using property_items::Round;
using property_items::Choice;
using property_items::Group;
using property_items::Disabled;
using property_items::Spin;
using property_items::OptionIndexOf;
using property_items::InRange;
using property_items::OptionOf;

namespace {

// Builds the grid items for the selected shapes and writes an edited item back through the
// property helper. _InitShape adds one option group per shape type, either from the row tables or
// from a system shape's option record, and then one common group of drawing properties. Each item
// carries an id, and _ApplyShapeItem uses that id to find the table row or the drawing property to
// set. Building and applying therefore have to agree on the id, on the kind of item behind it and
// on the order of its options.
const QStringList kWidths = {"0.5", "1", "2", "3", "4", "5"};
// The line list ends at 80% while the fill list goes on to 100%, so a fill can be made fully
// transparent from here but a line cannot.
const QStringList kLineTransparencies = {"0%", "20%", "40%", "60%", "80%"};
const QStringList kBackTransparencies = {"0%", "20%", "40%", "60%", "80%", "100%"};

// A helper colour (red and blue already exchanged, alpha 0) as a 0x00BBGGRR value.
uint32_t ColorRef(const color& c)
{
    // Clamping comes before scaling so that an out-of-range component cannot spill into the
    // neighbouring byte. The cast truncates: 0.5 gives 127. As red and blue arrive exchanged, c.r
    // = 1 with the rest 0 yields 0x00FF0000, which is pure blue in this layout.
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// "20%" or "20" as 20.
int Percent(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.endsWith(u'%'))
        digits.chop(1);
    // Text that is not a whole number gives 0, because toInt returns 0 on failure.
    return digits.toInt();
}

QString PercentText(int percent)
{
    // Must spell the number as the option lists do: 20 becomes "20%", which Percent turns back
    // into 20.
    return QString::number(percent) + u'%';
}

}  // namespace

void Properties::_InitShape()
{
    std::map<int, IShape*> seen;
    for (int i = 0; i < mShapes.Size(); ++i) {
        IShape* shape = mShapes[i];
        // emplace reports false for a type already in the map, so two circles and one angle give
        // two groups, and the first shape of each type stands for the rest. Null entries are
        // skipped before their type is read.
        if (!shape || !seen.emplace(shape->Type(), shape).second)
            continue;
        _CreatePropertyItem(shape);
    }
    // This group covers the whole selection rather than one type. It comes back without a name,
    // since the same function also builds the label group, so the caller names it.
    PropertyItem* common = _CreateShapeProperty(mShapes, false);
    common->setText(0, Lookup(L"表示設定"));
    mGrid->AddProperty(common);
}

void Properties::_CreatePropertyItem(IShape* shape)
{
    // The row table is asked first; only types without a table group reach the switch on system
    // shapes below.
    if (const PropertyGroupRow* group = FindPropertyGroup(shape->Type())) {
        _PropertyGroup(*group);
        return;
    }
    // A system shape's group, from its option record; none without the record.
    const auto init = [this, shape](auto* option, auto group) {
        if (option)
            (this->*group)(*option, *shape);
    };
    switch (shape->Type()) {
        case IShape::eSystemGrid: init(OptionOf<IGridOption>(shape), &Properties::_InitGrid); break;
        case IShape::eSystemScale: init(OptionOf<IScaleOption>(shape), &Properties::_InitScale); break;
        case IShape::eSystemCalibrationInfo:
            init(OptionOf<ICalibInfoOption>(shape), &Properties::_InitCalibrationInfo);
            break;
        case IShape::eSystemImageInfo: init(OptionOf<IImageInfoOption>(shape), &Properties::_InitImageInfo); break;
        case IShape::eSystemCalendar: init(OptionOf<ICalendarOption>(shape), &Properties::_InitCalendar); break;
        default: break;
    }
}

PropertyItem* Properties::_CreateRowItem(const PropertyRow& row)
{
    // A row without a getter, or a missing helper, starts at 0, which for the option rows means
    // the first option.
    const int value = row.get && mHelper ? row.get(*mHelper) : 0;
    switch (row.show) {
        case PropertyRow::eSlider: {
            auto* item = new CSliderProp(Lookup(row.name), value, nullptr, row.id);
            item->SetRange(row.low, row.high);
            return item;
        }
        case PropertyRow::eSpin: return Spin(row.id, value);
        case PropertyRow::eFlag:
        case PropertyRow::eChoice:
        case PropertyRow::eShown: {
            // The option order is the stored value: value 2 shows the third option, and _ApplyRow
            // reads the same index back. Reordering a row's options therefore changes what is
            // written.
            QStringList options;
            for (int i = 0; i < row.OptionCount(); ++i)
                options.append(Lookup(row.options[i]));
            ValueProp* item = Choice(row.name, options, value, row.id);
            return row.show == PropertyRow::eShown ? Disabled(item) : item;
        }
    }
    return nullptr;
}

void Properties::_PropertyGroup(const PropertyGroupRow& group)
{
    // Checked before Group, which adds to the grid at once, so that no empty group is left behind
    // without a helper.
    if (!mHelper)
        return;
    PropertyItem* item = Group(*mGrid, group.name);
    for (int id : group.items)
        if (const PropertyRow* row = FindPropertyRow(id))
            item->addChild(_CreateRowItem(*row));
}

PropertyItem* Properties::_CreateShapeProperty(const tools::container::array<IShape*>& shapes, bool label)
{
    // One pass decides which items the group gets. A single shape with line or fill properties is
    // enough for those items to appear, while the font and the label come from the first shape
    // that has one.
    bool anyShape = false;
    bool anyLine = false;
    bool anyRect = false;
    const IFontProperty* font = nullptr;
    IShape* firstLabel = nullptr;
    for (int i = 0; i < shapes.Size(); ++i) {
        IShape* shape = shapes[i];
        if (!shape)
            continue;
        anyShape = true;
        IShapeProperty* property = shape->Property();
        anyLine = anyLine || dynamic_cast<ILineProperty*>(property);
        anyRect = anyRect || dynamic_cast<IRectProperty*>(property);
        if (!font)
            font = dynamic_cast<const IFontProperty*>(property);
        if (!firstLabel)
            firstLabel = shape->Label();
    }

    auto* group = new PropertyItem(QString());
    if (!mHelper || !anyShape)
        return group;

    // The helper is asked for values by type: the label type for a label group, otherwise the type
    // the view's controller reports for the selection, or eNone without a view or controller.
    IShape::eType type = IShape::eMeasureLabel;
    if (!label) {
        IShapeController* controller = mCameraView ? mCameraView->ShapeController() : nullptr;
        type = controller ? controller->SelectShapeType() : IShape::eNone;
    }

    // The image index doubles as the dash style number, so the images must stay in the order of
    // the dash_style values.
    auto* style = new CIconListProp(Lookup(L"スタイル"), mLineStyles, static_cast<int>(mHelper->LineStyle(type)), nullptr,
                                    nullptr, eLineStyle);
    style->Expand() = true;
    group->addChild(style);
    const QString width = ToQString(mHelper->GetLineWidth(type).Safe());
    auto* widthItem = new ValueProp(Lookup(L"線幅"), width, eLineWidth);
    for (const QString& option : kWidths)
        widthItem->AddOption(option);
    widthItem->AllowEdit(false);
    group->addChild(widthItem);
    group->addChild(new CColorSelectProp(Lookup(L"線色"), ColorRef(mHelper->LineColor(type)), nullptr, eLineColor));
    auto* alpha = new ValueProp(Lookup(L"線色透明度"), PercentText(mHelper->GetLineTransparency(type)), eLineTransparency);
    for (const QString& option : kLineTransparencies)
        alpha->AddOption(option);
    alpha->AllowEdit(false);
    group->addChild(alpha);

    if (anyLine) {
        auto* start = new CIconListProp(Lookup(L"始点"), mStartStyles, mHelper->GetLineSStyle(type), nullptr, nullptr,
                                        eStartStyle);
        start->Expand() = true;
        group->addChild(start);
        auto* end = new CIconListProp(Lookup(L"終点"), mEndStyles, mHelper->GetLineEStyle(type), nullptr, nullptr, eEndStyle);
        end->Expand() = true;
        group->addChild(end);
    }
    if (anyRect) {
        group->addChild(new CColorSelectProp(Lookup(L"塗潰し色"), ColorRef(mHelper->BackColor(type)), nullptr, eBackColor));
        auto* back = new ValueProp(Lookup(L"塗潰し色透明度"), PercentText(mHelper->GetBackTransparency(type)), eBackTransparency);
        for (const QString& option : kBackTransparencies)
            back->AddOption(option);
        back->AllowEdit(false);
        group->addChild(back);
    }
    if (font) {
        // Face, size, bold and italic come from the shape's own font record, unlike the font
        // colour below, which the helper supplies. An empty face name falls back to the default
        // measuring font, and the size is held at 1 point or more because Qt rejects sizes of zero
        // or less.
        QFont value(font->mFontName.Length() > 0 ? ToQString(font->mFontName.Safe())
                                                 : ToQString(IMeasureSetting::DefaultFontName().Safe()));
        // In points, as the ribbon's size box and the text dialog show the size.
        value.setPointSizeF(std::max(1.0f, font->mFontSize));
        value.setBold(font->mBold);
        value.setItalic(font->mItalic);
        group->addChild(new CFontProp(Lookup(L"フォント"), value, nullptr, eFont));
        group->addChild(new CColorSelectProp(Lookup(L"フォント色"), ColorRef(mHelper->GetFontColor(type)), nullptr, eFontColor));
    }
    // The label's own drawing properties are nested by calling this function again with just that
    // label. The !label test stops the recursion after one level, even if the label has a label
    // itself.
    if (firstLabel && !label) {
        tools::container::array<IShape*> labels(0, 1);
        labels.Add(firstLabel);
        PropertyItem* labelGroup = _CreateShapeProperty(labels, true);
        labelGroup->setText(0, Lookup(L"ラベル"));
        group->addChild(labelGroup);
    }
    return group;
}

// --- applying a change --------------------------------------------------------------------

bool Properties::_ApplyRow(PropertyItem& item, const PropertyRow& row)
{
    if (!row.set || !mHelper)
        return false;  // shown only
    int value = 0;
    switch (row.show) {
        // Text that matches no option gives -1 and so counts as off, whereas a choice without a
        // match is refused and restored.
        case PropertyRow::eFlag: value = OptionIndexOf(item) > 0 ? 1 : 0; break;
        case PropertyRow::eChoice:
            value = OptionIndexOf(item);
            if (value < 0)
                return _Restore(item, row.id), false;
            break;
        case PropertyRow::eSlider:
        case PropertyRow::eSpin:
            // A refused number never reaches the setter: _Restore puts the value in force back
            // into the item, and false tells the caller that nothing changed.
            if (!InRange(item, row, value))
                return _Restore(item, row.id), false;
            break;
        case PropertyRow::eShown: return false;
    }
    row.set(*mHelper, value);
    return true;
}

bool Properties::_ApplyShapeItem(PropertyItem& item, int id, bool label)
{
    // Ids with a table row are handled there, whatever label says; only the drawing property ids
    // go on to the switch.
    if (const PropertyRow* row = FindPropertyRow(id))
        return _ApplyRow(item, *row);
    IPropertyHelper& h = *mHelper;
    // Used only when label is set: the overloads taking a type then change the label type, while
    // those without one serve the selected shapes.
    const IShape::eType t = IShape::eMeasureLabel;
    switch (id) {
        case eLineStyle: {
            // The clamp keeps the cast within the five values 0 to 4, so 7 would be applied as 4.
            const auto dash = static_cast<dash_style>(std::clamp(item.Value().toInt(), 0, 4));
            label ? h.LineStyle(t, dash) : h.LineStyle(dash);
            return true;
        }
        case eLineWidth: {
            const std::wstring text = item.Value().toString().toStdWString();
            label ? h.SetLineWidth(t, text.c_str()) : h.SetLineWidth(text.c_str());
            return true;
        }
        case eLineColor: {
            // The cast is unchecked, so the colour ids must be given to CColorSelectProp items
            // alone, as _CreateShapeProperty does; the font id likewise belongs to CFontProp.
            const uint32_t c = static_cast<CColorSelectProp&>(item).Color();
            label ? h.LineRGB(t, c) : h.LineRGB(c);
            return true;
        }
        case eLineTransparency:
            label ? h.SetLineTransparency(t, Percent(item.Value().toString()))
                  : h.SetLineTransparency(Percent(item.Value().toString()));
            return true;
        case eStartStyle: h.SetLineSStyle(item.Value().toInt()); return true;
        case eEndStyle: h.SetLineEStyle(item.Value().toInt()); return true;
        case eBackColor: {
            const uint32_t c = static_cast<CColorSelectProp&>(item).Color();
            label ? h.BackRGB(t, c) : h.BackRGB(c);
            return true;
        }
        case eBackTransparency:
            label ? h.SetBackTransparency(t, Percent(item.Value().toString()))
                  : h.SetBackTransparency(Percent(item.Value().toString()));
            return true;
        case eFont: {
            const QFont font = static_cast<CFontProp&>(item).Font();
            const std::wstring face = font.family().toStdWString();
            IPropertyHelper::FontSpec spec;
            spec.face = face.c_str();
            // pixelSize is -1 for a font set in points, as this page's own font item is, so the
            // size is converted at 96 pixels to 72 points: 12 points give 16 pixels and a height
            // of -16.
            const int pixels = font.pixelSize() > 0 ? font.pixelSize() : Round(font.pointSizeF() * 4.0 / 3.0);
            spec.height = -pixels;
            spec.weight = static_cast<int>(font.weight());
            spec.italic = font.italic();
            label ? h.Font(t, spec) : h.Font(spec);
            return true;
        }
        case eFontColor: {
            const uint32_t c = static_cast<CColorSelectProp&>(item).Color();
            label ? h.SetFontColor(t, c) : h.SetFontColor(c);
            return true;
        }
        default: return false;
    }
}

}  // namespace zel::application::window
