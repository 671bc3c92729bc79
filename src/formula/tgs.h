#pragma once

#include "formula/tfunclist.h"
#include "formula/toperand.h"
#include "formula/tplanstep.h"
#include "formula/tserieslist.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

enum class TQuanStyle { qsNone = 0, qsBack = 1, qsBefore = 2 };

// One ex-rights event, 21 bytes little-endian on file: valid flag, date (YYYYMMDD), cash
// dividend per 10 shares, rights-issue price, bonus shares per 10, rights shares per 10.
struct ExRightsRecord
{
    static constexpr int kSize = 21;
    uint8_t valid = 0;
    int32_t date = 0;
    float dividend = 0;
    float rightsPrice = 0;
    float bonus = 0;
    float rightsShares = 0;

    static ExRightsRecord FromBytes(const unsigned char *p);
    void ToBytes(unsigned char *p) const;
};

struct TInputSlot
{
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int defaultValue = 0;
    int current = 0;
};

// Arrays the owner (the chart) supplies; an engine created with a parent shares its parent's.
struct TOwnerData
{
    bool hasDynaInfo = false;
    bool hasFinanceInfo = false;
    bool hasIndexInfo = false;
    std::array<float, 101> DynaInfo{};
    std::array<float, 101> FinanceInfo{};
    std::array<int32_t, 8> IndexInfo{};   // indexa, indexadv, indexdec, indexc, h, l, o, v
    std::vector<ExRightsRecord> ExRights; // at most 41 are used
};

// Bar drawing style of a pane: candles or open-high-low-close bars.
enum class TKStyple { ksBar = 0, ksAmericia = 1 };

// Bar period of a chart, as the date axis labels it.
enum class TWeekStyle {
    wsMin1 = 0,
    wsMin5,
    wsMin10,
    wsMin15,
    wsMin30,
    wsH1,
    wsH4,
    wsDay,
    wsWeek,
    wsMonth,
    wsFenBi,
    wsNone
};

// How a window's pane is to be drawn; set by the chart before each paint. Colours are
// 0x00BBGGRR.
struct TPaneDisplay
{
    TKStyple KStyle = TKStyple::ksBar;
    bool ShowBar3d = true;
    uint32_t LineColor = 0x000080; // axis and frame colour
    uint32_t Color = 0x000000;     // background the chart filled the pane with
    bool ShowHighLow = true;
    bool FsAll = false;
    bool FsFull = false;
    bool ShowTop = true;
    bool ShowLeft = false;
    bool ShowRight = true;
    bool ShowBottom = false;
    bool ShowCurWindow = true;
    bool ShowCursor = false;
    bool High = false; // anti-aliased lines
    TWeekStyle ZhouQi = TWeekStyle::wsDay;
    bool PricePane = false;     // the main price window
    bool CurrentWindow = false; // the selected window
    bool ChartFocused = false;  // the chart has the keyboard focus
    int Digits = 0;
    int OriginX = 0; // pane's top-left corner in chart control coordinates
    int OriginY = 0;
};

// What the last Draw of a pane found, for the chart's hit testing and cursor.
struct TPaneResult
{
    float ScaleMax = 0;
    float ScaleMin = 0;
    float Pitch = 0;
    int FirstBar = 0;
    int EndBar = 0;       // one past the last visible bar
    int CursorBar = -1;   // -1 when no cursor was drawn
    float CursorValue = -10000000.0f;
    int PlotLeft = 0;     // plot rectangle in control coordinates, right/bottom inclusive
    int PlotTop = 0;
    int PlotRight = 0;
    int PlotBottom = 0;
    bool Full = false;    // the pane was drawn in full (scale, commands, objects)
    bool ObjectUnderMouse = false; // objects are not hit-tested: always false
};

// One finished drawing of the chart's drawing tools, anchored to bars and values; the fields
// are the record's, in its field order.
struct XXLine
{
    int32_t type = 0; // tool code: 2 trend, 7 arc, 10 golden, 11 percent, 17 Fibonacci zones,
                      // 19 speed-resistance, 20 Gann angles, 24 text
    std::string name;
    uint32_t colour = 0x00C0C0C0; // 0x00BBGGRR
    int32_t pointCount = 0;
    uint8_t flag = 0; // pen style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int32_t penWidth = 1;
    int32_t textSize = 8;
    std::string text; // GBK
    int32_t bar1 = 0;
    int32_t bar2 = 0;
    int32_t bar3 = 0;
    float price1 = 0;
    float price2 = 0;
    float price3 = 0;
};

// The formula engine of one chart window: source series fed by the owner, the compiled
// program, the series it computes, its constants, input parameters and draw commands.
// All text is GBK. Nothing here shows anything: messages meant for the user go to
// OnShowMessage, which the owner sets.
class TGS
{
public:
    static constexpr int kMaxValues = 19999;
    static constexpr int kInputSlotCount = 51;
    static constexpr int kMaxCallArgs = 20;
    static constexpr double kNoValue = -10000000.0;

    explicit TGS(TGS *parent = nullptr);
    ~TGS();
    TGS(const TGS &) = delete;
    TGS &operator=(const TGS &) = delete;

    // --- data feeding ---
    bool SetSeries(const std::string &name, const double *values, int n);
    bool PutValue(const std::string &name, bool append, double value);
    int BarCount() const;

    // --- lookups ---
    Tbian *FindSeries(const std::string &name) const;
    Tbian *ResolveSeries(const std::string &name);
    bool ResolveNumber(const std::string &name, double &value);
    Tbian *ResultSeries(const std::string &name, int n);
    // The Constants entry of name (case-insensitive), first one wins.
    bool ConstantValue(const std::string &name, std::string &value) const;

    // --- program ---
    bool CompileText(const std::string &text);
    // Reads the formula text from a file; a missing file shows "公式文件: ... 不存在!".
    bool CompileFile(const std::string &path);
    int Execute();
    bool ExecutionStopped() const { return m_stoppedAt >= 0; }
    int StoppedLine() const { return m_stoppedAt; }
    void ClearProgram();
    void ClearAll();
    bool ApplyQuanStyle(TQuanStyle style);

    // --- for the built-in functions ---
    TOperand Operand(const std::string &arg);
    // Scratch storage of n values for a result, zeroed unless the caller writes every one of
    // them; CommitResult moves it into the result series of that name (replacing any
    // non-finite value by 0).
    double *BeginResult(int n, bool zeroed = true);
    void CommitResult(const std::string &name);
    void AddConstant(const std::string &name, const std::string &value);

    void ShowMessage(const std::string &text) const;
    TFunclist &Funclist() { return m_funcs; }
    TSeriesList &SourceSeries() { return *m_source; }
    const TSeriesList &SourceSeries() const { return *m_source; }
    bool OwnsSourceSeries() const { return m_ownsSource; }
    TOwnerData &OwnerData() { return *m_ownerData; }

    // --- state ---
    TSeriesList ComputedSeries;
    std::vector<std::string> DrawCommands;
    std::vector<std::string> Constants; // "name=value"
    std::array<TInputSlot, kInputSlotCount> InputSlots;
    std::string SourceText;
    std::vector<std::string> CompiledLines;
    std::string LastError;
    std::string TechName;
    std::string TechTitle;
    int DrawK = -1;
    TQuanStyle QuanStyle = TQuanStyle::qsNone;
    double PrevClose = kNoValue;
    bool FsMode = true;
    int StartBar = 0; // the first bar the program computes from; always 0
    std::string SymbolName;
    std::string SymbolLabel;
    std::string PeriodText;
    std::function<void(const std::string &gbkText)> OnShowMessage;

    // --- pane drawing (the renderer reads Display and Lines and writes Result) ---
    TPaneDisplay Display;
    TPaneResult Result;
    std::vector<XXLine> Lines; // stored drawing objects, drawn in order; ClearAll keeps them
    void ClearLines() { Lines.clear(); }

private:
    Tbian *Resolve(const std::string &name, bool forWriting);
    Tbian *Derived(const std::string &lowerName);
    // The plan of the compiled lines, taken apart again only when the lines or the function
    // table changed since.
    void Prepare();
    TPlanStep PlanLine(int i) const;
    bool ExecuteStep(int i, int &colorCounter);
    bool EvaluateOperator(const std::string &target, const std::string &op, const std::string &left,
                          const std::string &right);
    void ApplyDefaultColor(std::string &style, int &colorCounter) const;
    void RestoreUnadjusted(bool makeCopies);
    void DropComputedSeries();

    TFunclist m_funcs;
    std::shared_ptr<TSeriesList> m_source;
    bool m_ownsSource = true;
    std::shared_ptr<TOwnerData> m_ownerData;
    std::vector<double> m_scratch;
    int m_generation = 0;
    std::unordered_map<std::string, int> m_derivedGeneration;
    int m_stoppedAt = -1;
    std::vector<TPlanStep> m_plan;
    std::vector<std::string> m_planLines; // the lines m_plan was made from
    int m_planFunctions = -1;             // the function table's size then
};

// Registers the 113 built-in names of a new engine, in their fixed order.
void RegisterBuiltins(TGS &gs);

} // namespace orv
