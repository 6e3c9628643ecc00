#pragma once

// A ribbon colour button: the current colour under its text, and a drop-down of palette
// colours with an optional automatic colour and an optional button for any further colour.
// Choosing one runs the button's command; the handler reads GetColor() or
// GetSelectedIndex(). Colours are 0x00BBGGRR values. GUI thread only.

#include <cstdint>
#include <vector>

#include <QToolButton>

#include "control/custom/RibbonElement.h"

class QGridLayout;
class QMenu;

namespace zel::control::custom {

class RibbonColorButton : public QToolButton, public RibbonElement {
    Q_OBJECT

public:
    RibbonColorButton(unsigned id, const QString& text, uint32_t color = 0, QWidget* parent = nullptr);
    ~RibbonColorButton() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& text) override;

    void AddColor(uint32_t color);
    void RemoveAllColors();
    int GetColorCount() const { return static_cast<int>(mColors.size()); }
    uint32_t GetPaletteColor(int index) const;
    // An empty label takes the button away.
    void EnableAutomaticButton(const QString& label, uint32_t color);
    void EnableOtherButton(const QString& label);
    QString AutomaticLabel() const { return mAutomaticLabel; }
    QString OtherLabel() const { return mOtherLabel; }

    // Set by the program: no command runs. Selects the palette entry of that colour, if any.
    void SetColor(uint32_t color);
    uint32_t GetColor() const { return mColor; }
    // The palette position of the chosen colour; -1 for the automatic or a further colour.
    int GetSelectedIndex() const { return mSelected; }

    static QColor ToColor(uint32_t colorref);
    static uint32_t FromColor(const QColor& color);

    // Chooses as the user would; -1 chooses the automatic colour.
    void Choose(int index);

private:
    void _Build();
    void _Picked(uint32_t color, int index);

    std::vector<uint32_t> mColors;
    uint32_t mColor;
    int mSelected = -1;
    QString mAutomaticLabel;
    uint32_t mAutomatic = 0;
    QString mOtherLabel;
    QMenu* mMenu;
};

}  // namespace zel::control::custom
