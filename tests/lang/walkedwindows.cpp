// The windows of the language walk. A new window or dialog is registered here, with the
// state in which the trader sees its texts.

#include "walkfixture.h"

#include "app/sysresources.h"
#include "chart/control/tfrmaddtext.h"
#include "chart/control/tfrmobjectlist.h"
#include "chart/data/indicators.h"
#include "chart/frame/chartpanelfactory.h"
#include "chart/frame/tfrmindcontent.h"
#include "chart/frame/tfrmindicatorscfg.h"
#include "ui/account/tfrmabout.h"
#include "ui/account/tfrmaccountdlgx.h"
#include "ui/account/tfrmaccountdv.h"
#include "ui/account/tfrmaccountpwd.h"
#include "ui/account/tfrmbroadcastdlg.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/dialogs/orderselldlgex.h"
#include "ui/dialogs/tradependdlg.h"
#include "ui/grids/formnewsdetail.h"
#include "ui/kit/textsource.h"
#include "ui/login/tfrmcustregister.h"
#include "ui/login/tfrmloginx.h"
#include "ui/login/tfrmwarningdlg.h"
#include "ui/report/accountrptdlg.h"
#include "ui/report/reporteditordlg.h"
#include "ui/report/reportpreviewdlg.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QComboBox>
#include <QDir>

namespace orv::langtest {

namespace {

// Shows the window without modality and pumps events, so texts set after showing are in place
// before the walk reads them. It returns the window as a QWidget pointer, which is the type
// `TWalkedWindow::open` needs.
template <class W>
QWidget *Shown(W *w)
{
    w->show();
    Settle();
    return w;
}

// One catalogue is shared by every caller and every installation, and it is filled again from the
// current installation's Chart.ind on each call. Each TWalkInstallation has its own scratch
// directory, so the file read is always the one the constructor copied there.
TIndicators &Catalogue(TWalkInstallation &inst)
{
    static TIndicators catalogue;
    catalogue.LoadFromFile(QDir(inst.dir.path()).filePath("Chart.ind").toStdString());
    return catalogue;
}

// Order matters here: the window is shown, sized and given its startup before a chart is opened on
// EURUSD, which is one of the two products the fixture adds.
QWidget *MainWindow(TWalkInstallation &inst)
{
    auto *w = new TfrmExplorer(*inst.dm, [](QWidget *parent, const TChartPanelSetup &setup) {
        return CreateChartPanel(parent, setup);
    });
    w->SetCloseWithoutConfirm(true);
    w->showNormal();
    w->resize(1200, 800);
    w->FinishStartup();
    w->OpenChart(QStringLiteral("EURUSD"));
    // Both quote views: the list and the tiles.
    w->ListKindBox()->setCurrentIndex(1);
    // Switching to index 1 and back to 0 builds both quote views and leaves the list showing.
    w->ListKindBox()->setCurrentIndex(0);
    // Waits four times the default 50 ms, since this window does more work after showing than the
    // dialogs do.
    Settle(200);
    return w;
}

} // namespace

// Built once on first use. The main window must stay first, because
// LoginDialogRetranslatesOpenWindows opens `front()` and casts it to TfrmExplorer.
const std::vector<TWalkedWindow> &WalkedWindows()
{
    static const std::vector<TWalkedWindow> list = {
        {"main window", MainWindow},
        {"login", [](TWalkInstallation &i) { return Shown(new TfrmLoginX(*i.dm)); }},
        {"registration", [](TWalkInstallation &i) { return Shown(new TfrmCustRegister(*i.dm)); }},
        {"agreement",
         [](TWalkInstallation &i) {
             // Takes the resource table directly, plus the installation directory as a plain path.
             return Shown(new TfrmWarningDlg(i.dm->Resources.get(), i.dir.path()));
         }},
        {"market order",
         [](TWalkInstallation &i) {
             auto *d = new TfrmOrderNewDlgEx(*i.dm);
             // The second argument is the only difference from the "entry order" entry below,
             // where it is true.
             d->Prepare("EURUSD", false);
             return Shown(d);
         }},
        {"entry order",
         [](TWalkInstallation &i) {
             auto *d = new TfrmOrderNewDlgEx(*i.dm);
             d->Prepare("EURUSD", true);
             return Shown(d);
         }},
        {"close position",
         [](TWalkInstallation &i) {
             auto *d = new TfrmOrderSellDlgEx(*i.dm);
             // "1001" is the open bill that the installation puts in Bills. The boolean separates
             // this entry from "modify stop/limit", which passes false.
             d->Prepare("1001", true);
             return Shown(d);
         }},
        {"modify stop/limit",
         [](TWalkInstallation &i) {
             auto *d = new TfrmOrderSellDlgEx(*i.dm);
             d->Prepare("1001", false);
             return Shown(d);
         }},
        {"pending order",
         [](TWalkInstallation &i) {
             auto *d = new TfrmTradePendDlg(*i.dm);
             // "2001" is the pending bill that the installation puts in PendBills.
             d->Prepare("2001");
             return Shown(d);
         }},
        {"indicator options",
         [](TWalkInstallation &i) {
             return Shown(
                 new TfrmIndicatorsCfg(Catalogue(i), true, TTextSource(i.dm->Resources.get())));
         }},
        {"indicator source",
         [](TWalkInstallation &i) {
             return Shown(new TfrmIndContent(TTextSource(i.dm->Resources.get())));
         }},
        {"chart objects",
         [](TWalkInstallation &i) {
             // Two chart objects are listed, and the second has an empty second field, so both
             // shapes of entry are shown.
             return Shown(new TfrmObjectList({{"MACD", "MACD"}, {"KDJ", ""}},
                                             TTextSource(i.dm->Resources.get())));
         }},
        {"chart text",
         [](TWalkInstallation &i) {
             return Shown(new TfrmAddText(TTextSource(i.dm->Resources.get())));
         }},
        // The fund transfer window is a browser page (WebEngine) and is not walked.
        {"change password", [](TWalkInstallation &i) { return Shown(new TfrmAccountPwd(*i.dm)); }},
        {"account figures", [](TWalkInstallation &i) { return Shown(new TfrmAccountDlgX(*i.dm)); }},
        {"dividends", [](TWalkInstallation &i) { return Shown(new TfrmAccountDV(*i.dm)); }},
        {"broadcast",
         [](TWalkInstallation &i) {
             // The broadcast dialog also reads the data module's mail list, and ShowLatest fills
             // it before it is shown.
             auto *d = new TfrmBroadcastDlg(*i.dm, *i.dm->Mails);
             d->ShowLatest();
             return Shown(d);
         }},
        {"about", [](TWalkInstallation &i) { return Shown(new TfrmAbout(i.dm->Resources.get())); }},
        {"statement period", [](TWalkInstallation &i) { return Shown(new TfrmAccountRpt(*i.dm)); }},
        {"report preview",
         [](TWalkInstallation &) { return Shown(new TfrmReportPreview(TReportDocument())); }},
        {"report layout",
         [](TWalkInstallation &i) {
             const QString file = QDir(i.dir.path()).filePath("layout.xml");
             // layout.xml is named inside the installation directory, but the TWalkInstallation
             // constructor does not create it.
             return Shown(new TfrmReportEditor(file, QString(), TReportData(), 46000.0));
         }},
        {"news detail",
         [](TWalkInstallation &) {
             // Needs nothing from the installation; the news shown is plain ASCII, so the data
             // cannot be mistaken for an untranslated text.
             auto *w = new TFormNewsDetail;
             w->ShowNews(QStringLiteral("09:30"), QStringLiteral("EURUSD"),
                         QStringLiteral("<p>EURUSD</p>"));
             return Shown(w);
         }},
    };
    return list;
}

} // namespace orv::langtest
