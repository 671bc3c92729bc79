#pragma once

// "对象列表": the indicators applied to a chart, each with a check box; unchecked rows are
// removed when the dialog is confirmed.

#include <QDialog>

#include <string>
#include <vector>

class QTreeWidget;

namespace orv {

class TTextSource;

class TfrmObjectList : public QDialog
{
    Q_OBJECT
public:
    struct Row
    {
        std::string name;  // GBK
        std::string title; // GBK; empty for a name missing from the catalogue
    };

    TfrmObjectList(const std::vector<Row> &rows, const TTextSource &texts,
                   QWidget *parent = nullptr);

    // The names of the rows still checked, in their order.
    std::vector<std::string> KeptNames() const;
    QTreeWidget *List() const { return m_list; }

private:
    QTreeWidget *m_list;
    std::vector<Row> m_rows;
};

} // namespace orv
