#include "measure/main/ImageView.h"

namespace zel::measure::main {

bool ImageView::_OnLensCommand(unsigned) { return false; }
bool ImageView::_OnUpdateLensCommand(unsigned, control::custom::CommandState&) { return false; }
void ImageView::_OnCommentDialog(uint64_t) {}
void ImageView::_OnCountFinished() {}
void ImageView::_Copy() {}

}  // namespace zel::measure::main
