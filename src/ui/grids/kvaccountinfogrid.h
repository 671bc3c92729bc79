#pragma once

#include "ui/grids/kvcolgrid.h"

namespace orv {

class TCustomerItem;
class TKvAccountModel;

// The account figures: a title "基本信息资料" over the account id and name and seven labelled
// values (balance, equity, frozen, profit, used and usable margin, risk rate).
class TKvAccountInfoGrid : public TKvColGrid
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvAccountInfoGrid";

    explicit TKvAccountInfoGrid(QWidget *parent = nullptr);
    ~TKvAccountInfoGrid() override;

    // Remembers the customer (not owned) and fills.
    void SetCustomer(TCustomerItem *customer);
    TCustomerItem *Customer() const;
    // The title cell and all values.
    void Fill();
    // Values only (after ticks): the views hear of column 1 within one repaint period.
    void RefreshValues();

    void ApplyStyle() override;
    // The title text and the labels of rows 1 to 7 from the language table.
    void SetupTitles() override;

private:
    TKvAccountModel *m_account;
};

} // namespace orv
