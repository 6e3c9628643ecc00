#include "measure/wizard/ChildFrame.h"

namespace zel::measure::wizard {

ChildFrame::ChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // A closed frame goes with its view and its document.
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildFrame::~ChildFrame() = default;

}  // namespace zel::measure::wizard
