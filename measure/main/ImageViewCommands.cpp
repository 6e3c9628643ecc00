#include "measure/main/ImageView.h"

namespace zel::measure::main {

bool ImageView::_OnViewCommand(unsigned) { return false; }
bool ImageView::_OnUpdateViewCommand(unsigned, control::custom::CommandState&) { return false; }

}  // namespace zel::measure::main
