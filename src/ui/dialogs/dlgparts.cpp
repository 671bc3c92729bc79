#include "ui/dialogs/dlgparts.h"

#include "ui/kit/uikit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orv {

namespace {
constexpr double kPriceMax = 1e9;
}

QLabel *NamedLabel(QWidget *parent, const char *name, const char *utf8Caption)
{
    auto *l = new QLabel(QString::fromUtf8(utf8Caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    SetTag(l, 99);
    return l;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const char *utf8Caption)
{
    auto *b = new QPushButton(QString::fromUtf8(utf8Caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QCheckBox *NamedCheck(QWidget *parent, const char *name, const char *utf8Caption)
{
    auto *c = new QCheckBox(QString::fromUtf8(utf8Caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QRadioButton *NamedRadio(QWidget *parent, const char *name, const char *utf8Caption)
{
    auto *r = new QRadioButton(QString::fromUtf8(utf8Caption), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QLineEdit *ReadOnlyEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus); // read-only: the Tab key passes it by
    return e;
}

QDoubleSpinBox *PriceSpin(QWidget *parent, const char *name)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, kPriceMax);
    s->setKeyboardTracking(false);
    s->setAccelerated(true);
    return s;
}

void SetPriceSpin(QDoubleSpinBox *spin, int decimals, double step, double minimum, double value)
{
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setMinimum(minimum);
    spin->setValue(value);
}

} // namespace orv
