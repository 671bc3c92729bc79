/*
 * A dialog that collects a text, a font size and a colour. The constructor builds a plain-text
 * memo, a size spin box and a colour swatch button, and lays them out above a single OK button.
 * Clicking the swatch opens a colour picker. A valid pick goes through SetColor, which keeps
 * m_color and the swatch's painted background in step. After the dialog is accepted, the caller
 * reads Text, TextSize and Color.
 */
#include "chart/control/tfrmaddtext.h"

#include "ui/kit/textsource.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

TfrmAddText::TfrmAddText(const TTextSource &texts, QWidget *parent)
    : QDialog(parent), m_memo(new QPlainTextEdit(this)), m_size(new QSpinBox(this)),
      m_swatch(new QPushButton(this))
{
    setObjectName(QStringLiteral("TfrmAddText"));
    setWindowTitle(texts.Own("添加文字"));
    m_memo->setObjectName(QStringLiteral("mmText"));
    m_size->setObjectName(QStringLiteral("edSize"));
    // Sizes outside 1..72 cannot be entered; a fresh dialog starts at 8.
    m_size->setRange(1, 72);
    m_size->setValue(8);
    m_swatch->setObjectName(QStringLiteral("btnColor"));
    m_swatch->setFixedSize(40, 20);
    connect(m_swatch, &QPushButton::clicked, this, &TfrmAddText::PickColor);
    // Paints the swatch with the grey from the header's initializer, so the button matches m_color
    // before any pick.
    SetColor(m_color);

    auto *row = new QHBoxLayout;
    row->addWidget(m_size);
    auto *colourLabel = new QLabel(texts.Own("颜色"), this);
    colourLabel->setObjectName(QStringLiteral("lblColor"));
    row->addWidget(colourLabel);
    row->addWidget(m_swatch);
    row->addStretch();
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(texts.Own("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    // Only an accept button exists; closing the window or pressing Escape still rejects through
    // QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(300, 200);
}

QString TfrmAddText::Text() const
{
    return m_memo->toPlainText();
}

int TfrmAddText::TextSize() const
{
    return m_size->value();
}

void TfrmAddText::SetColor(const QColor &color)
{
    m_color = color;
    // name() gives #rrggbb, so the swatch ignores alpha even though m_color keeps it.
    m_swatch->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid black;").arg(color.name()));
}

void TfrmAddText::PickColor()
{
    const QColor c = QColorDialog::getColor(m_color, this);
    // A cancelled picker returns an invalid colour, which leaves the previous colour in place.
    if (c.isValid())
        SetColor(c);
}

} // namespace orv
