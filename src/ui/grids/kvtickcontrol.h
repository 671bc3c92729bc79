#pragma once

#include "model/tickrecord.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <string>

namespace orv {

class TKvRatePanel;
class TProductItem;

// One quote tile, 198 x 112: the product name and tick time over the sell and buy prices in
// large type (the last two digits big, the last one raised), the low and high, on a red
// picture after an up-tick and a green one otherwise. Clicks on its halves ask for a sell or
// buy order, on its icon for a chart, on its title select the product.
class TKvTickControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 198;
    static constexpr int kHeight = 112;

    // Where a point of the tile falls.
    enum class Area { None, Title, Icon, SellButton, BuyButton };

    TKvTickControl(TKvRatePanel *panel, QWidget *parent);

    void SetProduct(TProductItem *product) { m_product = product; }
    TProductItem *Product() const { return m_product; }
    std::string Symbol() const;
    // Name, labels, digits, prices (bid as high and low), tradable flag from the product.
    void LoadFromProduct();
    // Copies the tick; the panel repaints the tile within its repaint period.
    void SetTick(const TTickRecord &tick);
    const TTickRecord &Tick() const { return m_tick; }
    bool Tradable() const { return m_tradable; }
    QString Title() const { return m_title; }
    Area AreaAt(const QPoint &pos) const;

    // The three parts a price is drawn in: head, big digits and the raised last digit.
    struct TSplitPrice
    {
        QString Head, Big, Small;
    };
    static TSplitPrice SplitPrice(double price, int digits);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void DrawSplitPrice(QPainter &p, const QRect &area, double price) const;

    TKvRatePanel *m_panel;
    TProductItem *m_product = nullptr;
    QString m_title, m_bidLabel, m_askLabel, m_lowLabel, m_highLabel;
    int m_digits = 0;
    TTickRecord m_tick;
    bool m_tradable = false;
    QColor m_background{0, 0, 0};
    QColor m_frame{255, 0, 255};
    QColor m_text{255, 255, 255};
    int m_baseSize = 8;
    int m_smallSize = 7;
};

} // namespace orv
