#include "app/localeseparators.h"

#include <QLocale>
#include <QString>

namespace orv {

namespace {

// The separator as one ASCII character, or `fallback` when it has no such form.
char AsciiSeparator(const QString &text, char fallback)
{
    if (text.size() != 1)
        return fallback;
    const char16_t c = text.at(0).unicode();
    if (c == 0x00A0 || c == 0x202F || c == 0x2009) // no-break, narrow and thin spaces
        return ' ';
    if (c == 0x2019 || c == 0x02BC) // typographic apostrophes (Swiss grouping)
        return '\'';
    if (c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9'))
        return char(c);
    return fallback;
}

} // namespace

FormatSeparators NumberSeparatorsOf(const QLocale &locale, FormatSeparators base)
{
    FormatSeparators s = base;
    s.decimal = AsciiSeparator(locale.decimalPoint(), base.decimal);
    s.thousand = AsciiSeparator(locale.groupSeparator(), base.thousand);
    if (s.thousand == s.decimal) // never ambiguous: keep the defaults together
        s = base;
    return s;
}

void ApplyUserLocaleSeparators()
{
    FormatSeparators s = GetFormatSeparators();
    const FormatSeparators number = NumberSeparatorsOf(QLocale::system(), FormatSeparators{});
    s.thousand = number.thousand;
    s.decimal = number.decimal;
    SetFormatSeparators(s);
}

} // namespace orv
