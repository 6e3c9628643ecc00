// The vector kernels four pixels wide: the width the library is built for.
#include "imaging/filter/kernels_prelude.h"

#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"
