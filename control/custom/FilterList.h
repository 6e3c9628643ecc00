#pragma once

// The ordered chain of image filters of an image-processing dialog: one row per filter with
// a check box for its enabled flag, its name and its settings text. The user ticks filters on
// and off, moves the selected one up or down, and opens its setting dialog. Ticking and
// moving are reported to the owner. GUI thread only.

#include <QTreeWidget>

#include "interface/filter/IImageFilter.h"
#include "interface/container/set.h"

namespace zel::control::custom {

class Event;

class FilterList : public QTreeWidget {
    Q_OBJECT

public:
    using Chain = tools::container::set<IImageFilter>;

    // The owner is kept by reference, not owned.
    explicit FilterList(Event& owner, QWidget* parent = nullptr);
    ~FilterList() override;

    void Initialize();
    // Keeps the chain (not owned) and shows one row per filter; row 0 is selected.
    void Set(Chain* chain);
    void ArrowUp();
    void ArrowDown();
    // Opens the selected filter's setting dialog when it is enabled.
    void Setting();

protected:
    void _Select(int row);
    int _Select() const;
    void _SetLine(int row);

private:
    void _Move(int from, int to);
    void _ItemChanged(QTreeWidgetItem* item, int column);

    Chain* mChain = nullptr;
    Event& mOwner;
    bool mFilling = false;
};

}  // namespace zel::control::custom
