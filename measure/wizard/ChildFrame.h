#pragma once

// The frame of one document inside the main frame's tabbed document area. GUI thread only.

#include <QMdiSubWindow>

namespace zel::measure::wizard {

class ChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit ChildFrame(QWidget* parent = nullptr);
    ~ChildFrame() override;
};

}  // namespace zel::measure::wizard
