/*
 * Falls back to the UTF-8 default when there is no data module or no loaded resources; otherwise
 * the table lookup receives that default as its own.
 */
#include "ui/report/reporttexts.h"

#include "app/appdm.h"
#include "app/sysresources.h"
#include "ui/kit/uikit.h"

namespace orv {

QString ReportText(const char *key, const char *utf8Default)
{
    TAppDM *dm = AppDM();
    if (!dm || !dm->Resources)
        return QString::fromUtf8(utf8Default);
    return QStr(dm->Resources->Res("", key, GbkLit(utf8Default)));
}

} // namespace orv
