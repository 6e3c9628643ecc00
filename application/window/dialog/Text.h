#pragma once

// The comment text dialog: the text, font face, size, bold, italic, colour and the resize
// flag of one comment text shape. OK writes them into the shape's option; Cancel changes
// nothing. The resize flag's last state is offered again by the next dialog of the process.
// GUI thread only.

#include "control/window/Dialog.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;

namespace zel {
class IShape;
class ICommentTextOption;
}

namespace zel::application::window::dialog {

class ColorButton;

class Text : public control::window::Dialog {
    Q_OBJECT

public:
    void accept() override { OnOK(); }
    // The shape is not owned; it outlives the dialog.
    Text(IShape* comment, QWidget* parent);
    ~Text() override;

    bool OnInitDialog() override;
    void OnOK();

    static bool& DefReset() { return mDefReset; }
    // The index of the first size entry, searching from the second and wrapping round, whose
    // text begins with `prefix`; -1 when none does.
    static int FindSize(const QStringList& entries, const QString& prefix);

    QLineEdit* TextEdit() const { return mText; }
    QFontComboBox* FontCombo() const { return mFont; }
    QComboBox* SizeCombo() const { return mSize; }
    ColorButton* ColorBox() const { return mColor; }
    QCheckBox* Bold() const { return mBold; }
    QCheckBox* Italic() const { return mItalic; }
    QCheckBox* Resize() const { return mResize; }

private:
    ICommentTextOption* _Option() const;

    static bool mDefReset;

    IShape* mShape;
    QLineEdit* mText;
    QFontComboBox* mFont;
    ColorButton* mColor;
    QComboBox* mSize;
    QCheckBox* mBold;
    QCheckBox* mItalic;
    QCheckBox* mResize;
    // The face the font combo showed at the start: a font missing on this desktop shows as
    // its substitute, which must not replace the text's own font unless the user chooses.
    QString mShownFace;
};

}  // namespace zel::application::window::dialog
