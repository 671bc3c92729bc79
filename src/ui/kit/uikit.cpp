#include "ui/kit/uikit.h"

#include "app/sysresources.h"
#include "core/textcodec.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <memory>

namespace orv {

QString QStr(const std::string &gbk)
{
    if (IsAscii(gbk))
        return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
    const std::string utf8 = GbkToUtf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string Gbk(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string GbkLit(const char *utf8)
{
    return Utf8ToGbk(utf8);
}

QColor BgrColor(uint32_t colorref)
{
    return QColor(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                  static_cast<int>((colorref >> 16) & 0xFF));
}

uint32_t ToBgr(const QColor &color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8)
           | (static_cast<uint32_t>(color.blue()) << 16);
}

void SetTextColour(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

namespace {

QString firstInstalled(const QStringList &candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &c : candidates)
        if (families.contains(c, Qt::CaseInsensitive))
            return c;
    return {};
}

} // namespace

QFont UiFont(const QString &family, int pointSize, bool bold)
{
    static const QString cjkSans = firstInstalled(
        {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
         QStringLiteral("Droid Sans Fallback")});
    static const QString cjkSerif =
        firstInstalled({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")});
    static const QString latinSans = firstInstalled(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
         QStringLiteral("Noto Sans")});

    QStringList families;
    if (family == QStringLiteral("宋体") || family == QStringLiteral("楷体_GB2312")) {
        // Song and Kai faces: a serif CJK face where present, the sans one otherwise.
        families << (cjkSerif.isEmpty() ? cjkSans : cjkSerif) << cjkSans;
    } else {
        // "Tahoma", "Microsoft Sans Serif" and anything unknown: Latin sans first, CJK fallback.
        if (!latinSans.isEmpty())
            families << latinSans;
        families << cjkSans;
    }
    families.removeAll(QString());
    QFont font;
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPointSize(pointSize > 0 ? pointSize : 9);
    font.setBold(bold);
    return font;
}

void ApplyAppStyle(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(UiFont(QStringLiteral("Tahoma"), 9));
}

namespace {
QString &appTitleStore()
{
    static QString title = QStringLiteral("Orvanta");
    return title;
}
} // namespace

void SetAppTitle(const QString &title)
{
    appTitleStore() = title;
}

QString AppTitle()
{
    return appTitleStore();
}

void InfoBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, AppTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool ConfirmBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, AppTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void SetTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("tag", tag);
}

int TagOf(const QObject *object)
{
    if (!object)
        return 0;
    const QVariant v = object->property("tag");
    return v.isValid() ? v.toInt() : 0;
}

namespace {

// Dynamic properties that let a window be translated again into another language: the
// caption and hint as the window built them (the defaults of every later lookup), and the
// section of a widget that was translated as a form of its own.
const char *const kBuiltCaption = "orvBuiltCaption";
const char *const kBuiltHint = "orvBuiltHint";
const char *const kSectionProperty = "orvSection";

// The tab widget that shows `page` as one of its tabs, or null.
QTabWidget *OwningTabs(QObject *page)
{
    auto *w = qobject_cast<QWidget *>(page);
    if (!w || !w->parentWidget())
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget());
    return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

QString CurrentCaption(QObject *o)
{
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    if (QTabWidget *tabs = OwningTabs(o))
        return tabs->tabText(tabs->indexOf(static_cast<QWidget *>(o)));
    return {};
}

void SetCurrentCaption(QObject *o, const QString &t)
{
    if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(t);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(t);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(t);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setText(t);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(t);
    else if (QTabWidget *tabs = OwningTabs(o))
        tabs->setTabText(tabs->indexOf(static_cast<QWidget *>(o)), t);
}

// An explicit hint: an action's tool tip that is not merely derived from its text.
QString ExplicitHint(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o)) {
        const QString tip = a->toolTip();
        QString plain = a->text();
        plain.remove(QLatin1Char('&'));
        if (plain.endsWith(QLatin1String("...")))
            plain.chop(3);
        return tip == plain || tip == a->iconText() ? QString() : tip;
    }
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->toolTip();
    return {};
}

// One translatable component: a widget or an action that shows a caption, or a tab page
// (whose caption is its tab's text).
class TQtComponent : public ITranslatable
{
public:
    explicit TQtComponent(QObject *object) : m_object(object) {}

    std::string Name() const override { return Gbk(m_object->objectName()); }
    int Tag() const override { return TagOf(m_object); }
    bool HasAction() const override
    {
        auto *tool = qobject_cast<QToolButton *>(m_object);
        return tool && tool->defaultAction();
    }
    bool HasCaption() const override
    {
        return qobject_cast<QLabel *>(m_object) || qobject_cast<QAbstractButton *>(m_object)
               || qobject_cast<QGroupBox *>(m_object) || qobject_cast<QAction *>(m_object)
               || qobject_cast<QMenu *>(m_object) || OwningTabs(m_object);
    }
    // The caption the window was built with, whatever language is shown now: a text missing
    // from the new language falls back to it, never to the previous language's text.
    std::string Caption() const override
    {
        const QVariant built = m_object->property(kBuiltCaption);
        if (built.isValid())
            return Gbk(built.toString());
        const QString now = CurrentCaption(m_object);
        m_object->setProperty(kBuiltCaption, now);
        return Gbk(now);
    }
    void SetCaption(const std::string &caption) override
    {
        SetCurrentCaption(m_object, QStr(caption));
    }

private:
    QObject *m_object;
};

// True when `o` lies inside a widget below `form` that is translated as a form of its own
// (an embedded chart frame, a grid): its texts belong to that form's section.
bool InsideNestedForm(QObject *o, const QWidget *form)
{
    for (QObject *p = o->parent(); p && p != form; p = p->parent())
        if (p->property(kSectionProperty).isValid())
            return true;
    return false;
}

} // namespace

TQtTranslatableForm::TQtTranslatableForm(QWidget *form) : m_form(form) {}

TQtTranslatableForm::~TQtTranslatableForm()
{
    for (ITranslatable *t : m_items)
        delete t;
}

std::string TQtTranslatableForm::Name() const
{
    return Gbk(m_form->objectName());
}

int TQtTranslatableForm::Tag() const
{
    return TagOf(m_form);
}

std::string TQtTranslatableForm::Caption() const
{
    const QVariant built = m_form->property(kBuiltCaption);
    if (built.isValid())
        return Gbk(built.toString());
    m_form->setProperty(kBuiltCaption, m_form->windowTitle());
    return Gbk(m_form->windowTitle());
}

void TQtTranslatableForm::SetCaption(const std::string &caption)
{
    m_form->setWindowTitle(QStr(caption));
}

std::vector<ITranslatable *> TQtTranslatableForm::Components()
{
    for (ITranslatable *t : m_items)
        delete t;
    m_items.clear();
    for (QObject *o : NamedObjects()) {
        auto item = std::make_unique<TQtComponent>(o);
        if (item->HasCaption())
            m_items.push_back(item.release());
    }
    return m_items;
}

std::vector<QObject *> TQtTranslatableForm::NamedObjects() const
{
    std::vector<QObject *> named;
    const QList<QObject *> objects = m_form->findChildren<QObject *>();
    for (QObject *o : objects) {
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!InsideNestedForm(o, m_form))
            named.push_back(o);
    }
    return named;
}

void TQtTranslatableForm::BeginUpdate()
{
    m_form->setUpdatesEnabled(false);
}

void TQtTranslatableForm::EndUpdate()
{
    m_form->setUpdatesEnabled(true);
}

void TranslateWidget(TSYSResources *res, QWidget *form, const std::string &section)
{
    if (!res || !form)
        return;
    const std::string sec = section.empty() ? Gbk(form->objectName()) : section;
    form->setProperty(kSectionProperty, QStr(sec));
    TQtTranslatableForm adapter(form);
    res->TranslateForm(adapter, sec);
    // Hints (tool tips) under the key "<name>.Hint", with the same rules as captions.
    for (QObject *o : adapter.NamedObjects()) {
        auto *tool = qobject_cast<QToolButton *>(o);
        if (TagOf(o) == 99 || (tool && tool->defaultAction()))
            continue; // an action's button shows the action's hint
        QVariant built = o->property(kBuiltHint);
        if (!built.isValid()) {
            built = ExplicitHint(o);
            o->setProperty(kBuiltHint, built);
        }
        const QString hint = built.toString();
        if (hint.isEmpty())
            continue;
        const QString text = QStr(res->Res(sec, Gbk(o->objectName()) + ".Hint", Gbk(hint)));
        if (auto *a = qobject_cast<QAction *>(o))
            a->setToolTip(text);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setToolTip(text);
    }
}

void RetranslateWindows(TSYSResources *res)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        const QVariant section = w->property(kSectionProperty);
        if (section.isValid())
            TranslateWidget(res, w, Gbk(section.toString()));
        else if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
                 && !qobject_cast<QMenu *>(w))
            TranslateWidget(res, w); // a named window, under its own name
    }
    // Then every window and widget re-reads the texts it sets itself (titles, lists, grid
    // titles): QWidget hands the event on to its children. A window may rebuild (and delete)
    // its pop-up menus, which are top-level widgets of the list, while it re-reads them.
    QList<QPointer<QWidget>> guarded;
    for (QWidget *w : windows)
        guarded << w;
    for (const QPointer<QWidget> &w : guarded) {
        if (!w)
            continue;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w, &change);
    }
}

} // namespace orv
