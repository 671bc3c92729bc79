/*
 * Finds a calculator or text editor by trying a fixed list of program names on PATH in order, and
 * starts the first one found. The error text of a failed start is the whole candidate list when
 * nothing was found, or the path that would not start.
 */
#include "ui/workspace/desktoptools.h"

#include <QProcess>
#include <QStandardPaths>

namespace orv {

QStringList DesktopToolCandidates(TDesktopTool tool)
{
    if (tool == TDesktopTool::Calculator)
        return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
                QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("kwrite"),
            QStringLiteral("mousepad"),
            QStringLiteral("xed"),
            QStringLiteral("pluma"),
            QStringLiteral("leafpad"),
            QStringLiteral("featherpad")};
}

QString FindDesktopTool(TDesktopTool tool)
{
    for (const QString &name : DesktopToolCandidates(tool)) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool StartDesktopTool(TDesktopTool tool, QString &error)
{
    const QString path = FindDesktopTool(tool);
    if (path.isEmpty()) {
        error = DesktopToolCandidates(tool).join(QStringLiteral(", "));
        return false;
    }
    // No arguments are passed, and the started program is not tied to this process.
    if (!QProcess::startDetached(path, {})) {
        error = path;
        return false;
    }
    return true;
}

} // namespace orv
