/*
 * Keeps the language table as a flat collection of TResItem records, searched linearly by section
 * and key without regard to case. Built-in texts are converted from UTF-8 to GBK once and added
 * only where a pair is missing, so a loaded language file wins over them. A lookup that misses
 * stores the caller's default, so GetRes and everything built on it change the table. LoadFromFile
 * and SaveToFile share m_damagedFile, so a file that failed to load is copied aside before the
 * first save over it.
 */
#include "app/sysresources.h"

#include "app/translatable.h"
#include "core/debuglog.h"
#include "core/serializer.h"
#include "core/textcodec.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

namespace {

struct BuiltIn
{
    const char *key;
    const char *text; // UTF-8; converted to GBK once
};

const BuiltIn kTexts[] = {
    {"PRACTICE", "模拟账户"},
    {"LIVE", "真实账户"},
    {"Bid", "卖价"},
    {"Ask", "买价"},
    {"Sell", "卖出"},
    {"Buy", "买入"},
    {"SellES", "卖出止损"},
    {"SellEL", "卖出限价"},
    {"BuyES", "买入止损"},
    {"BuyEL", "买入限价"},
    {"MarketBill", "市价订单"},
    {"PendingBill", "委托交易"},
    {"MarketClose", "市价平仓"},
    {"StopLimit", "止损止盈"},
    {"Low", "最低"},
    {"High", "最高"},
    {"Open", "开"},
    {"Close", "收"},
    {"Date", "时间"},
    {"SymbolCloseAll", "平仓所有开仓"},
    {"ConfirmSymbolCloseAll2", "平仓所有开仓%s%s仓位?"},
    {"ChangePasswordSucc", "修改密码成功。"},
    {"ResSigoffSysConfirmMessage", "你确定退出 %s ?"},
    {"AccountSimpleInfoShow",
     "账户 <B>%s</B>  余额 <B>%s</B> 净值 <B>%s</B> 浮动盈亏 <B>%s</B> 可用保证金 <B>%s</B> "
     "风险率 <B>%s</B>"},
    {"Pricepanel", "交易面板-报价交易"},
    {"MarketCharting", "行情图表"},
    {"AccInfo", "账户信息"},
    {"RegistCustFailed", "注册账户失败,请稍后再试."},
    {"RegistCustSuccess", "注册账户成功, 登录名: %s  密码: %s"},
};

struct BuiltInCode
{
    int code;
    const char *text;
};

const BuiltInCode kCodes[] = {
    {10001, "未知的错误."},
    {10002, "网络连接无效或操作超时网络连接无效或操作超时"},
    {10003, "对象序列化错误"},
    {20002, "帐号为空，操作失败."},
    {20003, "帐号不存在,操作失败"},
    {20004, "帐号被禁用或过期,登录失败"},
    {20005, "密码错误,登录失败"},
    {20006, "修改密码失败"},
    {20007, "设置账户规则失败。"},
    {20100, "新建账户未知错误."},
    {20101, "客户名称不能为空."},
    {20102, "归属代理不能为空."},
    {20103, "不允许注册模拟账户."},
    {20104, "新建账户重复."},
    {30000, "交易发生未知错误."},
    {30001, "停止交易，操作不能完成."},
    {30002, "未知的交易类型，操作失败."},
    {30003, "未知的错误，交易无法进行."},
    {30004, "订单号为空，操作失败."},
    {30005, "无效的商品品种."},
    {30006, "无效的交易帐号."},
    {30007, "无效的交易数量."},
    {30008, "交易保证金不足，交易失败."},
    {30009, "无效的订单，操作失败."},
    {30010, "无效的订单号，订单已经被平仓."},
    {30011, "无效的订单号，订单已经被取消或生效."},
    {30012, "该订单不能被取消."},
    {30013, "操作被拒绝."},
    {30014, "该订单不能被删除."},
    {30030, "超过交易限制"},
    {30051, "Account Register failed, please check AccountId."},
    {40000, "Stop Trading"},
    {40001, "System error."},
    {30015, "价格已发生改变,操作失败."},
    {50001, "拒绝操作"},
    {50002, "系统拒绝登录"},
    {60001, "价格发生变化,操作失败."},
};

// The built-ins in table order, as GBK (section, key, text) triples.
const std::vector<std::pair<std::string, std::string>> &BuiltIns()
{
    static const std::vector<std::pair<std::string, std::string>> list = [] {
        std::vector<std::pair<std::string, std::string>> v;
        for (const BuiltIn &b : kTexts)
            v.emplace_back(b.key, Utf8ToGbk(b.text));
        for (const BuiltInCode &c : kCodes)
            v.emplace_back(std::to_string(c.code), Utf8ToGbk(c.text));
        // Codes 60002 to 60009 have no wording: their text is the code itself, so "60005" reads
        // "60005" until a language file supplies one.
        for (int code = 60002; code <= 60009; ++code)
            v.emplace_back(std::to_string(code), std::to_string(code));
        return v;
    }();
    return list;
}

} // namespace

TSYSResources::TSYSResources()
{
    AddBuiltIns();
}

void TSYSResources::AddBuiltIns()
{
    // overwrite is false, so a pair already read from a file keeps its text, and a second call
    // adds nothing.
    for (const auto &[key, text] : BuiltIns())
        SetRes("", key, false, text);
}

TResItem *TSYSResources::Find(const std::string &section, const std::string &key) const
{
    // A linear scan returning the first match; the byte order from SortRes does not speed up this
    // case-insensitive search.
    for (int i = 0; i < Count(); ++i) {
        TResItem *item = At(i);
        if (SameTextGbk(item->ClassId, section) && SameTextGbk(item->ResID, key))
            return item;
    }
    return nullptr;
}

void TSYSResources::SetRes(const std::string &section, const std::string &key, bool overwrite,
                           const std::string &text)
{
    // SetRes never adds a second record for a pair it finds; overwrite only decides whether the
    // text changes.
    if (TResItem *item = Find(section, key)) {
        if (overwrite)
            item->Resource = text;
        return;
    }
    TResItem *item = AddNew();
    item->ClassId = section;
    item->ResID = key;
    item->Resource = text;
}

void TSYSResources::SetResByCode(const std::string &section, int code, bool overwrite,
                                 const std::string &text)
{
    SetRes(section, std::to_string(code), overwrite, text);
}

void TSYSResources::GetRes(const std::string &section, const std::string &key, std::string &text,
                           const std::string &def)
{
    if (TResItem *item = Find(section, key)) {
        text = item->Resource;
        return;
    }
    // A miss both answers with def and records it, so later lookups of the pair return this def
    // even when a different default is passed.
    text = def;
    SetRes(section, key, true, def);
}

void TSYSResources::GetResByCode(const std::string &section, int code, std::string &text,
                                 const std::string &def)
{
    GetRes(section, std::to_string(code), text, def);
}

std::string TSYSResources::Res(const std::string &section, const std::string &key,
                               const std::string &def)
{
    std::string text;
    GetRes(section, key, text, def);
    return text;
}

std::string TSYSResources::ResByCode(int code, const std::string &def)
{
    std::string text;
    GetResByCode("", code, text, def);
    return text;
}

void TSYSResources::LoadFromFile()
{
    Clear();
    m_loadError.clear();
    m_damagedFile.clear();
    std::error_code ec;
    if (!FileName.empty() && std::filesystem::exists(FileName, ec)) {
        TSerializerCollection reader;
        bool whole = false;
        // An exception from the reader is treated like a partial read: the records appended before
        // it stay in the table.
        try {
            whole = reader.LoadFromFile(*this, FileName);
        } catch (const std::exception &) {
            whole = false;
        }
        if (!whole) {
            m_damagedFile = FileName;
            // Count() here is the number of records the reader kept, taken before the built-ins
            // are added.
            m_loadError = "the language file " + FileName +
                          " is damaged: " + std::to_string(Count()) +
                          " texts were read before the damage";
            WriteLog(m_loadError);
        }
    }
    // Built-ins come after the file so that they only fill gaps; sorting last places them among
    // the file's records.
    AddBuiltIns();
    SortRes();
}

bool TSYSResources::SaveToFile()
{
    std::error_code ec;
    // The copy is made only while FileName still names the damaged file; m_damagedFile is then
    // cleared, so a second save does not replace the kept copy with the rewritten table.
    if (!m_damagedFile.empty() && m_damagedFile == FileName &&
        std::filesystem::exists(FileName, ec)) {
        const std::string kept = FileName + ".bad";
        std::filesystem::copy_file(FileName, kept,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            WriteLog("The damaged language file " + FileName + " could not be kept as " + kept +
                     " (" + ec.message() + "); it is not rewritten");
            return false;
        }
        WriteLog("The damaged language file " + FileName + " was kept as " + kept +
                 " before the language table was saved");
        m_damagedFile.clear();
    }
    return TCollectionEx::SaveToFile();
}

void TSYSResources::SortRes()
{
    LockGuard guard(*this);
    // stable_sort keeps records with identical section and key in load order, so Find still
    // returns the one that came first.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &x, const auto &y) {
        const auto &a = static_cast<const TResItem &>(*x);
        const auto &b = static_cast<const TResItem &>(*y);
        if (int c = a.ClassId.compare(b.ClassId); c != 0)
            return c < 0;
        return a.ResID.compare(b.ResID) < 0;
    });
}

int TSYSResources::LanguageKind() const
{
    std::string name = FileName;
    // Only the last path part is searched, after either separator: "Simplified/English.lng" gives
    // 0, while "lang/Simplified-English.lng" gives 1 because "Simplified" is tested first.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.find("Simplified") != std::string::npos)
        return 1;
    if (name.find("English") != std::string::npos)
        return 0;
    return 2;
}

void TSYSResources::TranslateForm(ITranslatableForm &form, const std::string &section)
{
    const std::string sec = section.empty() ? form.Name() : section;
    form.BeginUpdate();
    // Tag 99 on the form skips only its own caption; its components are still translated.
    if (form.Tag() != 99)
        form.SetCaption(Res(sec, "Caption", form.Caption()));
    for (ITranslatable *c : form.Components()) {
        // Components that are null, nameless, action-driven, tagged 99 or without a caption, or
        // whose caption is empty or "-", are left alone, and nothing is learned for them.
        if (!c || c->Name().empty() || c->HasAction())
            continue;
        if (c->Tag() == 99 || !c->HasCaption())
            continue;
        const std::string caption = c->Caption();
        if (caption.empty() || caption == "-")
            continue;
        // The current caption is the default, so an untranslated component keeps its text and the
        // pair is learned for a saved table.
        std::string text = Res(sec, c->Name(), caption);
        if (!text.empty())
            c->SetCaption(text);
    }
    form.EndUpdate();
}

std::string EntryKindText(TSYSResources *res, bool isBuy, bool isStopEntry)
{
    const char *key =
        isBuy ? (isStopEntry ? "BuyES" : "BuyEL") : (isStopEntry ? "SellES" : "SellEL");
    std::string def;
    // The built-in text is looked up afresh on every call; with a table, a missing pair is learned
    // under the empty section with it.
    for (const BuiltIn &b : kTexts) {
        if (std::string_view(b.key) == key)
            def = Utf8ToGbk(b.text);
    }
    return res ? res->Res("", key, def) : def;
}

} // namespace orv
