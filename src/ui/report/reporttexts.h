#pragma once

#include <QString>

namespace orv {

// A text of the report windows from the language table (general section) by key, with the
// built-in Chinese text as default. Safe before the data module exists.
QString ReportText(const char *key, const char *utf8Default);

} // namespace orv
