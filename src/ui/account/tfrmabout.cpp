/*
 * Builds the About dialog and fills it from a distribution record: the title picture, the software
 * and company names, a version line from this build's version text, and the statement as HTML. The
 * constructor lays out empty widgets and translates them. Fill, which Execute calls right before
 * the modal loop, supplies all the content.
 */
#include "ui/account/tfrmabout.h"

#include "app/softdistribution.h"
#include "ui/kit/uikit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#ifndef ORV_VERSION_TEXT
#error "ORV_VERSION_TEXT (major.minor.release.build) comes from the build"
#endif

namespace orv {

TfrmAbout::TfrmAbout(TSYSResources *res, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("imgCompTitle"));
    m_softName = new QLabel(panel);
    m_softName->setObjectName(QStringLiteral("lblSoftName"));
    m_softName->setFont(UiFont(QStringLiteral("宋体"), 12, true));
    auto *byLine = new QLabel(QStringLiteral("版权所有："), panel);
    byLine->setObjectName(QStringLiteral("Label1"));
    m_company = new QLabel(panel);
    m_company->setObjectName(QStringLiteral("lblCompShortName"));
    m_version = new QLabel(panel);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_statement = new QTextBrowser(panel);
    m_statement->setObjectName(QStringLiteral("htmlStatement"));
    m_statement->setOpenExternalLinks(true);
    m_statement->setFrameShape(QFrame::NoFrame);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_softName, m_company, m_version, m_statement})
        SetTag(w, 99);

    auto *names = new QGridLayout;
    names->addWidget(m_softName, 0, 0, 1, 2);
    names->addWidget(byLine, 1, 0);
    names->addWidget(m_company, 1, 1);
    names->addWidget(m_version, 2, 0, 1, 2);
    names->setColumnStretch(1, 1);
    auto *head = new QHBoxLayout;
    head->addWidget(m_picture, 0, Qt::AlignTop);
    head->addLayout(names, 1);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(head);
    panelLayout->addWidget(m_statement, 1);

    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("btnClose"));
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    buttons->setContentsMargins(8, 0, 8, 0);
    resize(490, 268);
    TranslateWidget(res, this);
}

std::string TfrmAbout::BuildVersion()
{
    // ORV_VERSION_TEXT must be a string literal defined at build time; the #error above stops a
    // build that lacks it.
    return ORV_VERSION_TEXT;
}

QString TfrmAbout::VersionLabelText(const std::string &fileVersion)
{
    // Accepts exactly four dot-separated decimal groups; "1.2.3", "-1" or an empty string match
    // nothing and give an empty label.
    static const QRegularExpression kParts(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = kParts.match(QString::fromStdString(fileVersion));
    if (!m.hasMatch())
        return {};
    // No point between minor and release: 1.2.3.4 reads "Version: 1.23 Build 4".
    return QStringLiteral("Version: %1.%2%3 Build %4")
        .arg(m.captured(1).toInt())
        .arg(m.captured(2).toInt())
        .arg(m.captured(3).toInt())
        .arg(m.captured(4).toInt());
}

QString TfrmAbout::StatementText(const QString &statement, const QString &shortName)
{
    QString out = statement;
    // Every occurrence is replaced ignoring case, so "<compshortname>" changes too. The name is
    // inserted as is and later read as HTML by the browser.
    out.replace(QStringLiteral("<CompShortName>"), shortName, Qt::CaseInsensitive);
    return out;
}

void TfrmAbout::Fill(const TSoftDistribution &d)
{
    setWindowTitle(AppTitle());
    QPixmap picture;
    // With no picture bytes, or bytes that fail to load, the pixmap stays null and the label is
    // hidden below.
    if (!d.CompTitlePicture.Empty())
        picture.loadFromData(d.CompTitlePicture.bytes.data(),
                             uint(d.CompTitlePicture.bytes.size()));
    m_picture->setPixmap(picture);
    m_picture->setVisible(!picture.isNull());
    m_softName->setText(QStr(d.SoftName));
    m_company->setText(QStr(d.CompShortName));
    // The version comes from this build, not from the distribution record.
    m_version->setText(VersionLabelText(BuildVersion()));
    m_statement->setHtml(StatementText(QStr(d.SoftStatement), QStr(d.CompShortName)));
}

int TfrmAbout::Execute(const TSoftDistribution &distribution)
{
    Fill(distribution);
    // Returns exec()'s result; the Exit button accepts the dialog.
    return exec();
}

} // namespace orv
