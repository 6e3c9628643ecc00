#pragma once

#include "interface/IDocking.h"
#include "interface/PlatformTypes.h"

namespace zel {

// The measure list or the statistics list docking window: one list per open document.
// Implemented by the application windows. GUI thread only.
class IOutputList : public IDocking {
public:
    virtual void UpdateFonts() = 0;
    virtual void AddDocument(measure::main::Document* document) = 0;
    virtual void RemoveDocument(measure::main::Document* document) = 0;
    // The list of a document, or null.
    virtual QAbstractItemView* FindList(measure::main::Document* document) = 0;
    virtual void Active(measure::main::Document* document) = 0;
    virtual void UpdateList(measure::main::Document* document) = 0;
    // Marks the rows of the document's selected measurements.
    virtual void ChangeSelect(measure::main::Document* document) = 0;
    virtual void ChangeUnit() = 0;
};

}  // namespace zel
