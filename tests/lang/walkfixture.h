#pragma once

// What the language tests share: an installation with the shipped language files and an
// account to show, the windows every language is walked through, and the checks of the texts
// those windows show.

#include "app/appdm.h"
#include "ui/workspace/explorerfixture.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace orv::langtest {

// The three shipped languages, as the login dialog offers them.
const std::vector<std::string> &Languages();

// The main-window tests' offline data module on a scratch installation that also holds the
// built language files and the indicator catalogue, with one open position and one pending
// order.
struct TWalkInstallation
{
    TWalkInstallation();
    ~TWalkInstallation();

    // Loads <language>.lng of the installation into the data module's table.
    void LoadLanguage(const std::string &language);
    std::string LanguageFile(const std::string &language) const;

    wstest::OfflineDM data;
    QTemporaryDir &dir;
    std::unique_ptr<TAppDM> &dm;
    QString error; // why the installation could not be laid out
};

// One window of the program as the walk opens it. `open` makes and shows it (not modally)
// with the texts it shows when the trader opens it; the walk deletes it afterwards.
struct TWalkedWindow
{
    const char *name;
    std::function<QWidget *(TWalkInstallation &)> open;
};

// Every window and dialog of the terminal, in one list: a new window joins the language walk
// by one entry here (walkedwindows.cpp).
const std::vector<TWalkedWindow> &WalkedWindows();

// Waits (bounded) while events are processed, so that deferred texts are set.
void Settle(int ms = 50);

// Every text `window` shows the trader as chrome: window title, labels, buttons, group boxes,
// actions and their hints, menus, tabs, list entries, column titles, hints. Widgets and
// actions tagged 99 show data and are left out. Each entry is "<object path>: <text>".
QStringList ShownTexts(QWidget *window);

// The entries of ShownTexts whose text fails `ok`.
QStringList TextsFailing(QWidget *window, const std::function<bool(const QString &)> &ok);

// True when the text holds no Chinese character or full-width punctuation.
bool NoChinese(const QString &text);
// True when the text holds none of the common characters that exist only in the simplified
// script (a traditional text written with them was copied, not translated).
bool NoSimplifiedOnly(const QString &text);

} // namespace orv::langtest
