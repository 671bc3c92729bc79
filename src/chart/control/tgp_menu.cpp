// The chart control's pop-up menu: indicator removal, drawings, zoom, bar style, drawing tools,
// the indicator submenus and the template.

#include "chart/control/tgp.h"

#include "chart/control/tfrmobjectlist.h"
#include "chart/data/indicators.h"
#include "formula/draw/tpanerenderer.h"
#include "ui/kit/uikit.h"

#include <QMenu>

namespace orv {

namespace {

// Captions of the five group submenus, in menu order (GBK compare with the catalogue).
const char *const kGroups[] = {"趋向类指标", "反趋向类指标", "能量类指标", "压力支撑指标",
                               "其他指标"};

bool SameTextNoCase(const std::string &a, const std::string &b)
{
    return QStr(a).compare(QStr(b), Qt::CaseInsensitive) == 0;
}

const char *kMenuStyle = "QMenu { background: white; border: 1px solid rgb(160,160,160); }"
                         "QMenu::item { color: black; padding: 5px 22px 5px 23px; }"
                         "QMenu::item:selected { border: 1px solid rgb(49,105,198);"
                         " background: rgb(198,211,239); }"
                         "QMenu::separator { height: 1px; background: palette(button);"
                         " margin: 3px 0 3px 20px; }";

} // namespace

void TGP::BuildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setStyleSheet(QString::fromLatin1(kMenuStyle));
    int tag = 0;
    auto add = [&](const char *caption, auto slot) {
        QAction *a = m_menu->addAction(m_texts.Own(caption));
        a->setProperty("menuTag", ++tag);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto sep = [&] { m_menu->addSeparator()->setProperty("menuTag", ++tag); };
    // Actions other than zoom and bar style need a window under the mouse.
    add("删除指标", [this] {
        if (m_active >= 0)
            ShowObjectList();
    });
    add("删除画线", [this] {
        if (m_active >= 0)
            ClearDrawings();
    });
    sep();
    add("缩进", [] {});
    sep();
    add("放大", [this] { ZoomIn(); });
    add("缩小", [this] { ZoomOut(); });
    sep();
    m_actCandle = add("蜡烛图", [this] {
        m_windows[0].engine->Display.KStyle = TKStyple::ksBar;
        m_windows[0].renderer->Invalidate();
        Render();
    });
    m_actAmerica = add("美国线", [this] {
        m_windows[0].engine->Display.KStyle = TKStyple::ksAmericia;
        m_windows[0].renderer->Invalidate();
        Render();
    });
    m_actCandle->setCheckable(true);
    m_actAmerica->setCheckable(true);
    sep();
    QMenu *tools = m_menu->addMenu(m_texts.Own("画线"));
    tools->setStyleSheet(QString::fromLatin1(kMenuStyle));
    tools->menuAction()->setProperty("menuTag", ++tag);
    const std::pair<const char *, int> toolList[] = {
        {"趋势线", 2}, {"阻速线", 19}, {"江恩角度线", 20}, {"黄金分割线", 10}, {"文字", 24}};
    for (const auto &[caption, code] : toolList) {
        const int c = code;
        connect(tools->addAction(m_texts.Own(caption)), &QAction::triggered, this, [this, c] {
            if (m_active >= 0)
                BeginDrawTool(c, 0x00C0C0C0);
        });
    }
    sep();
    m_groupMenus.clear();
    QMenu *common = m_menu->addMenu(m_texts.Own("常用指标"));
    common->menuAction()->setProperty("menuTag", ++tag);
    m_groupMenus.push_back(common);
    for (const char *group : kGroups) {
        QMenu *g = m_menu->addMenu(m_texts.Own(group));
        g->menuAction()->setProperty("menuTag", ++tag);
        m_groupMenus.push_back(g);
    }
    sep();
    add("保存模板", [this] {
        if (m_active >= 0)
            SaveTemplate();
    });
}

void TGP::Retranslate()
{
    // The menu's captions are taken when it is built; a new one reads the current language.
    // A hidden menu goes at once, so no stale captions stay among the chart's children; an
    // open one is left to the event loop.
    if (m_menu && m_menu->isVisible())
        m_menu->deleteLater();
    else
        delete m_menu;
    m_menu = nullptr;
    m_actCandle = m_actAmerica = nullptr;
    m_menuBuilt = false;
    if (!Week.empty())
        SetZhouQi(m_zhouQi); // the period's name in the new language
    BuildMenu();
    BuildIndicatorMenus();
    Relayout(); // the board's labels change width with the language
    Render();
    update();
}

void TGP::BuildIndicatorMenus()
{
    if (m_menuBuilt || !m_catalogue || m_groupMenus.size() != 6)
        return;
    m_menuBuilt = true;
    // Entries carry the catalogue index; a click adds the indicator that has that index then.
    auto entry = [this](QMenu *menu, int index) {
        const TIndicator &ind = m_catalogue->Items(index);
        // "W&R" is a name, not a mnemonic: a lone "&" would vanish and underline the "R".
        QString caption = QStr(ind.SName + " " + ind.STitle);
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *a = menu->addAction(caption);
        a->setProperty("menuTag", 8000 + index);
        SetTag(a, 99); // the catalogue's own name and title, not a text of the program
        connect(a, &QAction::triggered, this, [this, index] {
            if (m_active < 0 || !m_catalogue || index >= m_catalogue->Count())
                return;
            AddIndicator(m_catalogue->Items(index).SName, true);
        });
    };
    const auto &defaults = DefaultIndicators();
    for (size_t i = 1; i < defaults.size() && i <= 12; ++i) {
        const int index = m_catalogue->IndexOf(defaults[i]);
        if (index >= 0)
            entry(m_groupMenus[0], index);
    }
    // An indicator of no known group goes with the one before it; the first has no place.
    QMenu *previous = nullptr;
    for (int i = 0; i < m_catalogue->Count(); ++i) {
        QMenu *target = nullptr;
        for (int g = 0; g < 5; ++g) {
            if (SameTextNoCase(m_catalogue->Items(i).GroupName, GbkLit(kGroups[g])))
                target = m_groupMenus[size_t(g) + 1];
        }
        if (!target)
            target = previous;
        if (target)
            entry(target, i);
        previous = target;
    }
}

void TGP::OnMenuAboutToShow()
{
    if (m_active < 0)
        return;
    const bool candles = m_windows[0].engine->Display.KStyle == TKStyple::ksBar;
    m_actCandle->setChecked(candles);
    m_actAmerica->setChecked(!candles);
}

void TGP::ShowObjectList()
{
    std::vector<TfrmObjectList::Row> rows;
    for (const std::string &name : m_applied) {
        const TIndicator *ind = m_catalogue ? m_catalogue->Find(name) : nullptr;
        rows.push_back({name, ind ? ind->STitle : std::string()});
    }
    TfrmObjectList dlg(rows, m_texts, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const std::vector<std::string> kept = dlg.KeptNames();
    if (kept.size() == m_applied.size())
        return;
    m_applied = kept;
    RebuildIndicators();
}

} // namespace orv
