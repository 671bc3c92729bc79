#pragma once

#include "ui/dialogs/basedlgex.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

// Changes the account's password. The old password is checked here against the digest kept
// from the login, so a typing slip never reaches the server; the new one is sent only as its
// digest. The result is Accepted after a successful change.
class TfrmAccountPwd : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    enum class Check { Ok, OldWrong, NewRefused };

    TfrmAccountPwd(TAppDM &dm, QWidget *parent = nullptr);

    // The local rules: the old entry's digest equals the stored one (letter case of the hex
    // digits ignored); the trimmed new entry is not empty and equals the trimmed
    // confirmation exactly.
    static Check CheckEntries(const std::string &storedDigest, const QString &oldText,
                              const QString &newText, const QString &confirmText);

    QLineEdit *OldEdit() const { return m_edits[0]; }
    QLineEdit *NewEdit() const { return m_edits[1]; }
    QLineEdit *ConfirmEdit() const { return m_edits[2]; }
    QLabel *OldLabel() const { return m_labels[0]; }
    QLabel *NewLabel() const { return m_labels[1]; }
    QLabel *ConfirmLabel() const { return m_labels[2]; }
    QPushButton *SubmitButton() const { return m_submit; }

    // "提交".
    void Submit();

private:
    QLabel *m_labels[3] = {};
    QLineEdit *m_edits[3] = {};
    QPushButton *m_submit = nullptr;
};

} // namespace orv
