/*
 * Loads one record from an INI section by walking the record's field table in wire order and
 * reading each field's key with the TIniFile reader that matches the field's kind.
 */
#include "core/iniserializer.h"

#include "core/collectionitem.h"
#include "core/inifile.h"

#include <stdexcept>

namespace orv {

bool TIniSerializer::LoadObject(const std::string &path, TCollectionItemEx *record,
                                const std::string &section)
{
    if (path.empty())
        throw std::invalid_argument("FileName is null");
    if (section.empty())
        throw std::invalid_argument("Section is null");
    if (!record)
        throw std::invalid_argument("obj is null");
    const FieldTable &fields = record->Fields();
    if (fields.Empty())
        return false;
    TIniFile ini(path);
    for (const FieldDef &f : fields.WireOrder()) {
        // Enum is tested before the ordinal kinds, so an enum field gets only 0 or 1 through
        // ReadBool. Fields of any other kind are left unchanged.
        if (f.kind == FieldKind::Enum)
            f.access->SetInt(*record, ini.ReadBool(section, f.name, false) ? 1 : 0);
        else if (IsOrdinalKind(f.kind))
            f.access->SetInt(*record, ini.ReadInteger(section, f.name, 0));
        else if (IsFloatKind(f.kind))
            f.access->SetFloat(*record, ini.ReadFloat(section, f.name, 0));
        else if (f.kind == FieldKind::String)
            f.access->SetStr(*record, ini.ReadString(section, f.name, ""));
    }
    return true;
}

} // namespace orv
