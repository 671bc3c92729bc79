#pragma once

#include "model/custfunds.h"
#include "ui/dialogs/basedlgex.h"

#include <QTimer>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimeEdit;

namespace orv {

// The account's dividends over a period: the movements of kind "DV" in a grid, their sum and
// the daily rate the dealer pays. The first search runs by itself half a second after the
// window opened, so that the window is on screen before the server is asked.
class TfrmAccountDV : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    enum class Column { Row, Date, Amount, Description, Count };

    TfrmAccountDV(TAppDM &dm, QWidget *parent = nullptr);

    QDateEdit *FromDate() const { return m_fromDate; }
    QTimeEdit *FromTime() const { return m_fromTime; }
    QDateEdit *ToDate() const { return m_toDate; }
    QTimeEdit *ToTime() const { return m_toTime; }
    QPushButton *SearchButton() const { return m_search; }
    QTableWidget *Grid() const { return m_grid; }
    QLabel *TotalLabel() const { return m_total; }
    QLabel *RateLabel() const { return m_rate; }
    const TCustFunds &Funds() const { return m_funds; }
    // Whether the first search is still to come.
    bool FirstQueryPending() const { return m_firstQuery.isActive(); }

    // "检索": asks the server for the period's dividends and shows them. False when the query
    // failed (the grid then keeps two empty rows and the total is empty).
    bool Search();

private:
    void ResetGrid(int rows);
    void SetCell(int row, Column column, const QString &text);

    QDateEdit *m_fromDate = nullptr;
    QTimeEdit *m_fromTime = nullptr;
    QDateEdit *m_toDate = nullptr;
    QTimeEdit *m_toTime = nullptr;
    QPushButton *m_search = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_rate = nullptr;
    QTableWidget *m_grid = nullptr;
    TCustFunds m_funds;
    QTimer m_firstQuery;
};

} // namespace orv
