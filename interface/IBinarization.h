#pragma once
#include "interface/filter/IBinarization.h"
