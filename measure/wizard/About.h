#pragma once

// The About box: the product's name, version and copyright, shown modally by the About
// command. GUI thread only.

#include "control/window/Dialog.h"

class QLabel;

namespace zel::measure::wizard {

class About : public control::window::Dialog {
    Q_OBJECT
public:
    // The dialog's template id; the version line is the control named 1070.
    static constexpr unsigned kTemplate = 100;

    explicit About(QWidget* parent = nullptr);
    ~About() override;

    bool OnInitDialog() override;
    // The version line, e.g. "Vistrel Version 1.0.0 (x64)".
    QString VersionText() const;

private:
    QLabel* mVersion;
};

}  // namespace zel::measure::wizard
