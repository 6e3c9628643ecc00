#pragma once

// A combo box whose edit part, when it has one, is the family's Edit with this combo's
// options. The options are copied into the inner edit when the combo is first shown; options
// set later do not reach it. GUI thread only.

#include <QComboBox>

#include "control/custom/IEdit.h"

namespace zel::control::custom {

class Edit;

class Combo : public QComboBox, public IEdit {
    Q_OBJECT

public:
    explicit Combo(QWidget* parent = nullptr);
    ~Combo() override;

    // The inner edit once attached (owned by the combo), else null.
    Edit* InnerEdit() const { return mEdit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Edit* mEdit = nullptr;
};

}  // namespace zel::control::custom
