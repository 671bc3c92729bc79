// The main window's account menus: the account windows, the broadcasts, the About box and the
// two bank items.

#include "ui/workspace/tfrmexplorer.h"

#include "app/appdm.h"
#include "app/softdistribution.h"
#include "model/customeritem.h"
#include "model/mails.h"
#include "ui/account/tfrmabout.h"
#include "ui/account/tfrmaccountdlgx.h"
#include "ui/account/tfrmaccountdv.h"
#include "ui/account/tfrmaccountpwd.h"
#include "ui/account/tfrmbroadcastdlg.h"
#include "ui/account/tfrmcustfundinout.h"
#include "ui/kit/uikit.h"
#include "ui/workspace/bankmenus.h"

#include <QDesktopServices>
#include <QUrl>

namespace orv {

// Opens the account windows from the main window's menus. The password, figures and dividends
// windows are local objects run with exec(), so each call returns only when its window closes. A
// change of the mail list hands the newest mail to the one broadcast window. The About box reads
// the distribution. The bank items ask bankmenus for a step and then either show its address in
// the fund window or pass it to the desktop's default handler.
void TfrmExplorer::OpenAccountWindow(TAccountWindow which)
{
    // Without a logged-in customer none of the three windows opens.
    if (!m_dm.Customer)
        return;
    switch (which) {
    case TAccountWindow::Password: {
        TfrmAccountPwd dlg(m_dm, this);
        dlg.exec();
        break;
    }
    case TAccountWindow::Figures: {
        TfrmAccountDlgX dlg(m_dm, this);
        dlg.exec();
        break;
    }
    case TAccountWindow::Dividends: {
        TfrmAccountDV dlg(m_dm, this);
        dlg.exec();
        break;
    }
    }
}

void TfrmExplorer::OnMailsChanged()
{
    // An absent or empty mail list shows nothing, so a change that removed the last mail opens no
    // window.
    if (m_dm.Mails && m_dm.Mails->Count() > 0)
        ShowNewestMail();
}

void TfrmExplorer::ShowNewestMail()
{
    // One window, never modal: a burst of broadcasts neither piles up windows nor blocks the
    // quotes.
    m_broadcast->ShowLatest();
}

void TfrmExplorer::ShowAbout()
{
    TfrmAbout about(m_dm.Resources.get(), this);
    about.Execute(*m_dm.Distribution);
}

void TfrmExplorer::RunBankStep(int which)
{
    if (!m_dm.Customer)
        return;
    // A value of 1 picks the pay step; any other value, not only 2, picks the custody step.
    const TBankStep step = which == 1 ? BankPayStep(*m_dm.Distribution, *m_dm.Customer)
                                      : BankCustodyStep(*m_dm.Distribution, *m_dm.Customer);
    // A step without an address does nothing, whatever its kind asks for.
    if (step.how == TBankStep::How::Nothing || step.url.empty())
        return;
    // The fund window shows the address inside the program; it is a local object and is destroyed
    // when this branch returns.
    if (step.how == TBankStep::How::FundWindow) {
        TfrmCustFundInOut window(m_dm, this);
        window.ShowUrl(QStr(step.url));
        return;
    }
    // Every other kind goes to the desktop's default handler; fromUserInput also accepts an
    // address without a scheme.
    QDesktopServices::openUrl(QUrl::fromUserInput(QStr(step.url)));
}

} // namespace orv
