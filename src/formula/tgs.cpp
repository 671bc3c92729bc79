// The engine's data side: creation, feeding bars, finding and resolving names, result series.

#include "formula/tgs.h"

#include "formula/formulatext.h"
#include "formula/formulatexts.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orv {

namespace {

// NaN and infinities become 0, so values stored by SetSeries and PutValue are finite.
double FiniteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Days since 0000-03-01 of the proleptic Gregorian calendar (any integers accepted).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the March-based year.
    y -= m <= 2;
    // Floor division by 400 also for negative years keeps yoe in 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // mp counts months from March: March is 0 and February 11.
    const int64_t mp = (m + 9) % 12;
    // (153 * mp + 2) / 5 is the day count before month mp, e.g. 31 for April (mp 1).
    const int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

int64_t ToInt(double v)
{
    // NaN fails both comparisons and gives 0 like values outside ±1e15; the bound keeps the cast
    // within int64_t range.
    if (!(v > -1e15 && v < 1e15))
        return 0;
    return static_cast<int64_t>(v);
}

bool IsDerivedName(const std::string &n)
{
    return n == "datetoday" || n == "year" || n == "month" || n == "day" || n == "week" ||
           n == "hour" || n == "minute" || n == "fromopen";
}

bool IsTimeDerived(const std::string &n)
{
    return n == "hour" || n == "minute" || n == "fromopen";
}

double DerivedValue(const std::string &n, double base)
{
    // Dates are read as YYYYMMDD: year v / 10000, month the hundreds pair, day the last two
    // digits.
    const int64_t v = ToInt(base);
    if (n == "year")
        return double(v / 10000);
    if (n == "month")
        return double((v % 10000) / 100);
    if (n == "day")
        return double(v % 100);
    if (n == "datetoday" || n == "week") {
        // Guard absurd dates: the month is folded into 1..12 only for the calendar arithmetic.
        int64_t y = v / 10000, m = (v % 10000) / 100, d = v % 100;
        // Only the month is folded; the day goes to DaysFromCivil unchanged.
        if (m < 1 || m > 12)
            m = m < 1 ? 1 : 12;
        int64_t days = DaysFromCivil(y, m, d);
        if (n == "datetoday")
            return double(days - DaysFromCivil(1990, 12, 19));
        // 1970-01-01 (day 719468 here) was a Thursday: Sunday = 1 ... Saturday = 7.
        int64_t wd = ((days - 719468) % 7 + 7 + 4) % 7; // 0 = Sunday
        // Adding 7 before the last % 7 keeps wd in 0..6 for days before day 719468, where C++
        // remainders are negative.
        return double(wd + 1);
    }
    // Times are read as HHMM: 1045 gives hour 10, minute 45 and fromopen 10*60+45-570 = 75.
    if (n == "hour")
        return double(v / 100);
    if (n == "minute")
        return double(v % 100);
    // fromopen: minutes since 09:30
    return double((v / 100) * 60 + v % 100 - 570);
}

bool ParseNumber(const std::string &text, double &value)
{
    // Any character other than digits, '-' and '.' fails before from_chars, so "1e3" and "+5" are
    // not numbers; value changes only on success.
    if (text.empty())
        return false;
    for (char c : text)
        if (!(c == '-' || c == '.' || (c >= '0' && c <= '9')))
            return false;
    double v = 0;
    const char *b = text.data(), *e = text.data() + text.size();
    // from_chars must use the whole text: "1.2.3" stops early and fails.
    auto [ptr, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || ptr != e || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

// Reads a 21-byte little-endian record: flag at 0, date at 1, floats at 5, 9, 13 and 17; p needs
// 21 readable bytes.
ExRightsRecord ExRightsRecord::FromBytes(const unsigned char *p)
{
    // Bytes are combined by shifts and floats taken by memcpy of their bits, so the result does
    // not depend on the host's byte order or alignment.
    auto u32 = [p](int at) {
        return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 |
               uint32_t(p[at + 3]) << 24;
    };
    auto f32 = [&](int at) {
        uint32_t bits = u32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    ExRightsRecord r;
    r.valid = p[0];
    r.date = static_cast<int32_t>(u32(1));
    r.dividend = f32(5);
    r.rightsPrice = f32(9);
    r.bonus = f32(13);
    r.rightsShares = f32(17);
    return r;
}

// Writes the same layout FromBytes reads, so a record survives a round trip.
void ExRightsRecord::ToBytes(unsigned char *p) const
{
    auto put = [p](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            p[at + k] = static_cast<unsigned char>(v >> (8 * k));
    };
    auto putf = [&](int at, float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put(at, bits);
    };
    p[0] = valid;
    put(1, static_cast<uint32_t>(date));
    putf(5, dividend);
    putf(9, rightsPrice);
    putf(13, bonus);
    putf(17, rightsShares);
}

TGS::TGS(TGS *parent)
{
    // A child shares its parent's bar series and owner data through the shared pointers and does
    // not own the bars; a root engine creates both.
    if (parent) {
        m_source = parent->m_source;
        m_ownsSource = false;
        m_ownerData = parent->m_ownerData;
    } else {
        m_source = std::make_shared<TSeriesList>();
        m_ownerData = std::make_shared<TOwnerData>();
    }
    RegisterBuiltins(*this);
}

TGS::~TGS() = default;

void TGS::ShowMessage(const std::string &text) const
{
    if (OnShowMessage)
        OnShowMessage(text);
}

bool TGS::SetSeries(const std::string &name, const double *values, int n)
{
    // A negative count, or a null array with a positive count, means no values, which still
    // creates a missing series.
    if (n < 0 || (n > 0 && !values))
        n = 0;
    // One call must pass fewer than kMaxValues values, while appending may bring an existing
    // series to exactly kMaxValues; a refused call appends nothing.
    if (n >= kMaxValues) {
        LastError = Text(FText::DataOverflow);
        return false;
    }
    const std::string lower = ftext::LowerAscii(name);
    Tbian *s = m_source->Find(lower);
    if (!s) {
        s = m_source->Add(lower, 0);
    } else if (s->Count() + n > kMaxValues) {
        LastError = Text(FText::DataOverflow);
        return false;
    }
    auto &v = s->Values();
    v.reserve(v.size() + size_t(n));
    for (int i = 0; i < n; ++i)
        v.push_back(FiniteOr0(values[i]));
    return true;
}

bool TGS::PutValue(const std::string &name, bool append, double value)
{
    const std::string lower = ftext::LowerAscii(name);
    Tbian *s = m_source->Find(lower);
    if (!s)
        s = m_source->Add(lower, 0);
    auto &v = s->Values();
    // Appending, or writing into an empty series, adds a value; otherwise the last bar's value is
    // overwritten.
    const bool adds = append || v.empty();
    // A full series still takes a new value for its last bar; only growing is refused.
    if (adds && s->Count() >= kMaxValues) {
        LastError = Text(FText::DataOverflow);
        return false;
    }
    if (adds)
        v.push_back(FiniteOr0(value));
    else
        v.back() = FiniteOr0(value);
    return true;
}

int TGS::BarCount() const
{
    // The bar count is the length of the source series at index 0.
    return m_source->Empty() ? 0 : m_source->At(0)->Count();
}

Tbian *TGS::FindSeries(const std::string &name) const
{
    // Exact lookup of the lower-cased name, source series before computed ones, with no aliases or
    // derived names; Resolve adds those.
    const std::string lower = ftext::LowerAscii(name);
    if (Tbian *s = m_source->Find(lower))
        return s;
    return ComputedSeries.Find(lower);
}

Tbian *TGS::ResolveSeries(const std::string &name)
{
    return Resolve(name, false);
}

Tbian *TGS::Resolve(const std::string &name, bool forWriting)
{
    const std::string lower = ftext::LowerAscii(name);
    if (Tbian *s = m_source->Find(lower))
        return s;
    const bool derived = IsDerivedName(lower);
    // A cached date or time series goes through Derived, which recomputes it when stale; with no
    // base series the cached copy is returned as it is.
    if (Tbian *s = ComputedSeries.Find(lower)) {
        if (derived) {
            if (Tbian *d = Derived(lower))
                return d;
        }
        return s;
    }
    std::string full = lower;
    // One-letter aliases apply only when no series has that exact name, e.g. "C" reads close.
    if (lower == "h")
        full = "high";
    else if (lower == "l")
        full = "low";
    else if (lower == "o")
        full = "open";
    else if (lower == "c")
        full = "close";
    else if (lower == "v")
        full = "vol";
    if (full != lower) {
        if (Tbian *s = FindSeries(full))
            return s;
    }
    // Missing high, low or open read as close; a statement never writes close through them.
    if (!forWriting && (full == "high" || full == "low" || full == "open")) {
        if (Tbian *s = FindSeries("close"))
            return s;
    }
    // Date and time names stored nowhere are computed on first use.
    if (derived)
        return Derived(lower);
    return nullptr;
}

// The date and time series that the program reads as YEAR, MONTH, ..., FROMOPEN: computed from
// the current Date or Time series once per execution (and again when the bar count changed).
Tbian *TGS::Derived(const std::string &lowerName)
{
    Tbian *base = FindSeries(IsTimeDerived(lowerName) ? "time" : "date");
    if (!base)
        return nullptr;
    Tbian *s = ComputedSeries.Find(lowerName);
    auto gen = m_derivedGeneration.find(lowerName);
    // The cache holds only if it was built in the current generation and still matches the base
    // series' length.
    if (s && gen != m_derivedGeneration.end() && gen->second == m_generation &&
        s->Count() == base->Count())
        return s;
    if (!s)
        s = ComputedSeries.Add(lowerName, 0);
    const int n = base->Count();
    auto &v = s->Values();
    v.resize(size_t(n));
    const double *b = base->Data();
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = DerivedValue(lowerName, b[i]);
    m_derivedGeneration[lowerName] = m_generation;
    return s;
}

bool TGS::ConstantValue(const std::string &name, std::string &value) const
{
    // Entries are "NAME=VALUE", compared case-insensitively on NAME; entries without '=' are
    // skipped and the first match wins.
    for (const std::string &entry : Constants) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        if (ftext::EqualsNoCase(std::string_view(entry).substr(0, eq), name)) {
            value = entry.substr(eq + 1);
            return true;
        }
    }
    return false;
}

bool TGS::ResolveNumber(const std::string &name, double &value)
{
    const std::string lower = ftext::LowerAscii(name);
    const TOwnerData &od = *m_ownerData;
    if (od.hasFinanceInfo) {
        if (lower == "capital") {
            value = od.FinanceInfo[7] / 100.0;
            return true;
        }
        if (lower == "totalcapital") {
            value = od.FinanceInfo[1] / 100.0;
            return true;
        }
    }
    if (od.hasIndexInfo) {
        if (lower == "advance" || lower == "decline") {
            // When a series of that name exists this lookup answers false instead of giving the
            // IndexInfo value.
            if (FindSeries(lower))
                return false;
            value = od.IndexInfo[lower == "advance" ? 1 : 2];
            return true;
        }
        if (lower.rfind("index", 0) == 0) {
            static const char *const kNames[8] = {"indexa", "indexadv", "indexdec", "indexc",
                                                  "indexh", "indexl",   "indexo",   "indexv"};
            for (int k = 0; k < 8; ++k) {
                // A zero entry counts as absent, so the name falls through to series, constants
                // and number parsing.
                if (lower == kNames[k] && od.IndexInfo[size_t(k)] != 0) {
                    value = od.IndexInfo[size_t(k)];
                    return true;
                }
            }
        }
    }
    // A series name gives its bar 0, the oldest bar, or 0 for an empty series.
    if (Tbian *s = ResolveSeries(lower)) {
        value = s->At(0);
        return true;
    }
    std::string text;
    // A constant's text, or else the name itself, is parsed, so "5" resolves to 5 and an unknown
    // name fails.
    if (!ConstantValue(lower, text))
        text = lower;
    return ParseNumber(text, value);
}

Tbian *TGS::ResultSeries(const std::string &name, int n)
{
    // Resolving for writing keeps high, low or open from landing on close; an existing series
    // keeps its first values and is padded with zeros to n.
    if (Tbian *s = Resolve(name, true)) {
        s->SetCount(n);
        return s;
    }
    return ComputedSeries.Add(ftext::LowerAscii(name), n);
}

TOperand TGS::Operand(const std::string &arg)
{
    TOperand op;
    if (arg.empty())
        return op;
    // A series wins over a number, so a constant named like a series is never used here.
    if (Tbian *s = ResolveSeries(arg)) {
        op.kind = TOperand::Kind::Series;
        // data points into the series' vector and holds only until that series is resized or
        // swapped.
        op.data = s->Data();
        op.count = s->Count();
        return op;
    }
    double v = 0;
    if (ResolveNumber(arg, v)) {
        op.kind = TOperand::Kind::Constant;
        op.constant = v;
    }
    // When neither resolves, op stays default-constructed, as for an empty argument.
    return op;
}

double *TGS::BeginResult(int n, bool zeroed)
{
    const size_t size = size_t(n > 0 ? n : 0);
    // The caller fills the returned buffer and then calls CommitResult; without zeroed the buffer
    // keeps whatever values it held.
    if (zeroed)
        m_scratch.assign(size, 0.0);
    else
        m_scratch.resize(size); // usually already this size: the series swapped out last time
    return m_scratch.data();
}

void TGS::CommitResult(const std::string &name)
{
    Tbian *s = Resolve(name, true);
    if (!s)
        s = ComputedSeries.Add(ftext::LowerAscii(name), 0);
    // The swap hands the filled buffer to the series without copying and leaves the series' old
    // values in m_scratch for the next BeginResult.
    s->Values().swap(m_scratch);
    // x - x is 0 for every finite x and NaN otherwise; written so that it vectorises.
    for (double &v : s->Values())
        v = (v - v == 0.0) ? v : 0.0;
}

void TGS::AddConstant(const std::string &name, const std::string &value)
{
    // Appended, so for a repeated name ConstantValue keeps returning the first value.
    Constants.push_back(name + "=" + value);
}

// Frees the computed series. The Q_ copies among them hold the unadjusted prices: these go
// back first, so that a later adjustment starts from them and not from adjusted prices.
void TGS::DropComputedSeries()
{
    if (ComputedSeries.Find("q_close"))
        RestoreUnadjusted(false);
    // Clearing the generation map makes Derived recompute date and time series on next use.
    ComputedSeries.Clear();
    m_derivedGeneration.clear();
}

void TGS::ClearProgram()
{
    DrawCommands.clear();
    DropComputedSeries();
    Constants.clear();
    SourceText.clear();
    CompiledLines.clear();
    TechName.clear();
    TechTitle.clear();
    SymbolName.clear();
    SymbolLabel.clear();
    PeriodText.clear();
    DrawK = -1;
}

void TGS::ClearAll()
{
    // An engine that shares its parent's bars leaves them alone: they are the parent's.
    if (m_ownsSource)
        m_source->Clear();
    // Unlike ClearProgram, Constants, SourceText and CompiledLines are kept here.
    DropComputedSeries();
    DrawCommands.clear();
    TechName.clear();
    TechTitle.clear();
    SymbolName.clear();
    SymbolLabel.clear();
    PeriodText.clear();
    DrawK = -1;
}

bool TGS::CompileFile(const std::string &path)
{
    // Binary mode passes the bytes unchanged, so \r\n line ends reach CompileText as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ShowMessage(Text(FText::FileMissingHead) + path + Text(FText::FileMissingTail));
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return CompileText(text);
}

} // namespace orv
