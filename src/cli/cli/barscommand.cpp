// bars: the chart history of one product and period, fetched over the chart data connection
// exactly as a chart does, printed as the CSV that orv-formula reads.
#include "app/appdm.h"
#include "app/clientconfig.h"
#include "chart/data/chartdatacontainer.h"
#include "cli/cli/clisession.h"
#include "cli/cli/commands.h"
#include "core/textcodec.h"
#include "model/productitem.h"
#include "model/products.h"
#include "model/sysparams.h"

#include <cstdio>
#include <string>

namespace orv::cli {

namespace {

// How long WaitForHistory may wait for the chart history, in milliseconds; when the wait runs out,
// the command fails with the chart's last error.
constexpr int kHistoryWaitMs = 15000;

// Uses the product's number of decimals, but a count below 0 or above 10 falls back to 5. For
// example, Price(1.234567, 12) gives "1.23457".
std::string Price(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits < 0 || digits > 10 ? 5 : digits, v);
    return buf;
}

// The second positional argument must name a period that passes IsAggregatedPeriod after
// ParsePeriod; otherwise the error lists the accepted names.
int PeriodArg(const TCliArgs &args)
{
    const std::string &text = args.Pos(1, "PERIOD");
    const int period = ParsePeriod(text);
    if (!IsAggregatedPeriod(period))
        throw CliError{"unknown chart period \"" + text +
                           "\" (M1, M5, M15, M30, H1, H4, D1, W1, MN or their minutes)",
                       0};
    return period;
}

} // namespace

int CmdBars(TCliSession &s, const TCliArgs &args)
{
    const std::string symbol = args.Pos(0, "SYMBOL");
    const int period = PeriodArg(args);
    // 0 means no --count was given, so the whole history is printed; a --count that is not a
    // positive number is an error.
    long long count = 0;
    if (args.Has("count")) {
        count = args.Int("count").value_or(0);
        if (count <= 0)
            throw CliError{"--count must be a positive number", 0};
    }

    TAppDM &dm = s.DM();
    TProductItem *product = nullptr;
    // The symbol arrives in UTF-8 while the product list holds GBK text, so it is converted before
    // the lookup.
    if (!dm.Products->FindProduct(Utf8ToGbk(symbol), product) || !product)
        throw CliError{"no product \"" + symbol + "\" on this account", 0};

    TChartDataContainer chart;
    const TClientConfig &config = *dm.Config;
    // The chart server comes from the configuration; --chart-host and --chart-port replace it for
    // this run, and the port must lie in 1..65535.
    chart.Host = args.Str("chart-host", config.TickCenter_Host);
    chart.Port = config.TickCenter_Port;
    if (args.Has("chart-port")) {
        const long long port = args.Int("chart-port").value_or(0);
        if (port <= 0 || port > 65535)
            throw CliError{"--chart-port must be a port number", 0};
        chart.Port = int(port);
    }
    chart.Proxy = config.Proxy();
    // The history is requested under the product's DSymbol when it has one, else under Symbol;
    // SetSymbol still gets the trading Symbol.
    const std::string chartSymbol = product->DSymbol.empty() ? product->Symbol : product->DSymbol;
    chart.SetRequest(
        TChartRequest::Make(chartSymbol, period, product->Digit, dm.SysParams->ServerTimeZone()));
    chart.SetSymbol(product->Symbol);
    chart.SetReferencePrice(product->Bid); // bars far from the current price are dropped
    // RequestHistory starts the fetch and WaitForHistory blocks for it. Either one failing throws
    // an error that names the symbol, the period caption and the chart's last error.
    if (!chart.RequestHistory() || !chart.WaitForHistory(kHistoryWaitMs))
        throw CliError{"chart history of " + symbol + " " + PeriodCaption(period) + ": " +
                           chart.LastError(),
                       0};

    // With --count N the series is asked for N bars, else for chart.Count() bars.
    const TChartSeries series = chart.Series(count > 0 ? size_t(count) : size_t(chart.Count()));
    std::string out = "date,time,open,high,low,close\n";
    for (size_t i = 0; i < series.Size(); ++i) {
        // Date and time are truncated to integers; the four prices follow with the product's
        // decimals.
        out += std::to_string(int(series.date[i])) + "," + std::to_string(int(series.time[i]));
        for (const auto *v : {&series.open, &series.high, &series.low, &series.close})
            out += "," + Price((*v)[i], product->Digit);
        out += "\n";
    }
    // The whole CSV goes out in one write; a failed flush of standard output turns into exit code
    // 1.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace orv::cli
