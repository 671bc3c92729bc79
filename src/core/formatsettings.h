#pragma once

namespace orv {

// The separators the number and date formats use. They start English-style (',' grouping,
// '.' decimals, '-' between date parts, ':' between time parts); the program sets them once
// from the user's locale at start-up. Reads and writes are atomic, so formatting from any
// thread is safe.
struct FormatSeparators
{
    char thousand = ',';
    char decimal = '.';
    char date = '-';
    char time = ':';
};

FormatSeparators GetFormatSeparators();
void SetFormatSeparators(const FormatSeparators &separators);

} // namespace orv
