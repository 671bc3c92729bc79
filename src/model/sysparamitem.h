#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// One named server parameter; only State 1 counts as set.
class TSYSParamItem : public TRecord<TSYSParamItem>
{
public:
    static constexpr const char *kClassName = "TSYSParamItem";

    std::string ParamId;
    std::string ParamValue;
    int32_t State = 0;

    static void DeclareFields(FieldTableBuilder<TSYSParamItem> &f)
    {
        f.Str("ParamId", &TSYSParamItem::ParamId).Str("ParamValue", &TSYSParamItem::ParamValue);
        f.Int("State", &TSYSParamItem::State);
    }
};

} // namespace orv
