#pragma once

#include <QList>
#include <QWidget>

#include "control/custom/RibbonElement.h"

class QHBoxLayout;

namespace zel::control::custom {

// A row of elements that stands as one small element in its panel. It owns its members and
// has no command of its own. GUI thread only.
class RibbonButtonsGroup : public QWidget, public RibbonElement {
    Q_OBJECT

public:
    explicit RibbonButtonsGroup(unsigned id = 0, QWidget* parent = nullptr);
    ~RibbonButtonsGroup() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return QString(); }
    void SetText(const QString&) override {}
    bool IsCommand() const override { return false; }
    QList<RibbonElement*> Children() const override { return mElements; }

    void Add(RibbonElement* element);
    int Count() const { return static_cast<int>(mElements.size()); }
    RibbonElement* Element(int index) const { return mElements.value(index); }

private:
    QList<RibbonElement*> mElements;
    QHBoxLayout* mLayout;
};

}  // namespace zel::control::custom
