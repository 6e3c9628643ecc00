#pragma once

#include "interface/container/array.h"

namespace zel {

class IShape;

// One row of the measure or statistics list, implemented by the shape catalogue's results.
// The row belongs to its measurement; the lists only read it, on the GUI thread.
class IOutputItem {
public:
    IOutputItem() = default;
    IOutputItem(const IOutputItem&) = delete;
    IOutputItem& operator=(const IOutputItem&) = delete;
    virtual ~IOutputItem() = default;

    // Appends the row's column texts; they live as long as the row.
    virtual void ToString(tools::container::array<const wchar_t*>& columns) = 0;
    // The measurement the row belongs to (not owned).
    virtual IShape* Shape() = 0;
    virtual bool IsEmpty() const { return false; }
};

}  // namespace zel
