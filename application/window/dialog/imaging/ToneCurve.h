#pragma once

// The tone-curve dialog: a curve per channel (luminance, red, green, blue) over the picture's
// histogram, previewed live in the active view, with ten named presets in tonecurve.csv in
// the document folder. Moving the pointer out of the dialog picks the colour under it in the
// image view and marks its value on the curve; a left click then adds a point there.
// GUI thread only.

#include <cstdint>

#include "application/window/dialog/imaging/ImagingBase1.h"
#include "application/window/dialog/imaging/ToneCurvePresets.h"
#include "control/custom/Event.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zel {
class ITornCurveFilter;
}

namespace zel::control::custom {
class ToneCurve;
}

namespace zel::application::window::dialog::imaging {

class ToneCurve : public ImagingBase1, public control::custom::Event {
    Q_OBJECT

public:
    void accept() override { OnOK(); }
    ToneCurve();
    ~ToneCurve() override;

    bool OnInitDialog() override;
    void OnChangeControlValue(QWidget* sender) override;
    void OnChannel(int channel);
    void OnReset();
    void OnPreset(int k);
    void OnSave();
    void OnOK();

    // The colour of the active view's picture under a point of this dialog (client
    // coordinates), as 0x00BBGGRR; false over no picture.
    bool GetOrgColor(const QPoint& point, uint32_t& colour);

    // Reads the presets and lists their names (ten entries, none chosen).
    void LoadPresets(const wchar_t* path);
    // Where the presets are read from and saved to (the document folder's tonecurve.csv).
    static tools::string PresetPath();

    control::custom::ToneCurve* Editor() const { return mEditor; }
    ITornCurveFilter* CurveFilter() const { return mFilter; }
    QComboBox* Presets() const { return mPresets; }
    QLineEdit* PresetName() const { return mName; }
    const ToneCurvePresets& PresetFile() const { return mFile; }

protected:
    void _PreExec() override {}
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _EndPick();

    control::custom::ToneCurve* mEditor;
    QLabel* mLocation;
    QButtonGroup* mChannels;
    QCheckBox* mHistogram;
    QCheckBox* mSnap;
    QComboBox* mPresets;
    QLineEdit* mName;
    ITornCurveFilter* mFilter = nullptr;  // owned by the chain
    ToneCurvePresets mFile;
    bool mPicking = false;
    // While a preset brings every channel's table up to date, the editor's reports wait.
    bool mLoading = false;
};

}  // namespace zel::application::window::dialog::imaging
