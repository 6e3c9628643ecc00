#pragma once

// A preview picture, scaled to the control's size when given and drawn centred on the button
// face. Nothing is drawn without a picture. GUI thread only.

#include <QWidget>

#include "tools/direct2d/wic.h"

namespace zel::control::custom {

class Image : public QWidget {
    Q_OBJECT

public:
    explicit Image(QWidget* parent = nullptr);
    ~Image() override;

    void SetImage(const tools::direct2d::wic& image);
    const tools::direct2d::wic& Picture() const { return mImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    tools::direct2d::wic mImage;
};

}  // namespace zel::control::custom
