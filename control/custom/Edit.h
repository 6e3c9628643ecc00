#pragma once

// The family's edit box: numeric or text input with a character check, linked to a slider
// and a spin that follow its value. GUI thread only.

#include <QLineEdit>

#include "control/custom/IEdit.h"
#include "tools/string.h"

namespace zel::control::custom {

class Slider;
class Spin;

class Edit : public QLineEdit, public IEdit {
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);
    ~Edit() override;

    // The current text.
    tools::string Text() const;

    // Link both ways (this edit keeps the control, the control keeps this edit). The links
    // are not owned; the host keeps all three alive together.
    void SetSlider(Slider* slider);
    void SetSpin(Spin* spin);
    Slider* LinkedSlider() const { return mSlider; }
    Spin* LinkedSpin() const { return mSpin; }

    // The range of the linked slider and spin, in positions.
    void Range(int lo, int hi);
    // The same in shown values: each bound times 10^decimal, rounded to the nearest position.
    void Range(float lo, float hi);
    // Shows v with the edit's decimals and moves the linked controls to its position.
    // Silent: no signal and no callback.
    void Value(double v);

    // Whether the text passes the range of the linked slider (else spin). Without either, or
    // with equal bounds, every text passes; with a range an empty text fails.
    bool RangeCheck() const;
    // Whether the user may turn the last accepted text into `text` (typing, pasting,
    // dropping): see Edit.cpp.
    bool Accepts(const QString& text) const;

signals:
    // The user changed the text and (for numbers) it lies in the range; the linked slider has
    // followed already. Not sent for changes by Value().
    void Changed();

protected:
    friend class Slider;
    friend class Spin;

    // Shows the value at `position` (value x 10^decimal) and moves the linked controls there.
    void _Value(double position);
    // Called after every text change made by the user.
    void _OnChange();
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    class validator;

    Slider* mSlider = nullptr;
    Spin* mSpin = nullptr;
    bool mKeyDown = false;
    // The text after the last accepted change; what the user's next change is judged from.
    QString mLastText;
    // While the program sets the text, every text is accepted.
    bool mSetting = false;
};

}  // namespace zel::control::custom
