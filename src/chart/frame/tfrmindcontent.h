#pragma once

// The source of one indicator, edited as text, with a compile test that needs no chart.

#include "ui/kit/textsource.h"

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace orv {

class TfrmIndContent : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIndContent(const TTextSource &texts = TTextSource(), QWidget *parent = nullptr);

    // Shows caption and text (GBK); on OK text becomes the memo's text and the result is true.
    static bool Run(const QString &caption, std::string &text, const TTextSource &texts,
                    QWidget *parent = nullptr);

    // Compiles the memo's text in a scratch engine over six sample bars; true when it compiles.
    // Shows "编译通过" or "代码错误" unless quiet.
    bool CompileTest(bool quiet = false);

    QPlainTextEdit *Memo() const { return m_memo; }
    QPushButton *CompileButton() const { return m_compile; }

private:
    TTextSource m_texts;
    QPlainTextEdit *m_memo;
    QPushButton *m_compile;
};

} // namespace orv
