/*
 * Builds the customer registration dialog and, on Submit, checks the seven fields, connects for
 * registration and sends a new customer record through the trading link. Execute runs the dialog
 * modally and reports success only through the read-only id field. Submit fills that field only
 * after RegisterCustomer succeeds and returns a non-empty customer id. The labels and edits sit in
 * parallel arrays in checking order, so CheckFields and Submit address them by the same indices.
 */
#include "ui/login/tfrmcustregister.h"

#include "app/appdm.h"
#include "app/sysresources.h"
#include "core/toolsutils.h"
#include "model/customeritem.h"
#include "net/clienttrading.h"
#include "ui/kit/uikit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// Leading and trailing blanks are removed before conversion, so a field of blanks counts as empty.
std::string Trimmed(const QLineEdit *e)
{
    return Gbk(e->text().trimmed());
}

// Sets only WindowText, the role a label draws its text in; CheckFields uses it to mark the label
// of a failing field.
void SetLabelColour(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

TfrmCustRegister::TfrmCustRegister(TAppDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmCustRegister"));
    setWindowTitle(QStringLiteral("Customer Register"));
    setFixedSize(527, 300);

    auto *top = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("个人资料"), this);
    heading->setObjectName(QStringLiteral("Label10"));
    heading->setFont(UiFont(QStringLiteral("宋体"), 10, true));
    auto *intro = new QLabel(QStringLiteral("请填写下列所有字段以开设账户"), this);
    intro->setObjectName(QStringLiteral("Label11"));
    top->addWidget(heading);
    top->addWidget(intro);

    struct Row
    {
        const char *label, *labelName, *edit, *hint;
        int maxLength;
    };
    // Checking order; the Edit names are those of the form.
    static const Row kRows[kFieldCount] = {{"名称:", "Label1", "Edit1", "", 15},
                                           {"地区:", "Label3", "Edit3", "", 20},
                                           {"身份证号:", "Label2", "Edit2", "18位身份证号码", 18},
                                           {"E-mail:", "Label6", "Edit6", "", 30},
                                           {"地址:", "Label7", "Edit7", "", 100},
                                           {"电话:", "Label4", "Edit4", "电话号码", 20},
                                           {"手机：", "Label5", "Edit5", "", 20}};
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < kFieldCount; ++i) {
        const Row &r = kRows[i];
        m_labels[i] = new QLabel(QString::fromUtf8(r.label), this);
        m_labels[i]->setObjectName(QString::fromLatin1(r.labelName));
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::fromLatin1(r.edit));
        m_fields[i]->setMaxLength(r.maxLength);
        // Only rows with a hint get a tool tip and placeholder, looked up under "<Edit name>.Hint"
        // in the form's section, e.g. Edit2.Hint.
        if (*r.hint) {
            const std::string hint = m_dm.Resources->Res(
                "frmCustRegister", std::string(r.edit) + ".Hint", GbkLit(r.hint));
            m_fields[i]->setToolTip(QStr(hint));
            m_fields[i]->setPlaceholderText(QStr(hint));
        }
        m_labels[i]->setBuddy(m_fields[i]);
        // Two columns: name, area, identity, e-mail left; address, telephone, mobile right.
        const int row = i < 4 ? i : i - 4;
        // Example: i = 5 (telephone) gives row 1 and columns 2 and 3; the id and password fields
        // then fill row 4.
        const int col = i < 4 ? 0 : 2;
        grid->addWidget(m_labels[i], row, col, Qt::AlignRight);
        grid->addWidget(m_fields[i], row, col + 1);
    }
    auto *lblId = new QLabel(QStringLiteral("帐号ID"), this);
    lblId->setObjectName(QStringLiteral("Label8"));
    m_edtId = new QLineEdit(this);
    m_edtId->setObjectName(QStringLiteral("Edit8"));
    // Read-only: Submit fills it with the registered id, and Execute reads it to tell whether
    // registration succeeded.
    m_edtId->setReadOnly(true);
    auto *lblPwd = new QLabel(QStringLiteral("密码"), this);
    lblPwd->setObjectName(QStringLiteral("Label9"));
    m_edtPwd = new QLineEdit(this);
    m_edtPwd->setObjectName(QStringLiteral("Edit9"));
    m_edtPwd->setReadOnly(true);
    grid->addWidget(lblId, 4, 0, Qt::AlignRight);
    grid->addWidget(m_edtId, 4, 1);
    grid->addWidget(lblPwd, 4, 2, Qt::AlignRight);
    grid->addWidget(m_edtPwd, 4, 3);
    top->addLayout(grid);
    top->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnSubmit = new QPushButton(QStringLiteral("提交"), this);
    m_btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    m_btnSubmit->setDefault(true);
    auto *btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(m_btnSubmit);
    buttons->addWidget(btnClose);
    top->addLayout(buttons);

    connect(m_btnSubmit, &QPushButton::clicked, this, &TfrmCustRegister::Submit);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Runs after every named child exists, so the form's title and all captions and hints are
    // translated under the section frmCustRegister.
    TranslateWidget(m_dm.Resources.get(), this);
}

bool TfrmCustRegister::Execute(std::string &custId)
{
    // The dialog's result code is ignored; success is judged only by the id field, which stays
    // empty after a close or a failed registration. Example: closing after a failed submit returns
    // false and leaves custId unchanged.
    exec();
    const std::string id = Trimmed(m_edtId);
    if (id.empty())
        return false;
    custId = id;
    return true;
}

int TfrmCustRegister::CheckFields()
{
    // Every label is first reset to the palette's text colour, so a mark left by an earlier failed
    // check is cleared.
    const QColor text = palette().color(QPalette::WindowText);
    for (QLabel *l : m_labels)
        SetLabelColour(l, text);
    for (int i = 0; i < kFieldCount; ++i) {
        const std::string v = Trimmed(m_fields[i]);
        bool ok;
        // Index 2 is the identity number and 5 and 6 are the telephone and mobile; the others need
        // only be non-empty.
        if (i == 2)
            ok = IsIdNumber(v);
        else if (i == 5 || i == 6)
            ok = IsPhoneNumber(v);
        else
            ok = !v.empty();
        if (!ok) {
            // BgrColor(255) is red. Only the first failing field in checking order is marked and
            // focused; e.g. an empty area field returns 1 even if the telephone is also wrong.
            SetLabelColour(m_labels[i], BgrColor(255));
            m_fields[i]->setFocus();
            return i;
        }
    }
    // -1 means every field passed.
    return -1;
}

void TfrmCustRegister::Submit()
{
    if (CheckFields() >= 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard's destructor restores the cursor on every return below, including the early error
    // returns.
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;

    std::string err;
    // When the connection fails, the error text is shown and the dialog stays open for another
    // try.
    if (!m_dm.ConnectForRegistration(err)) {
        InfoBox(this, QStr(err));
        return;
    }
    TCustomerItem c;
    // Cleared so that the non-empty check below reflects only what RegisterCustomer writes back.
    c.CustId.clear();
    c.FirstName = Trimmed(m_fields[0]);
    c.itype = 0;
    c.IDCard = Gbk(m_fields[2]->text());
    c.Area = Gbk(m_fields[1]->text());
    c.Address = Gbk(m_fields[4]->text());
    c.Tel = Gbk(m_fields[5]->text());
    c.Mobile = Gbk(m_fields[6]->text());
    c.Email = Gbk(m_fields[3]->text());
    c.bCanFund = 1;
    c.bCanTrade = 1;
    m_dm.Trading->SetConnected(true);
    if (m_dm.Trading->RegisterCustomer(c, err) && !c.CustId.empty()) {
        m_custId = c.CustId;
        m_edtId->setText(QStr(c.CustId));
        // The password field shows the customer id as well.
        m_edtPwd->setText(QStr(c.CustId));
        QString msg = QStr(m_dm.Resources->Res("", "RegistCustSuccess",
                                               GbkLit("注册账户成功, 登录名: %s  密码: %s")));
        // Both placeholders take the id; only %s is expanded, nothing else of the text.
        const QString id = QStr(c.CustId);
        // Example: a text with two %s and id 1001 gets 1001 in both places; a translation with
        // only one %s gets one replacement and the loop stops.
        for (int k = 0; k < 2; ++k) {
            const int at = msg.indexOf(QStringLiteral("%s"));
            if (at < 0)
                break;
            msg.replace(at, 2, id);
        }
        InfoBox(this, msg);
        // Submit is disabled before accept closes the dialog, and Execute then reads the filled
        // id.
        m_btnSubmit->setEnabled(false);
        accept();
        return;
    }
    // Reached when registration fails or returns no id; the dialog stays open and the fields keep
    // their values.
    InfoBox(this,
            QStr(m_dm.Resources->Res("", "RegistCustFailed", GbkLit("注册账户失败,请稍后再试."))));
}

} // namespace orv
