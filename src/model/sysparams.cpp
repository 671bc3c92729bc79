#include "model/sysparams.h"

#include "model/modelutil.h"

#include <climits>
#include <ctime>

namespace orv {

namespace {

// A whole decimal number in the int range, blanks around it allowed.
bool ParseInt(const std::string &text, int &value)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        if (v > (long long)INT_MAX + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

} // namespace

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
    int v = 0;
    return ParseInt(p->ParamValue, v) ? v : Default;
}

bool TSYSParams::GetBool(const std::string &Name, bool Default) const
{
    LockGuard guard(*this);
    TSYSParamItem *p = nullptr;
    if (!FindParam(Name, p) || p->State != 1)
        return Default;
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
    if (m_serverTimeZone == 0)
        m_serverTimeZone = GetInt("ServerTimeZone", -5);
    return m_serverTimeZone;
}

double TSYSParams::ToServerTime(double t)
{
    return t + (ServerTimeZone() - m_localTimeZone) / 24.0;
}

double TSYSParams::ServerNow()
{
    return ToServerTime(LocalNowDateTime());
}

int TSYSParams::QueryLocalTimeZone()
{
    tzset();
    // `timezone` is the standard offset in seconds west of UTC; as a bias in minutes it is
    // negated and divided into whole hours, truncating, so +05:30 counts as 5.
    const long bias = ::timezone / 60;
    return int(-bias / 60);
}

} // namespace orv
