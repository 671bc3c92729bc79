#pragma once

// The small toolkit every window of the terminal shares: GBK text at the widget edge, Windows
// BGR colour values, the font mapping, message boxes and the adapter that lets the language
// table translate a Qt form.

#include "app/translatable.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QApplication;
class QObject;
class QWidget;

namespace orv {

class TSYSResources;

// GBK bytes (records, files, the language table) <-> QString, through the one codec in core.
QString QStr(const std::string &gbk);
std::string Gbk(const QString &text);
// A UTF-8 source literal as GBK bytes, for the language-table defaults written in the code.
std::string GbkLit(const char *utf8);

// A Windows COLORREF (0x00BBGGRR: 255 red, 32768 green, 16711680 blue) as a QColor.
QColor BgrColor(uint32_t colorref);
uint32_t ToBgr(const QColor &color);
// The colour of a widget's text (labels, fields, check boxes and buttons alike).
void SetTextColour(QWidget *w, const QColor &colour);

// The fonts the screens name, mapped to what the machine has, with a CJK fallback.
// "宋体", "楷体_GB2312" -> Noto Serif/Sans CJK SC; "Tahoma", "Microsoft Sans Serif" -> a sans
// face; pointSize as the screens give it (9 when 0).
QFont UiFont(const QString &family, int pointSize = 9, bool bold = false);

// Fusion style, the application font and high-DPI rounding; called once after QApplication.
void ApplyAppStyle(QApplication &app);

// The message boxes of the program: an information box with the application title, and a
// yes/no question (true for yes). Both are modal to `parent`.
void InfoBox(QWidget *parent, const QString &text);
bool ConfirmBox(QWidget *parent, const QString &text);
// The application title used by both boxes (the distribution's SoftName once known).
void SetAppTitle(const QString &title);
QString AppTitle();

// Tag 99 marks a widget or action that the language table never translates. The tag is kept
// as the dynamic property "tag".
void SetTag(QObject *object, int tag);
int TagOf(const QObject *object);

// Lets TSYSResources::TranslateForm translate a Qt form: the form's window title and every
// child widget or action with an object name that shows a caption (labels, buttons, group
// boxes, actions, menus). A button that shows an action's text is left to the action.
class TQtTranslatableForm : public ITranslatableForm
{
public:
    explicit TQtTranslatableForm(QWidget *form);
    ~TQtTranslatableForm() override;

    std::string Name() const override;
    int Tag() const override;
    bool HasCaption() const override { return true; }
    std::string Caption() const override;
    void SetCaption(const std::string &caption) override;
    std::vector<ITranslatable *> Components() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    // The form's named descendants, without those of a widget below it that is translated as
    // a form of its own.
    std::vector<QObject *> NamedObjects() const;

private:
    QWidget *m_form;
    std::vector<ITranslatable *> m_items;
};

// Translates `form` through `res` under the section `section` (the form's object name when
// empty): captions by control name, hints by "<name>.Hint". Every later pass starts from the
// texts the form was built with, so a form can be translated again into another language.
// Safe with a null table.
void TranslateWidget(TSYSResources *res, QWidget *form, const std::string &section = {});

// After the language table was reloaded: translates every named top-level window (under the
// section it was translated with before, else its name), then sends each a
// QEvent::LanguageChange (which Qt hands on to all children), on which a window re-reads the
// texts it sets itself.
void RetranslateWindows(TSYSResources *res);

} // namespace orv
