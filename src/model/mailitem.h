/*
 * Declares the record of one server message as plain fields, which DeclareFields registers by name
 * and value kind for serialisation.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// A message from the server.
class TMailItem : public TRecord<TMailItem>
{
public:
    static constexpr const char *kClassName = "TMailItem";

    int32_t FId = 0;
    // dt, dtStart and dtEnd are doubles but are registered with Date, so they travel as date-time
    // values.
    double dt = 0;
    std::string mailfrom;
    std::string mailto;
    std::string subject;
    std::string content;
    double dtStart = 0;
    double dtEnd = 0;
    int32_t cType = 0;
    std::string remark;
    int32_t itype = 0;
    int32_t sendok = 0;
    int32_t state = 0;

    // The names match the members exactly, including their mixed case. A member added without a
    // call here is not serialised.
    static void DeclareFields(FieldTableBuilder<TMailItem> &f)
    {
        using T = TMailItem;
        f.Int("FId", &T::FId).Date("dt", &T::dt).Str("mailfrom", &T::mailfrom);
        f.Str("mailto", &T::mailto).Str("subject", &T::subject).Str("content", &T::content);
        f.Date("dtStart", &T::dtStart).Date("dtEnd", &T::dtEnd).Int("cType", &T::cType);
        f.Str("remark", &T::remark).Int("itype", &T::itype).Int("sendok", &T::sendok);
        f.Int("state", &T::state);
    }
};

} // namespace orv
