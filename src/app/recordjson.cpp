/*
 * Converts records to and from JSON by walking the record's field table and handling each field by
 * its kind. Texts are recoded between GBK and UTF-8, and date-times are written with DateTimeText
 * and read back with ParseDateTimeText. RecordFromJson stops at the first bad key or value, so
 * fields set before it keep their new values.
 */
#include "app/recordjson.h"

#include "core/collectionitem.h"
#include "core/datetime.h"
#include "core/textcodec.h"

#include <QJsonValue>

#include <cmath>
#include <cstdio>

namespace orv {

std::string DateTimeText(double value)
{
    // Both 0 and non-finite values become an empty text, which RecordFromJson reads back as 0.
    if (value == 0 || !std::isfinite(value))
        return {};
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", value, '-', ':');
}

bool ParseDateTimeText(const std::string &text, bool endOfDay, double &value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int n = 0;
    DateTimeParts parts;
    // %n gives the number of characters consumed. Requiring it to equal the length rejects
    // trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3 &&
        size_t(n) == text.size()) {
        // endOfDay only affects the date-only form. A written time is kept as is.
        if (endOfDay) {
            h = 23;
            mi = 59;
            s = 59;
        }
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi,
                           &n) == 6 &&
               (sep == 'T' || sep == ' ')) {
        // Text after hh:mm must be exactly ":ss" and nothing more.
        if (size_t(n) != text.size()) {
            int m2 = 0;
            if (std::sscanf(text.c_str() + n, ":%2d%n", &s, &m2) != 1 ||
                size_t(n + m2) != text.size())
                return false;
        }
    } else {
        return false;
    }
    parts.year = y;
    parts.month = mo;
    parts.day = d;
    parts.hour = h;
    parts.minute = mi;
    parts.second = s;
    // The ranges of month, day and time are left to TryEncodeDateTime, which fails on invalid
    // parts.
    return TryEncodeDateTime(parts, value);
}

QJsonObject RecordToJson(const TCollectionItemEx &record)
{
    QJsonObject o;
    for (const FieldDef &f : record.Fields().Declared()) {
        const QString key = QString::fromStdString(f.name);
        if (f.kind == FieldKind::String) {
            o.insert(key, QString::fromStdString(GbkToUtf8(f.access->GetStr(record))));
        } else if (f.kind == FieldKind::DateTime) {
            o.insert(key, QString::fromStdString(DateTimeText(f.access->GetFloat(record))));
        } else if (IsFloatKind(f.kind)) {
            const double v = f.access->GetFloat(record);
            // JSON cannot hold NaN or infinity, so such values are written as null.
            o.insert(key, std::isfinite(v) ? QJsonValue(v) : QJsonValue());
        } else if (IsOrdinalKind(f.kind)) {
            // Fields of any other kind are left out of the object.
            o.insert(key, qint64(f.access->GetInt(record)));
        }
    }
    return o;
}

bool RecordFromJson(const QJsonObject &json, TCollectionItemEx &record, std::string &error,
                    const std::vector<std::string> &ignore)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string key = it.key().toStdString();
        bool skip = false;
        for (const std::string &i : ignore)
            skip = skip || i == key;
        if (skip)
            continue;
        const FieldDef *f = record.Fields().Find(key);
        // A field is accepted only when its name equals the key exactly, whatever Find matched.
        if (!f || f->name != key) {
            error = "unknown field \"" + key + "\"";
            return false;
        }
        const QJsonValue v = it.value();
        if (f->kind == FieldKind::String) {
            if (!v.isString()) {
                error = "field \"" + key + "\" must be a text";
                return false;
            }
            f->access->SetStr(record, Utf8ToGbk(v.toString().toStdString()));
        } else if (f->kind == FieldKind::DateTime) {
            double d = 0;
            // A number is taken as the raw date-time value. An empty text leaves d at 0.
            if (v.isDouble()) {
                d = v.toDouble();
            } else if (!v.isString() ||
                       (!v.toString().isEmpty() &&
                        !ParseDateTimeText(v.toString().toStdString(), false, d))) {
                error = "field \"" + key + "\" must be a date-time";
                return false;
            }
            f->access->SetFloat(record, d);
        } else if (IsFloatKind(f->kind)) {
            if (!v.isDouble()) {
                error = "field \"" + key + "\" must be a number";
                return false;
            }
            f->access->SetFloat(record, v.toDouble());
        } else if (IsOrdinalKind(f->kind)) {
            const double d = v.toDouble();
            // A whole number within int32 range: 3.0 is stored as 3, while 3.5 or 3e10 fail.
            if (!v.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) {
                error = "field \"" + key + "\" must be a whole number";
                return false;
            }
            f->access->SetInt(record, int64_t(d));
        }
    }
    return true;
}

} // namespace orv
