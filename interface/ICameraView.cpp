/*
 * Answers name-addressed sends for camera views; a null name matches none of them.
 */
#include "interface/ICameraView.h"

namespace zel {

tools::string ICameraView::InterfaceName()
{
    return _InterfaceName();
}

bool ICameraView::Realization(const wchar_t* name) const
{
    return name && tools::string::Compare(name, L"ICameraView") == 0;
}

}  // namespace zel
