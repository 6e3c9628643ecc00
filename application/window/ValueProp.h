#pragma once

// ValueProp: a plain item of the properties window's grid. Its value is a text or an
// integer; it may offer a list of option texts (with or without free typing) or a spin box
// over an integer range, and it may be shown disabled (greyed, no editor). GUI thread only.

#include <QStringList>

#include "control/custom/PropertyGrid.h"

namespace zel::application::window {

class ValueProp : public control::custom::PropertyItem {
public:
    ValueProp(const QString& name, const QVariant& value, quintptr data);

    void AddOption(const QString& option) { mOptions.append(option); }
    const QStringList& Options() const { return mOptions; }
    // Whether text other than the options may be typed (on by default, as for a plain item).
    void AllowEdit(bool allow) { mAllowEdit = allow; }
    bool AllowEdit() const { return mAllowEdit; }
    // An integer item edited with a spin box; typed values outside min..max are refused.
    void EnableSpinControl(int min, int max);
    bool IsSpin() const { return mSpin; }
    int SpinMin() const { return mMin; }
    int SpinMax() const { return mMax; }
    void Enable(bool enable);
    bool IsEnabled() const { return flags() & Qt::ItemIsEnabled; }

    // The index of the first option equal to text; -1 when none matches.
    int OptionIndex(const QString& text) const { return mOptions.indexOf(text); }

    // Takes a typed or chosen text as the new value; false, with the value kept, when the
    // text is not acceptable (outside the options without free typing, or for a spin item
    // not a whole number within its range) or equals the current value.
    bool TakeText(const QString& text);

    QWidget* CreateEditor(QWidget* parent) override;
    void SetEditorData(QWidget* editor) const override;
    bool TakeEditorData(QWidget* editor) override;
    bool OnDblClk(const QRect& nameRect, const QPoint& point) override;

private:
    QStringList mOptions;
    bool mAllowEdit = true;
    bool mSpin = false;
    int mMin = 0;
    int mMax = 0;
};

}  // namespace zel::application::window
