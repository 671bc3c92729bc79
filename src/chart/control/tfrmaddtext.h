#pragma once

// "添加文字": the text of the text tool, its size and its colour.

#include <QColor>
#include <QDialog>

class QPlainTextEdit;
class QSpinBox;
class QPushButton;

namespace orv {

class TTextSource;

class TfrmAddText : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAddText(const TTextSource &texts, QWidget *parent = nullptr);

    QString Text() const;
    int TextSize() const;
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    QPlainTextEdit *Memo() const { return m_memo; }
    QSpinBox *SizeEdit() const { return m_size; }

private:
    void PickColor();

    QPlainTextEdit *m_memo;
    QSpinBox *m_size;
    QPushButton *m_swatch;
    QColor m_color = QColor(192, 192, 192);
};

} // namespace orv
