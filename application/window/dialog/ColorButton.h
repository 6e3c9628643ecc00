#pragma once

// A colour button: shows its colour as a swatch; its menu offers an automatic entry with a
// fixed colour and an "other colours" entry that opens the colour chooser. Colours are
// 0x00BBGGRR. GUI thread only.

#include <cstdint>

#include <QToolButton>

namespace zel::application::window::dialog {

class ColorButton : public QToolButton {
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);
    ~ColorButton() override;

    uint32_t Color() const { return mColor; }
    // Silent.
    void SetColor(uint32_t colour);
    // The automatic entry's text and colour.
    void EnableAutomaticButton(const QString& text, uint32_t colour);
    void EnableOtherButton(const QString& text);

signals:
    // The user chose a colour.
    void Changed();

private:
    void _Choose(uint32_t colour);
    void _Paint();

    uint32_t mColor = 0;
    uint32_t mAutomatic = 0;
    QAction* mAutomaticAction = nullptr;
    QAction* mOtherAction = nullptr;
};

}  // namespace zel::application::window::dialog
