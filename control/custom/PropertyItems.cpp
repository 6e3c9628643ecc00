/*
 * Supplies the kinds of property item: check boxes, icon and option lists, a slider, a colour and
 * a font. They differ in how the value is stored, drawn and edited, but share one course: a user's
 * change is compared with the old value where it could be the same, stored, and then reported by
 * NotifyChanged. List items leave that report to the delegate by returning true from
 * TakeEditorData; the others call it themselves. Check boxes are painted and hit-tested with the
 * same rectangle function, so the two must stay together.
 */
#include "control/custom/PropertyItems.h"

#include <algorithm>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "control/custom/ColorRef.h"
#include "control/custom/QtText.h"

namespace zel::control::custom {

namespace {

// The name column less its box: the grid draws the name there.
void PaintName(QPainter* painter, const QStyleOptionViewItem& option, const QString& name, const QRect& box, bool checked,
               bool enabled)
{
    QStyleOptionViewItem rest(option);
    // right() is the box's last pixel, so a box covering 1 to 18 puts the name at 20, one pixel
    // clear of it.
    rest.rect.setLeft(box.right() + 2);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    rest.text = name;
    style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, option.widget);
    DrawCheckBox(painter, option, box, checked, enabled);
}

}  // namespace

QRect CheckBoxRect(const QRect& nameRect)
{
    // A name column 100 wide and 20 high gives a box of 18 by 18 at (1, 1). The width follows the
    // height, so a narrow column does not shrink the box.
    QRect box = nameRect.adjusted(1, 1, -1, -1);
    box.setWidth(box.height());
    return box;
}

void DrawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QRect& box, bool checked, bool enabled)
{
    QStyleOptionButton button;
    button.rect = box;
    // An enabled flag left out makes the style draw the box greyed.
    button.state = (checked ? QStyle::State_On : QStyle::State_Off) | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, option.widget);
}

// --- CCheckEditProp

CCheckEditProp::CCheckEditProp(const QString& name, const wchar_t* value, bool check, const wchar_t* description,
                               quintptr data)
    : PropertyItem(name, ToQString(value), ToQString(description), data), mCheck(check)
{
}

// The check is kept apart from the item's value, so changing it alters no model data and the
// repaint has to be asked for.
void CCheckEditProp::_Toggle()
{
    mCheck = !mCheck;
    if (treeWidget())
        treeWidget()->viewport()->update();
}

bool CCheckEditProp::OnClickName(const QRect& nameRect, const QPoint& point)
{
    // False outside the box lets the grid treat the click as an ordinary selection.
    if (!CheckBoxRect(nameRect).contains(point))
        return false;
    _Toggle();
    NotifyChanged();
    return true;
}

bool CCheckEditProp::OnDblClk(const QRect& nameRect, const QPoint& point)
{
    // The press that began the double click has already toggled the box, so a second toggle here
    // would undo it. Elsewhere the check is toggled and true lets the grid open the value editor.
    if (CheckBoxRect(nameRect).contains(point))
        return false;
    _Toggle();
    NotifyChanged();
    return true;
}

bool CCheckEditProp::PushChar(const QString& text)
{
    // Space toggles, reports and then opens the editor. The item is still used after
    // NotifyChanged, so a slot must not delete it.
    if (text == u" ") {
        _Toggle();
        NotifyChanged();
        if (PropertyGrid* grid = Grid())
            grid->EditValue(this);
    }
    // Other text is consumed too, which keeps it from the tree's search by typed letters.
    return true;
}

bool CCheckEditProp::Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const
{
    if (column != 0)
        return false;
    PaintName(painter, option, text(0), CheckBoxRect(option.rect), mCheck, true);
    return true;
}

// --- CCheckBoxProp

CCheckBoxProp::CCheckBoxProp(const QString& name, bool value, const wchar_t* description, quintptr data)
    : PropertyItem(name, qlonglong(value ? 1 : 0), ToQString(description), data)
{
    setText(1, FormatProperty());
}

void CCheckBoxProp::_Toggle()
{
    // Here the check is the value itself, stored as 1 or 0, so it must be set before the change is
    // reported.
    SetValue(qlonglong(Checked() ? 0 : 1));
    NotifyChanged();
}

bool CCheckBoxProp::OnClickName(const QRect& nameRect, const QPoint& point)
{
    if (!CheckBoxRect(nameRect).contains(point) || !(flags() & Qt::ItemIsEnabled))
        return false;
    _Toggle();
    return true;
}

bool CCheckBoxProp::OnDblClk(const QRect& nameRect, const QPoint& point)
{
    // A double click in the box is left to the press before it, which has toggled already. The
    // result is false in every case, so the grid opens no editor.
    if (!CheckBoxRect(nameRect).contains(point) && (flags() & Qt::ItemIsEnabled))
        _Toggle();
    return false;
}

bool CCheckBoxProp::PushChar(const QString& text)
{
    if (text == u" " && (flags() & Qt::ItemIsEnabled))
        _Toggle();
    return true;
}

bool CCheckBoxProp::Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const
{
    // Claiming the value column without drawing leaves it blank instead of showing the stored
    // number.
    if (column == 1)
        return true;
    PaintName(painter, option, text(0), CheckBoxRect(option.rect), Checked(), flags() & Qt::ItemIsEnabled);
    return true;
}

// --- CIconListProp

CIconCombo::CIconCombo(const QList<QPixmap>& images, const QStringList* names, QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    if (!images.isEmpty())
        setIconSize(images.first().size());
    // Entries are added in image order, so the combo's index is the image's index. Images beyond
    // the end of the names get an empty text.
    for (int i = 0; i < images.size(); ++i)
        addItem(QIcon(images[i]), names && i < names->size() ? names->at(i) : QString());
}

CIconListProp::CIconListProp(const QString& name, const QList<QPixmap>& images, int selected, const QStringList* names,
                             const wchar_t* description, quintptr data)
    : PropertyItem(name, QString::number(selected), ToQString(description), data), mImages(images)
{
    // Without names the list stays empty, and the pictures are shown alone.
    if (names)
        mNames = *names;
}

QRect CIconListProp::IconRect(const QRect& valueRect) const
{
    QRect box = valueRect.adjusted(1, 1, -1, -1);
    int width = box.height();
    // With mExpand set, a value field 22 high and a picture of 64 by 32 give a box 20 high and 20
    // * 64 / 32 = 40 wide; otherwise it is 20 by 20. The height test avoids a division by zero for
    // an empty picture.
    if (mExpand && !mImages.isEmpty() && mImages.first().height() > 0)
        width = box.height() * mImages.first().width() / mImages.first().height();
    box.setWidth(width);
    return box;
}

QWidget* CIconListProp::CreateEditor(QWidget* parent)
{
    return new CIconCombo(mImages, mNames.isEmpty() ? nullptr : &mNames, parent);
}

void CIconListProp::SetEditorData(QWidget* editor) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(mValue.toString().toInt());
}

bool CIconListProp::TakeEditorData(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // A combo without a selection has index -1, which must not replace the value.
    if (!combo || combo->currentIndex() < 0 || combo->currentIndex() == mValue.toString().toInt())
        return false;
    // Stored as a string, as in the constructor: the third picture is "2".
    SetValue(QString::number(combo->currentIndex()));
    return true;
}

bool CIconListProp::Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const
{
    const int index = mValue.toString().toInt();
    // An index without a picture falls back to the grid, which shows the value's text.
    if (column != 1 || index < 0 || index >= mImages.size())
        return false;
    // The view uses the same painter for other cells, so the font set below must not stay in it.
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    QFont font = option.font;
    font.setBold(IsModified());
    painter->setFont(font);
    const QRect box = IconRect(option.rect);
    painter->drawPixmap(box, mImages[index]);
    if (index < mNames.size())
        painter->drawText(option.rect.adjusted(box.width() + 6, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                          mNames[index]);
    painter->restore();
    return true;
}

// --- CSliderProp

CPropSliderCtrl::CPropSliderCtrl(CSliderProp& item, QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Without a filled background the row's own text would show through behind the slider.
    setAutoFillBackground(true);
    // One report when the user lets go, whatever the thumb passed on the way.
    connect(this, &QSlider::sliderReleased, this, [this, &item] { item.OnUpdateValue(*this); });
    // Keys and clicks on the groove come this way. Qt emits actionTriggered before the slider's
    // value is updated, so the report is queued to read the new one; during a drag it is left to
    // sliderReleased. The item is held by reference and must outlive the slider.
    connect(this, &QSlider::actionTriggered, this, [this, &item](int) {
        if (!isSliderDown())
            QMetaObject::invokeMethod(this, [this, &item] { item.OnUpdateValue(*this); }, Qt::QueuedConnection);
    });
}

CSliderProp::CSliderProp(const QString& name, long value, const wchar_t* description, quintptr data)
    : PropertyItem(name, qlonglong(value), ToQString(description), data)
{
}

void CSliderProp::SetRange(int min, int max)
{
    // The limits may come in either order: 100 and 0 become 0 to 100. They are applied when an
    // editor is created, so a slider already open keeps its range.
    mMin = std::min(min, max);
    mMax = std::max(min, max);
}

bool CSliderProp::OnUpdateValue(const QSlider& slider)
{
    // Reports that bring no new value stop here, so one change is not announced twice.
    if (slider.value() != mValue.toLongLong()) {
        SetValue(qlonglong(slider.value()));
        NotifyChanged();
    }
    return true;
}

QWidget* CSliderProp::CreateEditor(QWidget* parent)
{
    auto* slider = new CPropSliderCtrl(*this, parent);
    // The range must be set before SetEditorData, because a slider limits its value to the range
    // it has then.
    slider->setRange(mMin, mMax);
    mSlider = slider;
    return slider;
}

void CSliderProp::SetEditorData(QWidget* editor) const
{
    // setValue triggers neither signal connected in CPropSliderCtrl, so filling the editor is not
    // mistaken for a change by the user.
    if (auto* slider = qobject_cast<QSlider*>(editor))
        slider->setValue(int(mValue.toLongLong()));
}

// --- CColorSelectProp

CColorSelectProp::CColorSelectProp(const QString& name, const uint32_t& colour, const wchar_t* description, quintptr data)
    : PropertyItem(name, uint(colour), ToQString(description), data)
{
    // The base constructor could not reach this class's FormatProperty and showed the plain
    // number; this replaces it with the colour's text.
    setText(1, FormatProperty());
}

QString CColorSelectProp::FormatProperty() const
{
    return ColorRefText(Color());
}

bool CColorSelectProp::OnDblClk(const QRect&, const QPoint&)
{
    const QColor chosen = QColorDialog::getColor(FromColorRef(Color()), treeWidget());
    // A cancelled dialog returns an invalid colour. The comparison is made in the stored form, so
    // choosing the same colour again reports nothing.
    if (chosen.isValid() && ToColorRef(chosen) != Color()) {
        SetValue(uint(ToColorRef(chosen)));
        NotifyChanged();
    }
    return false;
}

bool CColorSelectProp::Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const
{
    if (column != 1)
        return false;
    QStyleOptionViewItem rest(option);
    const QRect swatch = option.rect.adjusted(2, 2, 0, -2);
    // In a row 20 high the swatch is 16 square, from 2 to 17, and the text starts at 22, leaving
    // four pixels between.
    rest.rect.setLeft(option.rect.left() + swatch.height() + 6);
    rest.text = FormatProperty();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, option.widget);
    painter->fillRect(QRect(swatch.topLeft(), QSize(swatch.height(), swatch.height())), FromColorRef(Color()));
    return true;
}

// --- CFontProp

CFontProp::CFontProp(const QString& name, const QFont& font, const wchar_t* description, quintptr data)
    : PropertyItem(name, font, ToQString(description), data)
{
    setText(1, FormatProperty());
}

QString CFontProp::FormatProperty() const
{
    const QFont font = Font();
    // A font sized in pixels has a point size of -1, so the pixel size is shown instead; a 10
    // point Sans reads "Sans, 10".
    return QString("%1, %2").arg(font.family()).arg(font.pointSize() > 0 ? font.pointSize() : font.pixelSize());
}

bool CFontProp::OnDblClk(const QRect&, const QPoint&)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Font(), treeWidget());
    // Cancelling leaves ok false, and accepting the same font is no change either.
    if (ok && chosen != Font()) {
        SetValue(chosen);
        NotifyChanged();
    }
    // The dialog has done the editing, so the grid is told not to open an editor as well.
    return false;
}

// --- COptionProp

COptionProp::COptionProp(const QString& name, const QStringList& options, int selected, const wchar_t* description,
                         quintptr data)
    : PropertyItem(name, selected, ToQString(description), data), mOptions(options)
{
    setText(1, FormatProperty());
}

QString COptionProp::FormatProperty() const
{
    const int i = Selected();
    // The value is an index and the text its option: with "Low" and "High", 1 shows "High" and 2
    // or -1 shows nothing.
    return i >= 0 && i < mOptions.size() ? mOptions[i] : QString();
}

QWidget* COptionProp::CreateEditor(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // Added in list order, so the combo's index can be stored as the value without translation.
    combo->addItems(mOptions);
    return combo;
}

void COptionProp::SetEditorData(QWidget* editor) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(Selected());
}

bool COptionProp::TakeEditorData(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // An empty option list leaves the index at -1, and the old value is then kept.
    if (!combo || combo->currentIndex() < 0 || combo->currentIndex() == Selected())
        return false;
    SetValue(combo->currentIndex());
    return true;
}

}  // namespace zel::control::custom
