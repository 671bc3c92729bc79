#pragma once

#include "ui/dialogs/orderbasedlg.h"

#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace orv {

class TCompParamItem;
class TProductItem;

// The base of the dialogs that act on one product chosen from a list: the active products,
// a type list, the live " bid / ask" caption and a page whose first rows are the quantity list
// and the amount. Derived dialogs add their rows to PageGrid() and react in DoProductChanged.
// It has none of the order base's pages: its outcome texts are the derived dialog's.
class TfrmTradeBaseDlg : public TfrmOrderBaseDlg
{
    Q_OBJECT
public:
    TfrmTradeBaseDlg(TAppDM &dm, QWidget *parent, const char *formName);

    // Selects `symbol` when the list has it and fires the product change.
    void SelectSymbol(const std::string &symbol);
    virtual void DoProductChanged();
    void DoTick(const TTickRecord &tick) override;

    const std::string &SelectedSymbol() const { return m_symbol; }
    TProductItem *SelectedProduct() const { return Product(); }
    const TCompParamItem *CompParam() const { return m_compParam; }

protected:
    QComboBox *ProductList() const { return m_products; }
    QComboBox *TypeList() const { return m_types; }
    QLabel *TickCaption() const { return m_tickCaption; }
    QGroupBox *PageGroup() const { return m_group; }
    QGridLayout *PageGrid() const { return m_grid; }
    QComboBox *QtyList() const { return m_qty; }
    QLabel *QtyLabel() const { return m_qtyLabel; }
    QLineEdit *AmountEdit() const { return m_amount; }
    QWidget *PageFocus(int page) const override;

private:
    void ProductChanged();

    QComboBox *m_products;
    QComboBox *m_types;
    QLabel *m_tickCaption;
    QTabWidget *m_pages;
    QGroupBox *m_group;
    QGridLayout *m_grid;
    QLabel *m_qtyLabel;
    QComboBox *m_qty;
    QLineEdit *m_amount;
    std::vector<std::string> m_symbols; // parallel to the product list
    const TCompParamItem *m_compParam = nullptr;
};

} // namespace orv
