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
#include <QStyleFactory>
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

// One translatable component: a widget or an action that shows a caption.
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
               || qobject_cast<QMenu *>(m_object);
    }
    std::string Caption() const override { return Gbk(text()); }
    void SetCaption(const std::string &caption) override { setText(QStr(caption)); }

private:
    QString text() const
    {
        if (auto *l = qobject_cast<QLabel *>(m_object))
            return l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(m_object))
            return b->text();
        if (auto *g = qobject_cast<QGroupBox *>(m_object))
            return g->title();
        if (auto *a = qobject_cast<QAction *>(m_object))
            return a->text();
        if (auto *m = qobject_cast<QMenu *>(m_object))
            return m->title();
        return {};
    }
    void setText(const QString &t)
    {
        if (auto *l = qobject_cast<QLabel *>(m_object))
            l->setText(t);
        else if (auto *b = qobject_cast<QAbstractButton *>(m_object))
            b->setText(t);
        else if (auto *g = qobject_cast<QGroupBox *>(m_object))
            g->setTitle(t);
        else if (auto *a = qobject_cast<QAction *>(m_object))
            a->setText(t);
        else if (auto *m = qobject_cast<QMenu *>(m_object))
            m->setTitle(t);
    }

    QObject *m_object;
};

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
    const QList<QObject *> objects = m_form->findChildren<QObject *>();
    for (QObject *o : objects) {
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        auto item = std::make_unique<TQtComponent>(o);
        if (item->HasCaption())
            m_items.push_back(item.release());
    }
    return m_items;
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
    TQtTranslatableForm adapter(form);
    res->TranslateForm(adapter, section);
}

} // namespace orv
