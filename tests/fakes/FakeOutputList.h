#pragma once

#include <vector>

#include "interface/IOutputList.h"
#include "tests/fakes/CallLog.h"

namespace zel::fakes {

// A measure or statistics list window: records the documents it was asked to update and
// runs the test's repaint, as a list window reads its rows when it redraws.
class FakeOutputList : public IOutputList, public CallLog {
public:
    QWidget* QueryInterfaceWindow() override { return nullptr; }
    void FontSize(int) override {}
    void UpdateFonts() override { Record("UpdateFonts"); }
    void AddDocument(measure::main::Document*) override { Record("AddDocument"); }
    void RemoveDocument(measure::main::Document*) override { Record("RemoveDocument"); }
    QAbstractItemView* FindList(measure::main::Document*) override { return nullptr; }
    void Active(measure::main::Document*) override { Record("Active"); }
    void UpdateList(measure::main::Document* document) override
    {
        Record("UpdateList");
        mDocuments.push_back(document);
    }
    void ChangeSelect(measure::main::Document* document) override
    {
        Record("ChangeSelect");
        mSelected.push_back(document);
    }
    void ChangeUnit() override { Record("ChangeUnit"); }

    std::vector<measure::main::Document*> mDocuments;
    std::vector<measure::main::Document*> mSelected;  // of every ChangeSelect
};

}  // namespace zel::fakes
