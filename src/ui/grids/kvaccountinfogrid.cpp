/*
 * Shows the account figures as a grid over a TKvAccountModel. The model is created with the grid's
 * class name as its language section. SetCustomer hands the customer to the model and rebuilds
 * every cell, while RefreshValues only signals the value column. The header is replaced by one
 * that paints a single title across the whole width.
 */
#include "ui/grids/kvaccountinfogrid.h"

#include "ui/grids/kvaccountmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace orv {

namespace {

// The title row: its first cell spans both columns.
class TKvMergedHeader : public QHeaderView
{
public:
    explicit TKvMergedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Draws one section over the whole viewport with column 0's title, so the empty title of
    // column 1 never gets a section of its own.
    void paintEvent(QPaintEvent *) override
    {
        if (!model())
            return;
        QPainter p(viewport());
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = viewport()->rect();
        opt.section = 0;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = model()->headerData(0, Qt::Horizontal).toString();
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
};

} // namespace

// ColModel() is cast back to the account model created in the base initializer just above.
TKvAccountInfoGrid::TKvAccountInfoGrid(QWidget *parent)
    : TKvColGrid(new TKvAccountModel(kClassName), parent),
      m_account(static_cast<TKvAccountModel *>(ColModel()))
{
    setHorizontalHeader(new TKvMergedHeader(this));
    // Fixed sections, no scroll bars and no selection keep the grid a static panel.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    ApplyGeometry();
}

TKvAccountInfoGrid::~TKvAccountInfoGrid() = default;

void TKvAccountInfoGrid::SetCustomer(TCustomerItem *customer)
{
    m_account->SetCustomer(customer);
    Fill();
}

TCustomerItem *TKvAccountInfoGrid::Customer() const
{
    return m_account->Customer();
}

void TKvAccountInfoGrid::Fill()
{
    m_account->Reset();
}

void TKvAccountInfoGrid::RefreshValues()
{
    m_account->NoteValuesChanged();
}

// The base style is applied first, then overridden. Geometry is applied again because the title
// height changes.
void TKvAccountInfoGrid::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
    TKvGridStyle &s = MutableStyle();
    s.ShowSelection = false;
    s.TitleHeight = 22;
    s.TitleFont.setBold(true);
    ApplyGeometry();
}

void TKvAccountInfoGrid::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

} // namespace orv
