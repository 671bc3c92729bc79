#pragma once

#include <string>

namespace orv {

class TCollectionItemEx;

// Fills a record from one section of an INI file, every field from the key of its name.
class TIniSerializer
{
public:
    // Throws std::invalid_argument "FileName is null", "Section is null" or "obj is null" for
    // missing arguments. False when the record has no fields. Absent keys reset their field to
    // 0 / false / empty.
    static bool LoadObject(const std::string &path, TCollectionItemEx *record,
                           const std::string &section);
};

} // namespace orv
