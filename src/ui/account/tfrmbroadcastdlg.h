#pragma once

#include "ui/dialogs/basedlgex.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orv {

class TMails;

// The system broadcasts the server sent in this session, one at a time, newest first shown;
// "<<" and ">>" page through the list. Lives as long as the main window and is not modal.
class TfrmBroadcastDlg : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    // `mails` is the data module's list; it outlives the dialog and is not owned.
    TfrmBroadcastDlg(TAppDM &dm, TMails &mails, QWidget *parent = nullptr);

    // Shows the newest message and the window.
    void ShowLatest();
    // Shows message `index` (nothing changes for an index outside the list) and sets the
    // buttons by the index.
    void ShowMail(int index);
    int Index() const { return m_index; }

    QLineEdit *SubjectEdit() const { return m_subject; }
    QLineEdit *SenderEdit() const { return m_sender; }
    QPlainTextEdit *TextEdit() const { return m_text; }
    QPushButton *PrevButton() const { return m_prev; }
    QPushButton *NextButton() const { return m_next; }

private:
    TMails &m_mails;
    int m_index = -1;
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_sender = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace orv
