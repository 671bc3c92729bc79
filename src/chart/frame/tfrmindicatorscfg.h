#pragma once

// The indicator configuration dialog: the catalogue's indicators, the parameters of the
// selected one and its remarks. It edits a copy of the catalogue; OK assigns it back. Titles,
// groups and sources are editable only in debug mode; parameter values always. Both grids are
// views of models over the copy, so an edit lands in the indicator of its row.

#include "chart/data/indicators.h"
#include "ui/kit/textsource.h"

#include <QDialog>

#include <functional>
#include <string>

class QTableView;
class QPlainTextEdit;
class QPushButton;

namespace orv {

class TIndicatorListModel;
class TIndParaModel;

class TfrmIndicatorsCfg : public QDialog
{
    Q_OBJECT
public:
    TfrmIndicatorsCfg(const TIndicators &catalogue, bool editable,
                      const TTextSource &texts = TTextSource(), QWidget *parent = nullptr);

    // Copies the catalogue, shows the dialog modally; on OK assigns the copy back.
    static bool Run(TIndicators &catalogue, bool editable, const TTextSource &texts = TTextSource(),
                    QWidget *parent = nullptr);

    const TIndicators &Copy() const { return m_copy; }
    QTableView *Indicators() const { return m_inds; }
    QTableView *Parameters() const { return m_parms; }
    QPlainTextEdit *RemarkMemo() const { return m_remark; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *DeleteButton() const { return m_delete; }
    const TIndicator *Current() const;

    // Shows name's details (remarks, parameters, caption); an unknown name clears them.
    void ShowDetails(const std::string &name);
    // The same for the indicator of a row.
    void ShowDetailsOf(int row);
    void FillGrids();
    // The source editor of a row (double click); replaceable by tests.
    std::function<bool(const QString &caption, std::string &text)> EditSource;
    // The name asked for by "增加" (false: cancelled); replaceable by tests.
    std::function<bool(std::string &name)> AskName;
    // The question before "删除"; replaceable by tests.
    std::function<bool()> ConfirmDelete;

    void AddIndicator();
    void DeleteIndicator();
    void EditRow(int row);

private:
    void ClearDetails();

    TIndicators m_copy;
    bool m_editable;
    TTextSource m_texts;
    TIndicatorListModel *m_indModel;
    TIndParaModel *m_paraModel;
    QTableView *m_inds;
    QTableView *m_parms;
    QPlainTextEdit *m_remark;
    QPushButton *m_add;
    QPushButton *m_delete;
};

} // namespace orv
