#pragma once

// The server-setting dialog: edits the microscope's IPv4 address kept in
// "LOCAL/SERVER/ADDRESS". The address control (id 1000) is four fields of 0 to 255. A stored
// address that is not four dot-separated parts opens as 127.0.0.1. An address that cannot be
// stored is reported and the dialog stays open. GUI thread only.

#include <array>
#include <cstdint>

#include "control/window/Dialog.h"

class QSpinBox;
class QPushButton;

namespace zel::application::window::dialog::etc {

class ServerSetting : public control::window::Dialog {
    Q_OBJECT
public:
    explicit ServerSetting(QWidget* parent);
    ~ServerSetting() override;

    // The four parts of a stored address, each cut to 8 bits; 127.0.0.1 unless the text has
    // exactly four parts.
    static std::array<uint8_t, 4> Parse(const QString& text);

    std::array<uint8_t, 4> Address() const;
    void Address(const std::array<uint8_t, 4>& address);
    QSpinBox* Field(int index) const { return mField[index]; }
    QPushButton* OkButton() const { return mOk; }

protected:
    void accept() override;

private:
    std::array<QSpinBox*, 4> mField{};
    QPushButton* mOk;
};

}  // namespace zel::application::window::dialog::etc
