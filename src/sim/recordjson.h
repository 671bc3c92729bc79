#pragma once

#include "core/collectionitem.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace orv::sim {

// A record as a JSON object keyed by field name (texts turned from GBK into UTF-8), leaving
// out the names in `skip`.
QJsonObject RecordToJson(const TCollectionItemEx &record,
                         const std::vector<std::string> &skip = {});

} // namespace orv::sim
