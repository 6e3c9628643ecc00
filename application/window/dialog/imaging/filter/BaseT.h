#pragma once

// The setting dialog of one filter of a chain: every accepted control change writes into the
// filter at once and runs the owner's preview; Cancel or closing gives the filter back the
// settings it had when the dialog opened and runs the preview again. The owner is found from
// the parent window: an imaging dialog, or a page of the binarisation dialog. GUI thread only.

#include <QDialog>
#include <QPointer>

#include "control/window/Dialog.h"
#include "interface/IFilterUIBase.h"

namespace zel::application::window::dialog::imaging::filter {

// The preview of the owner that parent stands for (nothing for any other window).
void RunOwnerPreview(QWidget* parent);

template <class T>
class BaseT : public control::window::Dialog, public IFilterUIBase {
public:
    // The filter is not owned; it must outlive the dialog.
    BaseT(T* filter, unsigned templateId, QWidget* parent)
        : Dialog(templateId, parent), mFilter(filter), mSaved(*filter), mOwner(parent)
    {
    }
    ~BaseT() override = default;

    bool Modal() override
    {
        if (exec() == QDialog::Accepted)
            return true;
        *mFilter = mSaved;
        RunOwnerPreview(mOwner);
        return false;
    }

    T* Filter() const { return mFilter; }

protected:
    // The controls into the filter.
    virtual void _GetData() = 0;
    void _Exec()
    {
        _GetData();
        RunOwnerPreview(mOwner);
    }

    T* mFilter;
    T mSaved;
    QPointer<QWidget> mOwner;
};

}  // namespace zel::application::window::dialog::imaging::filter
