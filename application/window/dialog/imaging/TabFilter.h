#pragma once

// The filter page: the binarisation's pre-filter chain in a filter list (1001, buttons up
// 1100, down 1101, setting 1102) beside a small preview of the source picture (1070).
// GUI thread only.

#include "application/window/dialog/imaging/TabChild.h"

namespace zel::control::custom {
class FilterList;
class Image;
}

namespace zel::application::window::dialog::imaging {

class TabFilter : public TabChild, public control::custom::Event {
    Q_OBJECT

public:
    explicit TabFilter(TabParent* parent);
    ~TabFilter() override;

    bool OnInitDialog() override;
    void UpdateControls() override;
    void PreExec() override {}
    void PostExec() override;
    void OnChangeControlValue(QWidget* sender) override;

    control::custom::FilterList* List() const { return mList; }

private:
    void _ShowSource();

    control::custom::FilterList* mList;
    control::custom::Image* mImage;
    bool mReady = false;
    const void* mShown = nullptr;  // the source picture the thumbnail was made from
};

}  // namespace zel::application::window::dialog::imaging
