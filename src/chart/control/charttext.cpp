/*
 * Holds one process-wide pointer to the language table for chart texts; it is set once and read by
 * every ChartText call.
 */
#include "chart/control/charttext.h"

#include "app/sysresources.h"
#include "ui/kit/uikit.h"

namespace orv {

namespace {
TSYSResources *g_resources = nullptr;
}

void SetChartResources(TSYSResources *resources)
{
    g_resources = resources;
}

TSYSResources *ChartResources()
{
    return g_resources;
}

QString ChartText(const char *utf8Default)
{
    if (!g_resources)
        return QString::fromUtf8(utf8Default);
    // The converted default is both key and fallback, so a miss learns the text as its own
    // translation.
    const std::string key = GbkLit(utf8Default);
    return QStr(g_resources->Res("", key, key));
}

} // namespace orv
