#pragma once

#include "core/formatsettings.h"

class QLocale;

namespace orv {

// The number separators of a locale for FormatNumber / FormatPrice: its grouping and decimal
// characters. A separator that is no single ASCII character (a no-break space, an apostrophe
// from outside ASCII) becomes the nearest ASCII one, or keeps the default. The date and time
// separators stay as they are: the grids and reports give their own.
FormatSeparators NumberSeparatorsOf(const QLocale &locale, FormatSeparators base);

// Sets the number separators once from the user's locale; called when the program starts.
void ApplyUserLocaleSeparators();

} // namespace orv
