/*
 * Tests the resource table that maps a section and a key to GBK text. It covers the built-in
 * entries and their order, case-insensitive lookups that add missing keys with their default, and
 * loading and saving language files. It also covers the language kind read from the file name and
 * translating a form's captions through the ITranslatable interfaces. Fake form and component
 * classes stand in for real widgets, and each file-based test starts from a removed temporary
 * file.
 */
#include "app/sysresources.h"
#include "app/translatable.h"
#include "core/textcodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace orv;

namespace {

// The table holds GBK, so expected texts written as UTF-8 literals are converted before comparing.
std::string G(const char *utf8)
{
    return Utf8ToGbk(utf8);
}

std::string TempFile(const std::string &name)
{
    // Removing any earlier file keeps a test from reading what another run left behind.
    std::string p = ::testing::TempDir() + "/" + name;
    std::filesystem::remove(p);
    return p;
}

// A component that only stores its caption, so a test can read back what the translation wrote.
struct FakeComponent : ITranslatable
{
    FakeComponent(std::string n, int t, std::string c, bool hasCaption = true, bool action = false)
        : name(std::move(n)), tag(t), caption(std::move(c)), has(hasCaption), act(action)
    {
    }
    std::string Name() const override { return name; }
    int Tag() const override { return tag; }
    bool HasAction() const override { return act; }
    bool HasCaption() const override { return has; }
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string &c) override { caption = c; }
    std::string name;
    int tag;
    std::string caption;
    bool has, act;
};

struct FakeForm : ITranslatableForm
{
    std::string Name() const override { return "frmTest"; }
    int Tag() const override { return tag; }
    bool HasCaption() const override { return true; }
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string &c) override { caption = c; }
    // The pointers point into parts and stay valid only while parts is not resized.
    std::vector<ITranslatable *> Components() override
    {
        std::vector<ITranslatable *> v;
        for (auto &c : parts)
            v.push_back(&c);
        return v;
    }
    // locks counts BeginUpdate against EndUpdate, so a balanced translation leaves it at zero.
    void BeginUpdate() override { ++locks; }
    void EndUpdate() override { --locks; }
    int tag = 0;
    int locks = 0;
    std::string caption = "Order";
    std::vector<FakeComponent> parts;
};

} // namespace

TEST(SysResources, BuiltInsInTheirOrder)
{
    TSYSResources res;
    // Built-ins keep their table order: text keys come first and numeric codes start at index 29.
    ASSERT_GT(res.Count(), 70);
    EXPECT_EQ(res.At(0)->ResID, "PRACTICE");
    EXPECT_EQ(res.At(0)->Resource, G("模拟账户"));
    EXPECT_EQ(res.At(28)->ResID, "RegistCustSuccess");
    EXPECT_EQ(res.At(29)->ResID, "10001");
    // 30015 stands after 40001 in the table; 60002..60009 close it with their own numbers.
    int i40001 = -1, i30015 = -1;
    for (int i = 0; i < res.Count(); ++i) {
        if (res.At(i)->ResID == "40001")
            i40001 = i;
        if (res.At(i)->ResID == "30015")
            i30015 = i;
    }
    EXPECT_EQ(i30015, i40001 + 1);
    EXPECT_EQ(res.At(res.Count() - 1)->ResID, "60009");
    // The last entry's text is its own id.
    EXPECT_EQ(res.At(res.Count() - 1)->Resource, "60009");
    // Every built-in sits in the empty section.
    for (int i = 0; i < res.Count(); ++i)
        EXPECT_EQ(res.At(i)->ClassId, "");
}

TEST(SysResources, LookupsIgnoreCaseAndLearnMissingKeys)
{
    TSYSResources res;
    // Keys are found regardless of case, and ResByCode finds the numbered entries.
    EXPECT_EQ(res.Res("", "sell", "x"), G("卖出"));
    EXPECT_EQ(res.ResByCode(20005, "x"), G("密码错误,登录失败"));
    EXPECT_EQ(res.ResByCode(10002, "x"), G("网络连接无效或操作超时网络连接无效或操作超时"));

    int before = res.Count();
    std::string text;
    // A missing key is added with the default and the default is returned, growing the table by
    // one. The second lookup, cased differently, finds that entry and ignores its own default.
    res.GetRes("frmLoginX", "BitBtn4", text, G("登录"));
    EXPECT_EQ(text, G("登录"));
    EXPECT_EQ(res.Count(), before + 1);
    res.GetRes("FRMLOGINX", "bitbtn4", text, "other default");
    EXPECT_EQ(text, G("登录"));
    EXPECT_EQ(res.Count(), before + 1);

    // Trail bytes of double-byte characters are not folded like ASCII letters: "\xB0\x61" and
    // "\xB0\x41" are two different characters.
    EXPECT_FALSE(SameTextGbk("\xB0\x61", "\xB0\x41"));
    // ASCII bytes outside double-byte characters still compare without case.
    EXPECT_TRUE(SameTextGbk("ab\xB0\x61", "AB\xB0\x61"));
}

TEST(SysResources, LanguageFileWinsBuiltInsFillGapsAndSortingIsOrdinal)
{
    std::string path = TempFile("Test.lng");
    {
        TSYSResources lang;
        // Clear drops the built-ins, so the saved file holds only these three entries.
        lang.Clear();
        lang.SetRes("", "Buy", true, "Buy");
        lang.SetRes("frmMain", "Caption", true, "Main");
        lang.SetRes("", "zeta", true, "z");
        lang.FileName = path;
        ASSERT_TRUE(lang.SaveToFile());
    }
    TSYSResources res;
    res.FileName = path;
    res.LoadFromFile();
    // Entries from the file win over built-ins, and built-ins fill the keys the file lacks, such
    // as Sell.
    EXPECT_EQ(res.Res("", "Buy", "?"), "Buy");
    EXPECT_EQ(res.Res("", "Sell", "?"), G("卖出"));
    EXPECT_EQ(res.Res("frmMain", "Caption", "?"), "Main");
    // Section first, then key, bytes compared: "10001" < "AccInfo" < "Ask" < "zeta", the
    // empty section before "frmMain".
    std::vector<std::string> keys;
    for (int i = 0; i < res.Count(); ++i)
        if (res.At(i)->ClassId.empty())
            keys.push_back(res.At(i)->ResID);
    auto pos = [&](const std::string &k) {
        return std::find(keys.begin(), keys.end(), k) - keys.begin();
    };
    EXPECT_LT(pos("10001"), pos("AccInfo"));
    EXPECT_LT(pos("AccInfo"), pos("Ask"));
    EXPECT_LT(pos("Sell"), pos("zeta")); // upper case before lower case
    // Named sections sort after the empty one, so frmMain's entry ends the table.
    EXPECT_EQ(res.At(res.Count() - 1)->ClassId, "frmMain");

    // A missing file leaves the built-ins; a damaged one keeps what decoded before the damage.
    TSYSResources none;
    none.FileName = TempFile("Missing.lng");
    none.LoadFromFile();
    EXPECT_EQ(none.Res("", "Buy", "?"), G("买入"));

    std::string damaged = TempFile("Damaged.lng");
    {
        TSYSResources one;
        one.Clear();
        one.SetRes("", "Buy", true, "BUY!");
        one.FileName = damaged;
        one.SaveToFile();
    }
    // Appending three bytes leaves a last record that cannot be decoded to its end.
    std::ofstream(damaged, std::ios::binary | std::ios::app) << std::string("\x05\x00\x00", 3);
    TSYSResources dam;
    dam.FileName = damaged;
    dam.LoadFromFile();
    // The entry decoded before the damage survives, and the built-ins still fill the rest.
    EXPECT_EQ(dam.Res("", "Buy", "?"), "BUY!");
    EXPECT_EQ(dam.Res("", "Sell", "?"), G("卖出"));
}

TEST(SysResources, LanguageKindFromTheFileName)
{
    TSYSResources res;
    // Only the file's own name counts, compared with case: Simplified gives 1 and English 0, while
    // anything else gives 2. That includes a lower-case name and an empty path, and a directory
    // called English changes nothing.
    const std::pair<const char *, int> cases[] = {
        {"/opt/orv/Simplified.lng", 1},  {"/opt/orv/English.lng", 0},
        {"/opt/orv/Traditional.lng", 2}, {"/opt/English/Traditional.lng", 2},
        {"/opt/orv/english.lng", 2},     {"", 2}};
    for (const auto &[file, kind] : cases) {
        res.FileName = file;
        EXPECT_EQ(res.LanguageKind(), kind) << file;
    }
}

TEST(SysResources, TranslateFormRules)
{
    TSYSResources res;
    res.SetRes("frmTest", "Caption", true, "Translated form");
    res.SetRes("frmTest", "btnOk", true, "OK!");
    res.SetRes("frmTest", "N1", true, "never");
    res.SetRes("frmTest", "lblFixed", true, "never");
    res.SetRes("frmTest", "actBtn", true, "never");
    res.SetRes("frmTest", "lblEmpty", true, "");

    FakeForm form;
    form.parts = {{"btnOk", 0, "OK"},        {"N1", 0, "-"},
                  {"lblFixed", 99, "Fixed"}, {"actBtn", 0, "Act", true, true},
                  {"", 0, "NoName"},         {"lblNew", 0, "Fresh"},
                  {"lblEmpty", 0, "Keep"},   {"pnl", 0, "", true}};
    // An empty section argument makes the form's name, frmTest, the section for its captions.
    res.TranslateForm(form, "");
    EXPECT_EQ(form.caption, "Translated form");
    EXPECT_EQ(form.parts[0].caption, "OK!");
    // Left alone are the "-" caption of N1, the component tagged 99, the one bound to an action,
    // the nameless one, and lblNew, whose key was unknown.
    EXPECT_EQ(form.parts[1].caption, "-");
    EXPECT_EQ(form.parts[2].caption, "Fixed");
    EXPECT_EQ(form.parts[3].caption, "Act");
    EXPECT_EQ(form.parts[4].caption, "NoName");
    EXPECT_EQ(form.parts[5].caption, "Fresh");
    EXPECT_EQ(form.parts[6].caption, "Keep"); // an empty translation is not applied
    EXPECT_EQ(form.locks, 0);
    // The unknown caption was learned under the form's section with its current text.
    EXPECT_NE(res.Find("frmTest", "lblNew"), nullptr);
    // A component whose caption text is empty is not learned.
    EXPECT_EQ(res.Find("frmTest", "pnl"), nullptr);

    FakeForm fixed;
    fixed.tag = 99;
    // With tag 99 and a section holding no entries, the form caption stays as it was.
    res.TranslateForm(fixed, "otherSection");
    EXPECT_EQ(fixed.caption, "Order");
}

// A language file that does not decode to its end is never lost: the debug-mode save keeps it
// as "<file>.bad" first, and the load says what happened.
TEST(SysResources, DamagedFileIsKeptAsBadBeforeTheTableIsSaved)
{
    struct Case
    {
        const char *name;
        std::string tail; // appended to a good file
        bool damaged;
    };
    // One whole file, one ending in a truncated record and one ending in noise; only the last two
    // must be kept as .bad.
    const Case cases[] = {
        {"whole", "", false},
        {"truncated record", std::string("\x05\x00\x00", 3), true},
        {"noise", std::string(40, '\xEE'), true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The name differs per case, so cases never share a file or its .bad copy.
        const std::string file = TempFile(std::string("Keep_") + (k.damaged ? "d" : "w") +
                                          std::to_string(k.tail.size()) + ".lng");
        // A .bad file left by an earlier run would make the existence check below meaningless.
        std::filesystem::remove(file + ".bad");
        {
            TSYSResources one;
            one.Clear();
            one.SetRes("", "Buy", true, "BUY!");
            one.SetRes("", "Sell", true, "SELL!");
            one.FileName = file;
            ASSERT_TRUE(one.SaveToFile());
        }
        std::ofstream(file, std::ios::binary | std::ios::app) << k.tail;
        std::string original;
        {
            std::ifstream in(file, std::ios::binary);
            // These are the bytes as they stand after the damage, to compare with the .bad copy.
            original.assign(std::istreambuf_iterator<char>(in), {});
        }
        TSYSResources res;
        res.FileName = file;
        res.LoadFromFile();
        // LoadError stays empty exactly when the file decoded to its end.
        EXPECT_EQ(res.LoadError().empty(), !k.damaged) << res.LoadError();
        EXPECT_EQ(res.Res("", "Buy", "?"), "BUY!");
        std::string learned;
        res.GetRes("frmX", "lblNew", learned, "Fresh"); // a key learned in the run
        // Saving after a damaged load first copies the file byte for byte to .bad, then writes the
        // whole table.
        EXPECT_TRUE(res.SaveToFile());
        ASSERT_EQ(std::filesystem::exists(file + ".bad"), k.damaged);
        if (k.damaged) {
            std::ifstream in(file + ".bad", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
        }
        TSYSResources again;
        again.FileName = file;
        again.LoadFromFile();
        // The rewritten file decodes cleanly and holds the key learned during the run.
        EXPECT_TRUE(again.LoadError().empty()) << again.LoadError();
        EXPECT_NE(again.Find("frmX", "lblNew"), nullptr);
    }
}
