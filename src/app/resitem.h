#pragma once

#include "core/collectionitem.h"

#include <string>

namespace orv {

// One entry of the language table: a text under (section, key). The section is empty for
// general texts and result codes and a form name for form captions.
class TResItem : public TRecord<TResItem, TCollectionItemEx>
{
public:
    static constexpr const char *kClassName = "TResItem";

    std::string ClassId;
    std::string ResID;
    std::string Resource;

    static void DeclareFields(FieldTableBuilder<TResItem> &f)
    {
        f.Str("ClassId", &TResItem::ClassId).Str("ResID", &TResItem::ResID);
        f.Str("Resource", &TResItem::Resource);
    }
};

} // namespace orv
