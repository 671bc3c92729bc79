#pragma once

// The side of a trade that a gesture asks for: a quote cell, a tile's price button, the chart's
// sell and buy boxes, a menu. Every view and every signal that carries a side uses this one type,
// so no reader has to remember which widget counts 1 as buy and which as sell.

namespace orv {

enum class TTradeSide {
    Sell = 0,
    Buy = 1,
    Either = 2, // no side chosen: the order dialog asks
};

} // namespace orv
