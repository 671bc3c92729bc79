// Price adjustment by ex-rights records: forward (qsBefore) or backward (qsBack), always from
// the unadjusted prices kept in the Q_ series.

#include "formula/tgs.h"

#include <algorithm>

namespace orv {

namespace {

constexpr const char *kPrices[4] = {"high", "low", "close", "open"};
constexpr size_t kMaxRecords = 41;

} // namespace

// Puts the unadjusted prices back. Bars that arrived after the copies were taken are new raw
// prices: the copies take them over instead of dropping them. With makeCopies, missing copies
// are taken from the current prices.
void TGS::RestoreUnadjusted(bool makeCopies)
{
    for (const char *name : kPrices) {
        Tbian *price = FindSeries(name);
        const std::string qname = std::string("q_") + name;
        Tbian *copy = ComputedSeries.Find(qname);
        if (!price)
            continue;
        if (!copy) {
            if (makeCopies)
                ComputedSeries.Add(qname, 0)->Values() = price->Values();
            continue;
        }
        auto &pv = price->Values();
        auto &cv = copy->Values();
        if (pv.size() > cv.size())
            cv.insert(cv.end(), pv.begin() + long(cv.size()), pv.end());
        pv = cv;
    }
}

bool TGS::ApplyQuanStyle(TQuanStyle style)
{
    const std::vector<ExRightsRecord> &records = m_ownerData->ExRights;
    Tbian *date = FindSeries("date");
    bool havePrices = true;
    for (const char *name : kPrices)
        havePrices = havePrices && FindSeries(name);
    QuanStyle = style;
    if (records.empty() || !date || !havePrices)
        return false;

    RestoreUnadjusted(true);
    if (style == TQuanStyle::qsNone) {
        Execute();
        return true;
    }

    Tbian *series[4];
    for (int k = 0; k < 4; ++k)
        series[k] = FindSeries(kPrices[k]);
    bool applied = false;
    auto apply = [&](const ExRightsRecord &r) {
        const int k = date->Find(double(r.date));
        if (k <= 0)
            return;
        const float b = r.rightsShares / 10;
        const float c = -r.dividend / 10 + r.rightsPrice * b / 10;
        const float d = r.bonus / 10 + 1 + b / 10;
        if (d == 0)
            return;
        for (Tbian *s : series) {
            auto &v = s->Values();
            if (style == TQuanStyle::qsBefore) {
                for (int i = std::min(k, s->Count()) - 1; i >= 0; --i)
                    v[size_t(i)] = float((v[size_t(i)] + c) / d);
            } else {
                for (int i = k; i < s->Count(); ++i)
                    v[size_t(i)] = float(v[size_t(i)] * d - c);
            }
        }
        applied = true;
    };
    if (style == TQuanStyle::qsBefore) {
        const size_t count = std::min(records.size(), kMaxRecords);
        for (size_t idx = count; idx-- > 0;)
            if (records[idx].valid == 1)
                apply(records[idx]);
    } else {
        for (size_t idx = 0; idx < records.size() && idx < kMaxRecords; ++idx) {
            if (records[idx].valid == 0)
                break;
            apply(records[idx]);
        }
    }
    if (applied)
        Execute();
    return applied;
}

} // namespace orv
