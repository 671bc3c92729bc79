#pragma once

// The desktop programs the "交易工具" menu starts: a calculator and a text editor, whichever
// of the usual ones is installed.

#include <QString>
#include <QStringList>

namespace orv {

enum class TDesktopTool { Calculator, TextEditor };

// The program names tried, in order.
QStringList DesktopToolCandidates(TDesktopTool tool);
// The full path of the first candidate found on PATH, or empty.
QString FindDesktopTool(TDesktopTool tool);
// Starts the tool detached; false (with `error` set) when none is installed or it fails.
bool StartDesktopTool(TDesktopTool tool, QString &error);

} // namespace orv
