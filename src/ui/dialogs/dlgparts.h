#pragma once

// Small builders for the controls of the order dialogs: each control gets the object name
// under which the language table translates it and its default caption.

#include <QString>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace orv {

QLabel *NamedLabel(QWidget *parent, const char *name, const char *utf8Caption);
// A label filled at run time (never translated).
QLabel *ValueLabel(QWidget *parent, const char *name);
QPushButton *NamedButton(QWidget *parent, const char *name, const char *utf8Caption);
QCheckBox *NamedCheck(QWidget *parent, const char *name, const char *utf8Caption);
QRadioButton *NamedRadio(QWidget *parent, const char *name, const char *utf8Caption);
QLineEdit *ReadOnlyEdit(QWidget *parent, const char *name);
// A price or distance field: `decimals` decimals, no upper limit worth the name.
QDoubleSpinBox *PriceSpin(QWidget *parent, const char *name);
void SetPriceSpin(QDoubleSpinBox *spin, int decimals, double step, double minimum, double value);

} // namespace orv
