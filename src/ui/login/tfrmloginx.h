#pragma once

#include <QDialog>
#include <QPoint>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace orv {

class TAppDM;

// The first window of the terminal: account kind, language, account id and password, and
// behind "设置" the network line, server display and proxy settings. "登录" runs the data
// module's Login and LoadAccountData; the dialog closes with Accepted only when both
// succeeded. A borderless window dragged by its top band.
class TfrmLoginX : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLoginX(TAppDM &dm, QWidget *parent = nullptr);

    // Shows the dialog modally; true when login and account loading succeeded.
    bool Execute();

    // "登录": the checks, Login, saving the choices, LoadAccountData.
    void DoLogin();
    // Loads the language file of the selected entry and translates the open windows.
    void ChangeLanguage();
    // The registration link: a web page or the registration dialog.
    void OpenRegistration();
    // The agreement link: the warning dialog, modal.
    void ShowAgreement();
    // Shows or hides the settings panel.
    void ToggleOptions();
    // Closing (the close image, Escape) is ignored while a login attempt is running.
    void reject() override;

    // True for a point (in window coordinates) that drags the window: the upper 50 pixels
    // except the close image and one pixel around it.
    bool IsDragArea(const QPoint &pos) const;
    // The language file path of `index` of the language list.
    std::string LanguageFile(int index) const;

    QComboBox *TypeBox() const { return m_cmbtype; }
    QComboBox *LanguageBox() const { return m_cmblanguage; }
    QComboBox *UserBox() const { return m_cmbUser; }
    QLineEdit *PasswordEdit() const { return m_edtPwd; }
    QCheckBox *ConfirmBox() const { return m_chbConfirm; }
    QLabel *ConfirmLabel() const { return m_lblConfirm; }
    QLabel *PasswordLabel() const { return m_lblPwd; }
    QCheckBox *RemindBox() const { return m_chbRemind; }
    QPushButton *LoginButton() const { return m_btnLogin; }
    QPushButton *SettingsButton() const { return m_btnSettings; }
    QWidget *OptionPanel() const { return m_pnOption; }
    QComboBox *NetBox() const { return m_cmbNet; }
    QComboBox *ServerBox() const { return m_cmbServer; }
    QComboBox *ProxyTypeBox() const { return m_cmbProxy; }
    QLineEdit *ProxyHostEdit() const { return m_edtProxyHost; }
    QLineEdit *ProxyPortEdit() const { return m_edtProxyPort; }
    QProgressBar *Progress() const { return m_progress; }
    QLabel *RegisterLink() const { return m_lblRegister; }
    QLabel *CloseImage() const { return m_imgClose; }
    // Progress positions seen during the last account load, in order (for checks).
    const std::vector<int> &ProgressTrail() const { return m_trail; }

signals:
    // The language table was reloaded from another file.
    void LanguageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // After a login: the password field's text is overwritten in place and emptied.
    void WipePasswordField();
    void BuildMain();
    void BuildOptions();
    // The design-time captions, before the language table translates them.
    void SetDefaultTexts();
    void Translate();
    void FillTypeList();
    QLabel *FieldLabel(const char *name, const char *text, QWidget *parent, int x, int y);

    TAppDM &m_dm;
    QLabel *m_imgIcon = nullptr;
    QLabel *m_lblSoftName = nullptr;
    QLabel *m_imgClose = nullptr;
    QComboBox *m_cmbtype = nullptr;
    QLabel *m_lblRegister = nullptr;
    QComboBox *m_cmblanguage = nullptr;
    QCheckBox *m_chbConfirm = nullptr;
    QLabel *m_lblConfirm = nullptr;
    QComboBox *m_cmbUser = nullptr;
    QCheckBox *m_chbRemind = nullptr;
    QLineEdit *m_edtPwd = nullptr;
    QLabel *m_lblPwd = nullptr;
    QPushButton *m_btnLogin = nullptr;
    QPushButton *m_btnSettings = nullptr;
    QLabel *m_lblHomePage = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_pnOption = nullptr;
    QComboBox *m_cmbNet = nullptr;
    QComboBox *m_cmbServer = nullptr;
    QComboBox *m_cmbProxy = nullptr;
    QLineEdit *m_edtProxyHost = nullptr;
    QLineEdit *m_edtProxyPort = nullptr;
    QLineEdit *m_edtProxyUser = nullptr;
    QLineEdit *m_edtProxyPwd = nullptr;
    QPushButton *m_btnOptionOk = nullptr;
    std::vector<QLabel *> m_fieldLabels;
    std::vector<int> m_trail;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_busy = false;
};

} // namespace orv
