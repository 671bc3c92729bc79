#pragma once

#include <QJsonObject>

#include <string>

namespace orv::cli {

// One JSON object as one line on standard output, flushed at once so that a reader of a pipe
// sees every event when it happens.
void PrintJson(const QJsonObject &object);
// {"error": text, "code": code} on standard output.
void PrintError(const std::string &utf8Text, int code);
// A GBK text as a JSON string value.
QString Utf8Of(const std::string &gbk);

} // namespace orv::cli
