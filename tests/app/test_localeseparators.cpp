/*
 * Checks that the number separators taken from a Qt locale drive FormatNumber and FormatPrice,
 * while the date and time separators of the base are kept. Also checks that start-up applies the
 * system locale's number separators. Both tests change process-wide settings, so a guard restores
 * them at scope end.
 */
#include "app/localeseparators.h"
#include "core/formatsettings.h"
#include "core/numberformat.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Restores the process-wide separators after a test that changes them.
struct SeparatorsGuard
{
    // Captured when the guard is built and restored by the destructor, even when a fatal assertion
    // leaves the test early.
    FormatSeparators saved = GetFormatSeparators();
    ~SeparatorsGuard() { SetFormatSeparators(saved); }
};

} // namespace

TEST(LocaleSeparators, MoneyAndPricesUseTheLocaleSeparators)
{
    SeparatorsGuard guard;
    const struct
    {
        const char *locale;
        const char *money; // FormatNumber(2, ...) of 1234567.5
        const char *price; // FormatPrice(4, ...) of 1.08505
    } cases[] = {
        {"C", "1,234,567.50", "1.0851"},
        {"en_US", "1,234,567.50", "1.0851"},
        {"de_DE", "1.234.567,50", "1,0851"},
        {"fr_FR", "1 234 567,50", "1,0851"}, // a no-break space in the locale
        {"de_CH", "1'234'567.50", "1.0851"}, // a typographic apostrophe in the locale
    };
    for (const auto &c : cases) {
        // The date and time separators are '/' and '#' in every case so the checks can tell they
        // came from the base and not from the locale.
        const FormatSeparators base{',', '.', '/', '#'};
        const FormatSeparators s = NumberSeparatorsOf(QLocale(QString::fromLatin1(c.locale)), base);
        EXPECT_EQ(s.date, '/') << c.locale;
        EXPECT_EQ(s.time, '#') << c.locale;
        SetFormatSeparators(s);
        std::string money, price;
        FormatNumber(2, false, "", money, 1234567.5);
        // Rounded to four places, 1.08505 gives 1.0851 in every locale; only the decimal mark
        // changes.
        FormatPrice(4, false, "", price, 1.08505);
        EXPECT_EQ(money, c.money) << c.locale;
        EXPECT_EQ(price, c.price) << c.locale;
    }
}

TEST(LocaleSeparators, StartUpTakesTheNumberSeparatorsOfTheUserLocale)
{
    SeparatorsGuard guard;
    // Values no locale uses, so the test can see that they were replaced.
    SetFormatSeparators(FormatSeparators{'x', 'y', '/', '#'});
    ApplyUserLocaleSeparators();
    // The expectation is built from the system locale, so the test holds whatever locale the
    // machine runs.
    const FormatSeparators want = NumberSeparatorsOf(QLocale::system(), FormatSeparators{});
    const FormatSeparators got = GetFormatSeparators();
    EXPECT_EQ(got.thousand, want.thousand);
    EXPECT_EQ(got.decimal, want.decimal);
    EXPECT_EQ(got.date, '/');
    EXPECT_EQ(got.time, '#');
}
