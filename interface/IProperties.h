#pragma once

#include "interface/IDocking.h"
#include "interface/container/array.h"

namespace zel {

class IShape;
class ICameraView;

// The properties docking window; implemented by the application windows. GUI thread only.
class IProperties : public IDocking {
public:
    virtual void AdjustLayout() = 0;
    // Shows the pages of the first shape's group; keeps a sharing copy of the list.
    virtual void Update(tools::container::array<IShape*>& shapes) = 0;
    // Shows the pages of the view itself; a null view only clears the window.
    virtual void Update(ICameraView* view) = 0;
    virtual void Update() = 0;
    virtual void ForceUpdate() = 0;
    // The information of a picture file; with local false the file-name row is left out.
    virtual void UpdateFile(const wchar_t* path, bool local) = 0;
};

}  // namespace zel
