#pragma once

#include "tools/string.h"

namespace zel::calibration {

// Four texts of a magnification table row of the store, kept and written back unchanged.
class MagnificationTable {
public:
    MagnificationTable() = default;
    virtual ~MagnificationTable() = default;

    tools::string text[4];
};

}  // namespace zel::calibration
