/*
 * A confirmation dialog over a list of rows. Each row becomes one top-level tree item showing its
 * name, its title and a fixed category text, and every item starts checked. The dialog keeps its
 * own copy of the rows. KeptNames later pairs item i with m_rows[i] by position, reading each
 * check state and returning the names of the checked items in order. OK accepts and Cancel
 * rejects; the caller acts on KeptNames only after acceptance.
 */
#include "chart/control/tfrmobjectlist.h"

#include "ui/kit/textsource.h"
#include "ui/kit/uikit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

TfrmObjectList::TfrmObjectList(const std::vector<Row> &rows, const TTextSource &texts,
                               QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget(this)), m_rows(rows)
{
    setObjectName(QStringLiteral("TfrmObjectList"));
    setWindowTitle(texts.Own("对象列表"));
    m_list->setObjectName(QStringLiteral("lvObjects"));
    m_list->setRootIsDecorated(false);
    // The three headers match the three columns that each item fills below.
    m_list->setHeaderLabels({texts.Own("名称"), texts.Own("标题"), texts.Own("类别")});
    for (const Row &r : rows) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, QStr(r.name));
        item->setText(1, QStr(r.title));
        item->setText(2, texts.Own("指标"));
        // Only column 0 carries the check box. Starting every row checked means confirming without
        // changes keeps all names.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    auto *note = new QLabel(texts.Own("勾选表示保留指标, 非勾选表示删除图表指标."), this);
    note->setObjectName(QStringLiteral("lblNote"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(texts.Own("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(texts.Own("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(360, 260);
}

std::vector<std::string> TfrmObjectList::KeptNames() const
{
    std::vector<std::string> kept;
    // Bounding by both counts keeps the m_rows index in range even if items were added or removed
    // through List().
    for (int i = 0; i < m_list->topLevelItemCount() && i < int(m_rows.size()); ++i) {
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            kept.push_back(m_rows[size_t(i)].name);
    }
    return kept;
}

} // namespace orv
