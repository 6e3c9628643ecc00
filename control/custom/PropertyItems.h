#pragma once

// The grid items of the properties window: a text with a check box in its name column, a
// boolean drawn as a check box, a choice among the images of an image list, an integer edited
// with a slider, a colour shown by its RGB values, a font and a choice among option texts.
// GUI thread only.

#include <cstdint>

#include <QComboBox>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QSlider>
#include <QStringList>

#include "control/custom/PropertyGrid.h"

namespace zel::control::custom {

// The check box of a name column: the rectangle less 1 on each side, made square.
QRect CheckBoxRect(const QRect& nameRect);
void DrawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QRect& box, bool checked, bool enabled);

class CCheckEditProp : public PropertyItem {
public:
    CCheckEditProp(const QString& name, const wchar_t* value, bool check, const wchar_t* description, quintptr data);

    bool& Check() { return mCheck; }

    bool OnClickName(const QRect& nameRect, const QPoint& point) override;
    bool OnDblClk(const QRect& nameRect, const QPoint& point) override;
    // Space toggles as a double click outside the box; every other character is swallowed,
    // so typing never starts the text editor.
    bool PushChar(const QString& text) override;
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const override;

private:
    void _Toggle();
    bool mCheck;
};

// A boolean (a long that is 0 or not) shown only as the check box.
class CCheckBoxProp : public PropertyItem {
public:
    CCheckBoxProp(const QString& name, bool value, const wchar_t* description, quintptr data);

    bool Checked() const { return mValue.toLongLong() != 0; }
    QString FormatProperty() const override { return QString(); }
    QWidget* CreateEditor(QWidget*) override { return nullptr; }
    bool OnClickName(const QRect& nameRect, const QPoint& point) override;
    bool OnDblClk(const QRect& nameRect, const QPoint& point) override;
    bool PushChar(const QString& text) override;
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const override;

private:
    void _Toggle();
};

// The drop-down of CIconListProp: each image with its name, if any.
class CIconCombo : public QComboBox {
    Q_OBJECT

public:
    CIconCombo(const QList<QPixmap>& images, const QStringList* names, QWidget* parent);
};

// The index of one image of a list; the texts are "0", "1", ...
class CIconListProp : public PropertyItem {
public:
    CIconListProp(const QString& name, const QList<QPixmap>& images, int selected, const QStringList* names,
                  const wchar_t* description, quintptr data);

    bool& Expand() { return mExpand; }
    // The image's box in a value rectangle: the rectangle less 1, square, or with Expand as
    // wide as its height times the images' width over their height.
    QRect IconRect(const QRect& valueRect) const;

    QWidget* CreateEditor(QWidget* parent) override;
    void SetEditorData(QWidget* editor) const override;
    bool TakeEditorData(QWidget* editor) override;
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const override;

private:
    QList<QPixmap> mImages;
    QStringList mNames;
    bool mExpand = false;
};

class CSliderProp;

// The in-place slider of CSliderProp; it hands the position to its item when released.
class CPropSliderCtrl : public QSlider {
    Q_OBJECT

public:
    CPropSliderCtrl(CSliderProp& item, QWidget* parent);
};

class CSliderProp : public PropertyItem {
public:
    CSliderProp(const QString& name, long value, const wchar_t* description, quintptr data);

    void SetRange(int min, int max);
    int Min() const { return mMin; }
    int Max() const { return mMax; }
    // The slider's position becomes the value; the grid is told when it changed.
    bool OnUpdateValue(const QSlider& slider);
    // The open slider, while the editor is shown.
    QSlider* Slider() const { return mSlider; }

    QWidget* CreateEditor(QWidget* parent) override;
    void SetEditorData(QWidget* editor) const override;
    bool TakeEditorData(QWidget*) override { return false; }

private:
    int mMin = 0;
    int mMax = 100;
    QPointer<QSlider> mSlider;
};

// A colour 0x00BBGGRR shown as "R:%d G:%d B:%d"; a double click opens the colour chooser.
class CColorSelectProp : public PropertyItem {
public:
    CColorSelectProp(const QString& name, const uint32_t& colour, const wchar_t* description, quintptr data);

    uint32_t Color() const { return uint32_t(mValue.toUInt()); }
    QString FormatProperty() const override;
    QWidget* CreateEditor(QWidget*) override { return nullptr; }
    bool OnDblClk(const QRect& nameRect, const QPoint& point) override;
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const override;
};

// A font shown by its family and size; a double click opens the font chooser.
class CFontProp : public PropertyItem {
public:
    CFontProp(const QString& name, const QFont& font, const wchar_t* description, quintptr data);

    QFont Font() const { return mValue.value<QFont>(); }
    QString FormatProperty() const override;
    QWidget* CreateEditor(QWidget*) override { return nullptr; }
    bool OnDblClk(const QRect& nameRect, const QPoint& point) override;
};

// One of a fixed list of texts; the value is the chosen index. No free text.
class COptionProp : public PropertyItem {
public:
    COptionProp(const QString& name, const QStringList& options, int selected, const wchar_t* description,
                quintptr data);

    int Selected() const { return mValue.toInt(); }
    QString FormatProperty() const override;
    QWidget* CreateEditor(QWidget* parent) override;
    void SetEditorData(QWidget* editor) const override;
    bool TakeEditorData(QWidget* editor) override;

private:
    QStringList mOptions;
};

}  // namespace zel::control::custom
