#pragma once

#include "model/tradeside.h"

namespace orv {

// The kind of a position's protective order. (The side of a trade is TTradeSide.)
enum TTradePendType { tpStop = 0, tpLimit = 1 };

} // namespace orv
