/*
 * A widget that shows one page of a report at a time. It has first, previous, next and last
 * buttons, a page label, and a zoom box with fixed percentages plus fit-to-width and fit-to-page.
 * SetDocument, SetPage and SetZoom change m_doc, m_page, m_zoom and m_fit and then call Render.
 * Render updates the controls and draws the current page into a label inside a scroll area. While
 * a fit mode is active (m_fit 1 = width, 2 = whole page), each render and each resize recomputes
 * the zoom from the viewport size.
 */
#include "ui/report/reportpreviewpane.h"

#include "report/reportpainter.h"
#include "ui/report/reporttexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

namespace {

// Preset zoom percentages. The zoom box also holds two fit entries after them, with data -1 and
// -2.
const int kZooms[] = {50, 75, 100, 125, 150, 200, 300};

} // namespace

TReportPreviewPane::TReportPreviewPane(QWidget *parent) : QWidget(parent)
{
    setObjectName("ReportPreviewPane");
    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    m_first = button("btnFirstPage", "|<", ReportText("ReportFirstPage", "第一页"));
    m_prev = button("btnPrevPage", "<", ReportText("ReportPrevPage", "上一页"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName("lblPage");
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    m_next = button("btnNextPage", ">", ReportText("ReportNextPage", "下一页"));
    m_last = button("btnLastPage", ">|", ReportText("ReportLastPage", "最后一页"));
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName("cbZoom");
    for (int z : kZooms)
        m_zoomBox->addItem(QString("%1%").arg(z), z);
    m_zoomBox->addItem(ReportText("ReportZoomWidth", "页宽"), -1);
    m_zoomBox->addItem(ReportText("ReportZoomPage", "整页"), -2);
    // Index 2 is the 100% entry.
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addStretch();

    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("scrollPage");
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addLayout(bar);
    col->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { SetPage(0); });
    connect(m_prev, &QToolButton::clicked, this, [this] { SetPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { SetPage(m_page + 1); });
    // The clamp in SetPage keeps this valid for an empty document, where it becomes page 0.
    connect(m_last, &QToolButton::clicked, this, [this] { SetPage(int(m_doc.pages.size()) - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, &TReportPreviewPane::ZoomChosen);
    // Strong focus lets the pane receive the page and zoom keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    Render();
}

void TReportPreviewPane::SetDocument(const TReportDocument &doc)
{
    m_doc = doc;
    // Keeps the page the user was on when it still exists. Otherwise it moves to the last page, or
    // to 0 for an empty report.
    m_page = std::clamp(m_page, 0, std::max(0, int(m_doc.pages.size()) - 1));
    Render();
}

void TReportPreviewPane::SetPage(int page)
{
    const int last = std::max(0, int(m_doc.pages.size()) - 1);
    page = std::clamp(page, 0, last);
    // An unchanged page skips the re-render and keeps the scroll position.
    if (page == m_page)
        return;
    m_page = page;
    Render();
    // A new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreviewPane::SetZoom(double percent)
{
    // Any explicit percentage ends a fit mode.
    m_fit = 0;
    m_zoom = std::clamp(percent, 10.0, 800.0);
    // Selects the matching preset when the rounded zoom is one, for example 125. Other values such
    // as 156 go through setEditText instead.
    const int i = m_zoomBox->findData(qRound(m_zoom));
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
    else
        m_zoomBox->setEditText(QString("%1%").arg(qRound(m_zoom)));
    Render();
}

void TReportPreviewPane::ZoomChosen(int index)
{
    // Presets carry their percentage; -1 means fit to width and -2 fit to the whole page.
    const int z = m_zoomBox->itemData(index).toInt();
    if (z > 0) {
        SetZoom(z);
        return;
    }
    m_fit = z == -1 ? 1 : 2;
    Render();
}

double TReportPreviewPane::FitZoom(bool wholePage) const
{
    // Keeps 16 px free on each axis of the viewport.
    const QSize room = m_scroll->viewport()->size() - QSize(16, 16);
    const double pxPerMmAt100 = 96 / 25.4;
    // At 100% a millimetre is 96 / 25.4, about 3.78 px. For example, a 784 px wide room and a 210
    // mm page give about 98.8%.
    const double byWidth = room.width() / (m_doc.pageWidth * pxPerMmAt100) * 100;
    const double byHeight = room.height() / (m_doc.pageHeight * pxPerMmAt100) * 100;
    // Never below 10%, even in a very small viewport.
    return std::max(10.0, wholePage ? std::min(byWidth, byHeight) : byWidth);
}

void TReportPreviewPane::Render()
{
    const int pages = int(m_doc.pages.size());
    // An empty report reads "0 / 0".
    m_pageLabel->setText(QString("%1 / %2").arg(pages ? m_page + 1 : 0).arg(pages));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    m_last->setEnabled(m_page + 1 < pages);
    // Fit zoom is recomputed on every render, since the viewport may have changed size since the
    // last one.
    if (m_fit)
        m_zoom = FitZoom(m_fit == 2);
    if (!pages) {
        m_picture->setPixmap(QPixmap());
        return;
    }
    const double dpr = devicePixelRatioF();
    // The resolution is 96 at 100%, scaled by zoom and by the screen's pixel ratio. For example,
    // 150% on a 2x screen gives 288.
    QImage img = RenderReportPage(m_doc, m_page, 96 * m_zoom / 100 * dpr);
    // Marks the image as high-density, so the label shows it at its logical size and sharp.
    img.setDevicePixelRatio(dpr);
    m_picture->setPixmap(QPixmap::fromImage(img));
}

void TReportPreviewPane::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        SetPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        SetPage(m_page - 1);
        return;
    case Qt::Key_Home:
        SetPage(0);
        return;
    case Qt::Key_End:
        SetPage(int(m_doc.pages.size()) - 1);
        return;
    case Qt::Key_Plus:
    // Ctrl with '=' zooms in too, so Ctrl+Plus works without Shift. Each step multiplies by 1.25,
    // for example 100% to 125% to 156.25%.
    case Qt::Key_Equal:
        if (event->modifiers() & Qt::ControlModifier) {
            SetZoom(m_zoom * 1.25);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (event->modifiers() & Qt::ControlModifier) {
            SetZoom(m_zoom / 1.25);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not handled above, including '+' or '-' without Ctrl, go to the base widget.
    QWidget::keyPressEvent(event);
}

void TReportPreviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the fit modes depend on the viewport size; a fixed zoom needs no new render.
    if (m_fit)
        Render();
}

} // namespace orv
