/*
 * Builds the shared layout of the single-product dialogs. It has product and type lists, a centred
 * tick caption, and a page with hidden tabs holding a grid. Row 0 of the grid is left free, row 1
 * is the quantity and row 2 is the amount. The product list is filled once with the active
 * products, with their symbols kept in a parallel vector. A product change resolves the symbol and
 * the company parameters, then calls the virtual DoProductChanged. Each tick refreshes only the
 * caption.
 */
#include "ui/dialogs/tradebasedlg.h"

#include "app/appdm.h"
#include "core/numberformat.h"
#include "model/compparams.h"
#include "model/customeritem.h"
#include "model/modelutil.h"
#include "model/products.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/kit/uikit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

TfrmTradeBaseDlg::TfrmTradeBaseDlg(TAppDM &dm, QWidget *parent, const char *formName)
    : TfrmOrderBaseDlg(dm, parent, formName)
{
    setModal(true);
    m_products = new QComboBox(this);
    m_products->setObjectName(QStringLiteral("cbProduct"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("cbType"));
    m_tickCaption = ValueLabel(this, "lbTick");
    m_tickCaption->setAlignment(Qt::AlignCenter);
    m_tickCaption->setFont(UiFont(QStringLiteral("Tahoma"), 12, true));

    auto *head = new QGridLayout;
    QLabel *productLabel = NamedLabel(this, "lbProduct", "交易品种：");
    productLabel->setBuddy(m_products);
    QLabel *typeLabel = NamedLabel(this, "lbType", "类型：");
    typeLabel->setBuddy(m_types);
    head->addWidget(productLabel, 0, 0);
    head->addWidget(m_products, 0, 1);
    head->addWidget(typeLabel, 1, 0);
    head->addWidget(m_types, 1, 1);

    // A page control with its tabs hidden: the derived dialog's rows live on the first page.
    m_pages = new QTabWidget(this);
    // With the tab bar hidden the page control shows its one page with no tab strip.
    m_pages->tabBar()->hide();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsFirst"));
    m_pages->addTab(page, QString());
    m_pages->setCurrentIndex(0);
    m_group = new QGroupBox(page);
    m_group->setObjectName(QStringLiteral("gbPage"));
    m_grid = new QGridLayout(m_group);
    m_qty = new QComboBox(m_group);
    m_qty->setObjectName(QStringLiteral("cbQty"));
    m_qtyLabel = NamedLabel(m_group, "lbQty", "手数：");
    m_qtyLabel->setBuddy(m_qty);
    m_amount = ReadOnlyEdit(m_group, "edAmount");
    // Row 0 is left to the derived dialog.
    m_grid->addWidget(m_qtyLabel, 1, 0);
    m_grid->addWidget(m_qty, 1, 1);
    m_grid->addWidget(NamedLabel(m_group, "lbAmount", "交易量："), 2, 0);
    m_grid->addWidget(m_amount, 2, 1);
    auto *pv = new QVBoxLayout(page);
    pv->addWidget(m_group);

    auto *v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(m_tickCaption);
    v->addWidget(m_pages, 1);

    // The active products, the symbols beside them; the change handler only after filling.
    {
        // The guard is held over the whole loop so that Count and At see the same collection.
        TCollectionEx::LockGuard guard(Products());
        for (int i = 0; i < Products().Count(); ++i) {
            const TProductItem *p = Products().At(i);
            // Only products with State 1 are listed; pushing the symbol in the same step keeps
            // combo index i and m_symbols[i] on the same product.
            if (p->State != 1)
                continue;
            m_products->addItem(QStr(p->sName));
            m_symbols.push_back(p->Symbol);
        }
    }
    // The handler is connected only after filling and clearing the selection, so the first
    // addItem's automatic selection never runs ProductChanged, and the dialog starts with no
    // product.
    m_products->setCurrentIndex(-1);
    connect(m_products, &QComboBox::currentIndexChanged, this, [this] { ProductChanged(); });
    StartTickTimer();
}

QWidget *TfrmTradeBaseDlg::PageFocus(int page) const
{
    (void)page;
    // The quantity list takes the focus on every page.
    return m_qty;
}

void TfrmTradeBaseDlg::SelectSymbol(const std::string &symbol)
{
    for (size_t i = 0; i < m_symbols.size(); ++i) {
        if (SameText(m_symbols[i], symbol)) {
            // Selecting the index that is already current emits no signal, so the change is run
            // directly to let derived dialogs refill anyway. An unknown symbol changes nothing.
            if (m_products->currentIndex() == int(i))
                ProductChanged();
            else
                m_products->setCurrentIndex(int(i));
            return;
        }
    }
}

void TfrmTradeBaseDlg::ProductChanged()
{
    const int i = m_products->currentIndex();
    // Index -1, or one beyond the symbol list, gives an empty symbol.
    m_symbol = i >= 0 && size_t(i) < m_symbols.size() ? m_symbols[size_t(i)] : std::string();
    // Cleared first so that a failed or skipped lookup leaves no parameters from the previous
    // product; the found item is kept only when FindCompParam returns true.
    m_compParam = nullptr;
    TCompParamItem *param = nullptr;
    if (DM().CompParams && !m_symbol.empty() &&
        DM().CompParams->FindCompParam(Customer().CompId, m_symbol, param))
        m_compParam = param;
    DoProductChanged();
}

void TfrmTradeBaseDlg::DoProductChanged()
{
    const TProductItem *p = SelectedProduct();
    if (!p) {
        m_tickCaption->clear();
        return;
    }
    // Bid and ask are formatted with the product's digit count, giving for example " 1.2345 /
    // 1.2347".
    m_tickCaption->setText(
        Fill(QStringLiteral(" %s / %s"), {QStr(FormatPrice(p->Digit, p->Bid, false)),
                                          QStr(FormatPrice(p->Digit, p->Ask, false))}));
}

void TfrmTradeBaseDlg::DoTick(const TTickRecord &tick)
{
    (void)tick; // the caption follows the selected product, whatever the tick's symbol
    // The qualified call bypasses virtual dispatch, so a tick refreshes only the caption and never
    // runs a derived dialog's product-change work.
    TfrmTradeBaseDlg::DoProductChanged();
}

} // namespace orv
