/*
 * Fetches one indicator's formula text from a catalogue file, with NAME=VALUE parameter overrides
 * applied. The file's existence is checked before loading, so a missing file gets its own message
 * rather than the loader's error. Indicator and parameter names go to the catalogue as GBK, and
 * its error texts come back converted to UTF-8. The found entry is copied before parameters are
 * set, so overrides change only that copy.
 */
#include "catalogueentry.h"

#include "chart/data/indicators.h"
#include "core/textcodec.h"

#include <QFile>

namespace orv {

bool CatalogueSource(const std::string &catalogueFile, const std::string &indicator,
                     const std::vector<std::string> &params, std::string &gbkSource,
                     std::string &error)
{
    if (!QFile::exists(QString::fromStdString(catalogueFile))) {
        error = catalogueFile + ": no such catalogue";
        return false;
    }
    TIndicators catalogue;
    if (!catalogue.LoadFromFile(catalogueFile)) {
        error = GbkToUtf8(catalogue.LastError());
        return false;
    }
    const TIndicator *found = catalogue.Find(Utf8ToGbk(indicator));
    if (!found) {
        error = catalogueFile + ": no indicator \"" + indicator + "\"";
        return false;
    }
    TIndicator entry = *found;
    for (const std::string &p : params) {
        const size_t eq = p.find('=');
        // Rejects "N" with no '=' and "=5" with an empty name. The value is everything after the
        // first '=' and is not converted, so "N=" hands SetParameter an empty value.
        if (eq == std::string::npos || eq == 0) {
            error = "--param " + p + ": expected NAME=VALUE";
            return false;
        }
        std::string why;
        if (!entry.SetParameter(Utf8ToGbk(p.substr(0, eq)), p.substr(eq + 1), why)) {
            error = "--param " + p + ": " + GbkToUtf8(why);
            return false;
        }
    }
    gbkSource = entry.ChartSource();
    return true;
}

} // namespace orv
