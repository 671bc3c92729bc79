#pragma once

#include "ui/grids/kvcolgrid.h"
#include "ui/grids/kvhistmodel.h"

namespace orv {

class TCustHistorys;
class TProducts;

// The closed trades of the chosen period, in the server's order, each with a green up arrow
// (profit or zero) or a red down arrow (loss) before its order id.
class TKvHistOrderGrid : public TKvColGrid
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvHistOrderGrid";
    using Column = TKvHistModel::Column;

    explicit TKvHistOrderGrid(QWidget *parent = nullptr);
    ~TKvHistOrderGrid() override;

    void SetProducts(TProducts *products);
    // The history list (not owned); rebuilds.
    void SetHistorys(TCustHistorys *historys);
    TCustHistorys *Historys() const;
    void Rebuild();

    void ApplyStyle() override;
    void SetupTitles() override;

private:
    TKvHistModel *m_hist;
};

} // namespace orv
