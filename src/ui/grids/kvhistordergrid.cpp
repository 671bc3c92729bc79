/*
 * Wraps a TKvHistModel in a column grid; each change of product or history list takes the rows
 * again and then refits the column widths to the new contents.
 */
#include "ui/grids/kvhistordergrid.h"

namespace orv {

// The base owns the model created here; m_hist is the same object with its derived type, cast back
// from ColModel.
TKvHistOrderGrid::TKvHistOrderGrid(QWidget *parent)
    : TKvColGrid(new TKvHistModel(kClassName), parent),
      m_hist(static_cast<TKvHistModel *>(ColModel()))
{
    // Thirteen columns rarely fit a small window: scroll sideways rather than hide some.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TKvHistOrderGrid::~TKvHistOrderGrid() = default;

void TKvHistOrderGrid::SetProducts(TProducts *products)
{
    m_hist->SetProducts(products);
    FitColumnsToContents();
}

void TKvHistOrderGrid::SetHistorys(TCustHistorys *historys)
{
    m_hist->SetHistorys(historys);
    Rebuild();
}

TCustHistorys *TKvHistOrderGrid::Historys() const
{
    return m_hist->Historys();
}

// The model is rebuilt before the widths are fitted, so the fit measures the new rows.
void TKvHistOrderGrid::Rebuild()
{
    m_hist->Rebuild();
    FitColumnsToContents();
}

void TKvHistOrderGrid::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
}

void TKvHistOrderGrid::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

} // namespace orv
