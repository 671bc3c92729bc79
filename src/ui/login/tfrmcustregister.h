#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class TAppDM;

// Opens a practice account on the trading server: seven fields checked in order, then a
// registration request; the new account id (also its first password) shows in two read-only
// fields.
class TfrmCustRegister : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCustRegister(TAppDM &dm, QWidget *parent = nullptr);

    // Shows the dialog modally. True when an account was registered (the account-id field is
    // not empty, whatever closed the dialog); `custId` is then the new id (GBK).
    bool Execute(std::string &custId);

    // The checks of the submit button, in order: name, area, identity number, e-mail,
    // address, telephone, mobile. Colours the first failing field's label red and focuses the
    // field; returns its index (0..6), or -1 when all pass. Labels are reset first.
    int CheckFields();
    // "提交": the checks, then the registration on the server.
    void Submit();

    // The seven checked fields in checking order, and their labels.
    QLineEdit *Field(int i) const { return m_fields[i]; }
    QLabel *FieldLabel(int i) const { return m_labels[i]; }
    QLineEdit *IdField() const { return m_edtId; }
    QLineEdit *PasswordField() const { return m_edtPwd; }
    QPushButton *SubmitButton() const { return m_btnSubmit; }
    const std::string &RegisteredId() const { return m_custId; }

    static constexpr int kFieldCount = 7;

private:
    TAppDM &m_dm;
    QLineEdit *m_fields[kFieldCount] = {};
    QLabel *m_labels[kFieldCount] = {};
    QLineEdit *m_edtId = nullptr;
    QLineEdit *m_edtPwd = nullptr;
    QPushButton *m_btnSubmit = nullptr;
    std::string m_custId;
};

} // namespace orv
