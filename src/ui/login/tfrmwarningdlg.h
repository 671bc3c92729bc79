#pragma once

#include <QDialog>

class QTextEdit;
class QLabel;

namespace orv {

class TSYSResources;

// The market-entry agreement: a strip asking the reader to read carefully and, below it, the
// text of "confirm.rtf" from the installation folder (read with TRtfReader). A damaged file
// shows what is wrong with it in place of the agreement.
class TfrmWarningDlg : public QDialog
{
    Q_OBJECT
public:
    TfrmWarningDlg(TSYSResources *res, const QString &appDir, QWidget *parent = nullptr);

    QTextEdit *TextBox() const { return m_text; }
    // False when the file exists but could not be read; LoadError() says why.
    bool Loaded() const { return m_loaded; }
    const QString &LoadError() const { return m_error; }

private:
    QTextEdit *m_text;
    QLabel *m_strip;
    bool m_loaded = true;
    QString m_error;
};

} // namespace orv
