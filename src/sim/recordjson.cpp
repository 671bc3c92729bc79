/*
 * Turns a record into a JSON object by walking its declared fields in order, writing integers,
 * floats and GBK texts converted to UTF-8 under each field's name.
 */
#include "sim/recordjson.h"

#include "core/textcodec.h"

#include <algorithm>

namespace orv::sim {

QJsonObject RecordToJson(const TCollectionItemEx &record, const std::vector<std::string> &skip)
{
    QJsonObject o;
    for (const FieldDef &f : record.Fields().Declared()) {
        if (std::find(skip.begin(), skip.end(), f.name) != skip.end())
            continue;
        const QString key = QString::fromStdString(f.name);
        // Fields of any other kind get no key at all, just like the names in skip.
        if (IsOrdinalKind(f.kind))
            o.insert(key, qint64(f.access->GetInt(record)));
        else if (IsFloatKind(f.kind))
            o.insert(key, f.access->GetFloat(record));
        else if (f.kind == FieldKind::String)
            o.insert(key, QString::fromStdString(GbkToUtf8(f.access->GetStr(record))));
    }
    return o;
}

} // namespace orv::sim
