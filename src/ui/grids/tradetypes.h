#pragma once

namespace orv {

// The side a quote view asks to trade, and the kind of a position's protective order.
enum TTradeType { ttSell = 0, ttBuy = 1, ttAll = 2 };
enum TTradePendType { tpStop = 0, tpLimit = 1 };

} // namespace orv
