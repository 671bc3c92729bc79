#pragma once

#include "report/reportdocument.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace orv {

// Shows a laid-out report one page at a time: paging buttons, the page number and a zoom
// choice (percentages, page width, whole page). Keys: PgUp/PgDn, Home/End, Ctrl +/-.
class TReportPreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit TReportPreviewPane(QWidget *parent = nullptr);

    // Shows `doc`, staying on the current page when it still exists.
    void SetDocument(const TReportDocument &doc);
    const TReportDocument &Document() const { return m_doc; }

    int Page() const { return m_page; }
    void SetPage(int page);
    // Zoom in percent of the paper's real size on a 96 dpi screen.
    double Zoom() const { return m_zoom; }
    void SetZoom(double percent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ZoomChosen(int index);
    void Render();
    double FitZoom(bool wholePage) const;

    TReportDocument m_doc;
    int m_page = 0;
    double m_zoom = 100;
    int m_fit = 0; // 0: fixed zoom, 1: page width, 2: whole page
    QToolButton *m_first, *m_prev, *m_next, *m_last;
    QLabel *m_pageLabel;
    QComboBox *m_zoomBox;
    QScrollArea *m_scroll;
    QLabel *m_picture;
};

} // namespace orv
