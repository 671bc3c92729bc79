#pragma once

#include "core/collection.h"
#include "model/sysparamitem.h"

#include <string>

namespace orv {

// The server's named parameters, with typed getters and the server time zone.
class TSYSParams : public TCollectionOf<TSYSParamItem>
{
public:
    TSYSParams();
    const char *ClassName() const override { return "TSYSParams"; }

    bool FindParam(const std::string &Name, TSYSParamItem *&Item) const;
    // Values of parameters that exist with State 1; Default otherwise (and for GetInt when the
    // value is not an integer). GetBool is true exactly for the value "1".
    int GetInt(const std::string &Name, int Default) const;
    bool GetBool(const std::string &Name, bool Default) const;
    std::string GetStr(const std::string &Name, const std::string &Default) const;

    // "ServerTimeZone" in hours (default -5); a nonzero value is cached.
    int ServerTimeZone();
    // The local standard time zone in whole hours, without daylight saving, taken when the
    // list is created.
    int LocalTimeZone() const { return m_localTimeZone; }
    // A local date-time moved to the server's clock.
    double ToServerTime(double t);
    double ServerNow();

    // The standard (non-daylight) offset of the current local time zone, in whole hours.
    static int QueryLocalTimeZone();

private:
    int m_serverTimeZone = 0;
    int m_localTimeZone = 0;
};

} // namespace orv
