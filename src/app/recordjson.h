#pragma once

#include <QJsonObject>

#include <string>
#include <vector>

namespace orv {

class TCollectionItemEx;

// A record as a JSON object keyed by its field names, in declaration order of the field table:
// texts turned from GBK into UTF-8, date-times as "yyyy-mm-dd hh:nn:ss" (empty for 0).
QJsonObject RecordToJson(const TCollectionItemEx &record);

// Sets the fields named in `json` (UTF-8 texts become GBK; date-times may be numbers or texts
// as RecordToJson writes them). Keys in `ignore` are skipped. False with `error` for a key the
// record does not have or a value of the wrong kind.
bool RecordFromJson(const QJsonObject &json, TCollectionItemEx &record, std::string &error,
                    const std::vector<std::string> &ignore = {});

// "yyyy-mm-dd hh:nn:ss" of a date-time, empty for 0.
std::string DateTimeText(double value);
// Parses "yyyy-mm-dd", "yyyy-mm-ddThh:mm", "yyyy-mm-dd hh:mm[:ss]". A date without a time is
// the start of that day, or its last second when `endOfDay`. False for anything else.
bool ParseDateTimeText(const std::string &text, bool endOfDay, double &value);

} // namespace orv
