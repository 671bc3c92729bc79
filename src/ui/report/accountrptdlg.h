#pragma once

#include "ui/dialogs/basedlgex.h"

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace orv {

// The period of a statement: the account and name, a start and an end date (from the start
// of the first day to the end of the last). "提交" closes only when the end is not before the
// start; otherwise it does nothing.
class TfrmAccountRpt : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    TfrmAccountRpt(TAppDM &dm, QWidget *parent = nullptr);

    // Shows the dialog; true when the user confirmed, with the period in start and end.
    bool Execute(double &start, double &end);

    QDateTimeEdit *StartEdit() const { return m_start; }
    QDateTimeEdit *EndEdit() const { return m_end; }
    QPushButton *SubmitButton() const { return m_btnSubmit; }
    QPushButton *CancelButton() const { return m_btnCancel; }
    double StartValue() const;
    double EndValue() const;

private:
    void Submit();

    QLineEdit *m_account, *m_name;
    QDateTimeEdit *m_start, *m_end;
    QPushButton *m_btnSubmit, *m_btnCancel;
};

} // namespace orv
