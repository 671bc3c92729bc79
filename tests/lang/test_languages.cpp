// The shipped languages are complete: every text a window looks up is in each language file,
// the English windows show no Chinese, the traditional ones no simplified characters, and a
// language picked in the login dialog reaches every open window.

#include "walkfixture.h"

#include "app/sysresources.h"
#include "core/textcodec.h"
#include "ui/kit/uikit.h"
#include "ui/login/tfrmloginx.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace orv::langtest {
namespace {

using Key = std::pair<std::string, std::string>; // section, key (GBK)

std::set<Key> Keys(const TSYSResources &table)
{
    std::set<Key> keys;
    for (int i = 0; i < table.Count(); ++i)
        keys.emplace(table.At(i)->ClassId, table.At(i)->ResID);
    return keys;
}

// (section, key) -> text of a language source in data/lang.
std::map<Key, QString> ReadSource(const std::string &language)
{
    std::map<Key, QString> table;
    QFile f(
        QStringLiteral(ORV_SOURCE_ROOT "/data/lang/%1.txt").arg(QString::fromStdString(language)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 3)
            continue;
        table[{Gbk(parts[0]), Gbk(parts[1])}] = parts.mid(2).join(QLatin1Char('\t'));
    }
    return table;
}

QString KeyText(const Key &k)
{
    return QStringLiteral("[%1] %2").arg(QStr(k.first), QStr(k.second));
}

// Every source names the same keys, and the simplified one every built-in text and code; so
// no language falls back to another's text for a key the program knows.
TEST(LanguageSources, EveryLanguageTranslatesEveryKey)
{
    const auto simplified = ReadSource("Simplified");
    TSYSResources builtIns;
    QStringList missing;
    for (int i = 0; i < builtIns.Count(); ++i) {
        const Key k{builtIns.At(i)->ClassId, builtIns.At(i)->ResID};
        if (!simplified.count(k))
            missing << QStringLiteral("Simplified lacks the built-in ") + KeyText(k);
    }
    for (const char *lang : {"Traditional", "English"}) {
        const auto other = ReadSource(lang);
        for (const auto &[k, text] : simplified)
            if (!other.count(k))
                missing << QStringLiteral("%1 lacks ").arg(QLatin1String(lang)) + KeyText(k);
        for (const auto &[k, text] : other)
            if (!simplified.count(k))
                missing << QStringLiteral("Simplified lacks %1's ").arg(QLatin1String(lang)) +
                               KeyText(k);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// The texts are written in their own language: no Chinese in English, no simplified
// characters in traditional Chinese.
TEST(LanguageSources, TextsAreInTheirOwnScript)
{
    QStringList bad;
    for (const auto &[k, text] : ReadSource("English"))
        if (!NoChinese(text))
            bad << QStringLiteral("English ") + KeyText(k) + QStringLiteral(": ") + text;
    for (const auto &[k, text] : ReadSource("Traditional"))
        if (!NoSimplifiedOnly(text))
            bad << QStringLiteral("Traditional ") + KeyText(k) + QStringLiteral(": ") + text;
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
}

class LanguageWalk : public ::testing::TestWithParam<std::string>
{
};

// Every window in the language: each text it looks up is in the shipped file (a missing key is
// learned by the table and named here), and what it shows is written in that language.
TEST_P(LanguageWalk, EveryWindowFindsEveryText)
{
    const std::string lang = GetParam();
    TWalkInstallation inst;
    ASSERT_TRUE(inst.error.isEmpty()) << inst.error.toStdString();
    inst.LoadLanguage(lang);
    ASSERT_TRUE(inst.dm->Resources->LoadError().empty()) << inst.dm->Resources->LoadError();
    const std::set<Key> shipped = Keys(*inst.dm->Resources);

    QStringList wrongScript;
    // (section, key) -> the text shown instead; gathered per window, since a window may load
    // the language file again (the login dialog does).
    std::map<Key, std::string> missing;
    for (const TWalkedWindow &entry : WalkedWindows()) {
        std::unique_ptr<QWidget> w(entry.open(inst));
        ASSERT_NE(w, nullptr) << entry.name;
        QStringList bad;
        if (lang == "English")
            bad = TextsFailing(w.get(), NoChinese);
        else if (lang == "Traditional")
            bad = TextsFailing(w.get(), NoSimplifiedOnly);
        for (const QString &b : bad)
            wrongScript << QString::fromLatin1(entry.name) + QStringLiteral(": ") + b;
        // ORV_LANG_SHOTS=<folder> keeps a picture of every window, to look at by eye.
        if (const QString shots = qEnvironmentVariable("ORV_LANG_SHOTS"); !shots.isEmpty())
            w->grab().save(QStringLiteral("%1/%2-%3.png")
                               .arg(shots, QString::fromStdString(lang),
                                    QString::fromLatin1(entry.name).replace(' ', '-')));
        w->close();
        const TSYSResources &table = *inst.dm->Resources;
        for (int i = 0; i < table.Count(); ++i) {
            const TResItem *r = table.At(i);
            if (!shipped.count({r->ClassId, r->ResID}))
                missing.emplace(Key{r->ClassId, r->ResID}, r->Resource);
        }
    }
    QStringList lines;
    QByteArray source; // the same as lines of a language source
    for (const auto &[k, text] : missing) {
        lines << QStringLiteral("  ") + KeyText(k) +
                     QStringLiteral(" (shown as \"%1\")").arg(QStr(text));
        source += (QStr(k.first) + '\t' + QStr(k.second) + '\t' +
                   QStr(text).replace('\n', QLatin1String("\\n")) + '\n')
                      .toUtf8();
    }
    // ORV_LANG_DUMP=<file> writes what was missing as source lines, for the translator.
    if (const QString dump = qEnvironmentVariable("ORV_LANG_DUMP"); !dump.isEmpty()) {
        QFile out(dump + QLatin1Char('.') + QString::fromStdString(lang));
        if (out.open(QIODevice::WriteOnly))
            out.write(source);
    }
    EXPECT_TRUE(missing.empty()) << lang << ".lng lacks texts the windows asked for:\n"
                                 << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(wrongScript.isEmpty()) << lang << " windows show texts not in that language:\n"
                                       << wrongScript.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageWalk, ::testing::ValuesIn(Languages()),
                         [](const auto &info) { return info.param; });

// The language picked in the login dialog reaches every open window at once: menus, tabs,
// hints, grid titles and the window's own composed texts, and back again.
TEST(LanguageSwitch, LoginDialogRetranslatesOpenWindows)
{
    TWalkInstallation inst;
    ASSERT_TRUE(inst.error.isEmpty()) << inst.error.toStdString();
    inst.LoadLanguage("Simplified");
    std::unique_ptr<QWidget> main(WalkedWindows().front().open(inst));
    auto *explorer = qobject_cast<TfrmExplorer *>(main.get());
    ASSERT_NE(explorer, nullptr);
    const QStringList chinese = ShownTexts(explorer);
    const QString fileMenu = explorer->menuBar()->actions().front()->text();

    TfrmLoginX login(*inst.dm);
    login.show();
    auto *languages = login.findChild<QComboBox *>(QStringLiteral("cmblanguage"));
    ASSERT_NE(languages, nullptr);
    const int english = languages->findText(QStringLiteral("English"));
    ASSERT_GE(english, 0);
    languages->setCurrentIndex(english);
    Settle();

    EXPECT_EQ(inst.dm->Resources->FileName, inst.LanguageFile("English"));
    const QStringList bad = TextsFailing(explorer, NoChinese);
    EXPECT_TRUE(bad.isEmpty()) << "still Chinese after the switch:\n"
                               << bad.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(TextsFailing(&login, NoChinese).isEmpty());
    EXPECT_NE(explorer->menuBar()->actions().front()->text(), fileMenu);
    EXPECT_EQ(explorer->BottomTabs()->tabText(0), QStringLiteral("Positions"));

    languages->setCurrentIndex(languages->findText(QStringLiteral("简体中文")));
    Settle();
    // Compared as sets: a window may build a menu anew, which reorders its children.
    QStringList again = ShownTexts(explorer), before = chinese;
    again.sort();
    before.sort();
    QStringList changed;
    for (qsizetype i = 0; i < std::max(again.size(), before.size()); ++i)
        if (again.value(i) != before.value(i))
            changed << before.value(i) + QStringLiteral("  ->  ") + again.value(i);
    EXPECT_TRUE(changed.isEmpty()) << "not as before after switching back:\n"
                                   << changed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orv::langtest
