#pragma once

#include "ui/dialogs/basedlgex.h"

#include <array>

class QLabel;
class QLineEdit;

namespace orv {

// The account's figures in two columns of read-only fields, filled at creation and again
// after every tick that had the account's figures recomputed.
class TfrmAccountDlgX : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    // The fields, left column top to bottom, then the right column.
    enum class Field {
        CustId,
        OpenTrades,
        MTMpl,
        Comm,
        Prms,
        Netpl,
        UsedMrg,
        FirstName,
        Balance,
        Equity,
        MC,
        UsedMrgScale,
        UsblMrg,
        UsblMrgScale,
        Count
    };
    static constexpr int kFieldCount = int(Field::Count);

    TfrmAccountDlgX(TAppDM &dm, QWidget *parent = nullptr);

    // The text of each field for `customer`.
    static std::array<QString, kFieldCount> FieldTexts(const TCustomerItem &customer);

    QLineEdit *Edit(Field f) const { return m_edits[size_t(f)]; }
    // Fills every field from the data module's customer.
    void Fill();

    void DoTick(const TTickRecord &tick) override;

private:
    void FillIfRecomputed();

    std::array<QLineEdit *, kFieldCount> m_edits{};
    bool m_fillQueued = false;
};

} // namespace orv
