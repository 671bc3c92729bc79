#pragma once

#include "report/reportdata.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orv {

class TReportPreviewPane;

// The layout editor of debug mode: the layout file's text beside a live preview over the
// statement's real tables. Each pause in typing lays the report out again; a text that does
// not parse keeps the last good preview and shows why. "保存" writes the text back to the file.
class TfrmReportEditor : public QDialog
{
    Q_OBJECT
public:
    TfrmReportEditor(const QString &file, const QString &text, const TReportData &data, double now,
                     QWidget *parent = nullptr);

    QPlainTextEdit *Editor() const { return m_edit; }
    TReportPreviewPane *Pane() const { return m_pane; }
    // The reason the current text does not lay out, or empty.
    QString Problem() const { return m_problem; }
    // Lays the current text out now (the timer does it after typing).
    void Refresh();
    // Writes the text to the file; false (and a message) when that fails.
    bool Save();

private:
    QString m_file;
    TReportData m_data;
    double m_now;
    QString m_problem;
    QTimer m_timer;
    QPlainTextEdit *m_edit;
    TReportPreviewPane *m_pane;
    QLabel *m_status;
    QPushButton *m_btnSave, *m_btnClose;
};

} // namespace orv
