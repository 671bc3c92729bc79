#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

namespace orv {

// A clickable price tile of the order dialogs: a title, the price in large type with its last
// digits larger still, and one small caption with a value under it. It takes the keyboard
// focus; Enter or Space on it is a click.
class TPricePanel : public QFrame
{
    Q_OBJECT
public:
    explicit TPricePanel(QWidget *parent = nullptr);

    void SetColours(const QColor &top, const QColor &bottom);
    // The colours of a side: green for buying, red for selling.
    void SetSideColours(bool buy);
    void SetTitle(const QString &title);
    // The price text split as traders read it: the last two characters (three with one
    // decimal) in the larger label.
    void SetPrice(const QString &priceText, int digits);
    void SetSmall(const QString &caption, const QString &value);
    void SetSmallValue(const QString &value);

    QString Title() const;
    QString PriceText() const;
    QLabel *SmallCaption() const { return m_smallCaption; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_top, m_bottom;
    QLabel *m_title;
    QLabel *m_priceHead;
    QLabel *m_priceTail;
    QLabel *m_smallCaption;
    QLabel *m_smallValue;
};

} // namespace orv
