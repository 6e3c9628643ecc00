#pragma once

namespace zel {

// The setting dialog of one image filter, made by the object factory for a filter of a chain
// (IFactory::CreateFilterUI). The dialog edits the filter in place while it is open; the
// caller owns it and deletes it through this interface after Modal(). GUI thread only.
class IFilterUIBase {
public:
    IFilterUIBase() = default;
    IFilterUIBase(const IFilterUIBase&) = delete;
    IFilterUIBase& operator=(const IFilterUIBase&) = delete;
    virtual ~IFilterUIBase() = default;

    // Runs the dialog modally. True after OK (the filter keeps the new settings); otherwise
    // the filter has its settings of the opening again and false is returned.
    virtual bool Modal() = 0;
};

}  // namespace zel
