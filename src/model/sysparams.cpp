/*
 * Holds the server's named parameters, matched by SameText on ParamId. Typed getters fall back to
 * a default unless the parameter exists with State 1. Local date-times are converted to server
 * time using the hour difference between the ServerTimeZone parameter and the local standard
 * offset read at construction.
 */
#include "model/sysparams.h"

#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/modelutil.h"

#include <climits>
#include <ctime>

namespace orv {

TSYSParams::TSYSParams() : m_localTimeZone(QueryLocalTimeZone()) {}

bool TSYSParams::FindParam(const std::string &Name, TSYSParamItem *&Item) const
{
    LockGuard guard(*this);
    Item = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TSYSParamItem *p = At(i);
        if (SameText(p->ParamId, Name)) {
            Item = p;
            return true;
        }
    }
    return false;
}

int TSYSParams::GetInt(const std::string &Name, int Default) const
{
    LockGuard guard(*this);
    TSYSParamItem *p = nullptr;
    if (!FindParam(Name, p) || p->State != 1)
        return Default;
    long long v = 0;
    // A value outside the int range, such as "3000000000", returns the default like any unparsable
    // text.
    if (!TryParseInt(p->ParamValue, v) || v < INT_MIN || v > INT_MAX)
        return Default;
    return int(v);
}

bool TSYSParams::GetBool(const std::string &Name, bool Default) const
{
    LockGuard guard(*this);
    TSYSParamItem *p = nullptr;
    if (!FindParam(Name, p) || p->State != 1)
        return Default;
    // Only the exact text "1" is true; "true" or "2" read as false.
    return p->ParamValue == "1";
}

std::string TSYSParams::GetStr(const std::string &Name, const std::string &Default) const
{
    LockGuard guard(*this);
    TSYSParamItem *p = nullptr;
    if (!FindParam(Name, p) || p->State != 1)
        return Default;
    return p->ParamValue;
}

int TSYSParams::ServerTimeZone()
{
    // Zero marks the value as not yet read. A configured zone of 0 is therefore re-read on every
    // call, while the default -5 is cached even if the parameter arrives later.
    if (m_serverTimeZone == 0)
        m_serverTimeZone = GetInt("ServerTimeZone", -5);
    return m_serverTimeZone;
}

double TSYSParams::ToServerTime(double t)
{
    // The hour difference is converted to days: a server zone of -5 and a local zone of 8 give
    // -13/24, that is 13 hours earlier.
    return t + (ServerTimeZone() - m_localTimeZone) / 24.0;
}

double TSYSParams::ServerNow()
{
    return ToServerTime(NowDateTime());
}

int TSYSParams::QueryLocalTimeZone()
{
    // tzset loads the zone from the environment before `timezone` is read.
    tzset();
    // `timezone` is the standard offset in seconds west of UTC; as a bias in minutes it is
    // negated and divided into whole hours, truncating, so +05:30 counts as 5.
    const long bias = ::timezone / 60;
    return int(-bias / 60);
}

} // namespace orv
