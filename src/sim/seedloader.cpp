/*
 * Reads a JSON seed into the store and then hands it to the dealer. Every section is written
 * inside one transaction, in a fixed order. Apply copies JSON keys onto record fields by name
 * after the caller has set defaults, so the file overrides any default. Only after the commit does
 * the dealer load, and only after that are opening balances booked as deposits through it.
 */
#include "sim/seedloader.h"

#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "sim/dealer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace orv::sim {

namespace {

// Sets the record's fields from a JSON object by field name; `skip` names keys handled by the
// caller.
bool Apply(const QJsonObject &obj, TCollectionItemEx &rec, const char *what,
           const std::vector<std::string> &skip, std::string &error)
{
    // Any key not in skip must name a field of the record; the first unknown key or wrong kind
    // stops with error set and leaves the fields applied so far in place.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (std::find(skip.begin(), skip.end(), key) != skip.end())
            continue;
        const FieldDef *f = rec.Fields().Find(key);
        if (!f) {
            error = std::string(what) + ": unknown field \"" + key + "\"";
            return false;
        }
        const QJsonValue v = it.value();
        if (f->kind == FieldKind::String) {
            if (!v.isString()) {
                error = std::string(what) + ": \"" + key + "\" must be a text";
                return false;
            }
            f->access->SetStr(rec, Utf8ToGbk(v.toString().toStdString()));
        } else if (v.isDouble() || v.isBool()) {
            // true and false become 1 and 0; an ordinal field rounds to nearest with halves away
            // from zero, so 2.5 stores 3 and -2.5 stores -3.
            const double d = v.isBool() ? (v.toBool() ? 1 : 0) : v.toDouble();
            if (IsOrdinalKind(f->kind))
                f->access->SetInt(rec, int64_t(std::llround(d)));
            else
                f->access->SetFloat(rec, d);
        } else {
            // null, arrays and objects fit no field.
            error = std::string(what) + ": \"" + key + "\" must be a number";
            return false;
        }
    }
    return true;
}

std::string Text(const QJsonValue &v)
{
    if (v.isString())
        return Utf8ToGbk(v.toString().toStdString());
    if (v.isBool())
        return v.toBool() ? "1" : "0";
    // Fifteen significant digits, so 70 gives "70" and 0.25 gives "0.25".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15).toStdString();
    // null, arrays and objects give an empty text.
    return {};
}

} // namespace

bool SeedLoader::LoadFile(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = "cannot read seed file " + path;
        return false;
    }
    return LoadJson(f.readAll().toStdString());
}

bool SeedLoader::LoadJson(const std::string &json)
{
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &perr);
    if (doc.isNull() || !doc.isObject()) {
        m_error = "seed is not a JSON object: " + perr.errorString().toStdString();
        return false;
    }
    const QJsonObject root = doc.object();
    // A misspelt section would otherwise be ignored without a word; "comment" is accepted and
    // never read.
    for (const QString &k : root.keys())
        if (k != "parameters" && k != "register" && k != "companies" && k != "products" &&
            k != "compparams" && k != "accounts" && k != "comment") {
            m_error = "seed: unknown section \"" + k.toStdString() + "\"";
            return false;
        }

    SqlTransaction t(m_store.Db());
    bool ok = t.Started();

    // A missing section reads as an empty object or array, so its loop does nothing.
    const QJsonObject params = root.value("parameters").toObject();
    for (auto it = params.begin(); ok && it != params.end(); ++it) {
        TSYSParamItem p;
        p.ParamId = it.key().toStdString();
        p.ParamValue = Text(it.value());
        p.State = 1;
        // The simulator's clock is the local one; "auto" tells the terminals so.
        if (p.ParamId == "ServerTimeZone" && p.ParamValue == "auto")
            p.ParamValue = std::to_string(
                QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTime()) /
                3600);
        // For "auto" the value is the standard, non-summer offset in whole hours, truncated toward
        // zero: UTC+8 gives "8", UTC-3:30 gives -12600/3600, that is "-3".
        ok = m_store.SysParams().Save(p);
    }

    const QJsonObject reg = root.value("register").toObject();
    for (auto it = reg.begin(); ok && it != reg.end(); ++it)
        ok = m_store.SetMeta("register." + it.key().toStdString(), Text(it.value()));
    // first_id is also stored as register.next_id, overwriting any next_id the loop wrote, so
    // numbering starts there.
    if (ok && reg.contains("first_id"))
        ok = m_store.SetMeta("register.next_id", Text(reg.value("first_id")));

    for (const QJsonValue &v : root.value("companies").toArray()) {
        TCompanyItem c;
        c.state = 1;
        // Once a save has failed, the next item returns false at once.
        if (!ok || !Apply(v.toObject(), c, "company", {}, m_error))
            return false;
        ok = m_store.Companies().Save(c);
    }

    int seq = 0;
    for (const QJsonValue &v : root.value("products").toArray()) {
        TProductItem p;
        // Seq counts products in file order from 1; it and the flags are set before Apply so the
        // file can override them.
        p.Seq = ++seq;
        p.State = p.CanTrade = p.bCanOpen = p.bCanClose = 1;
        p.itype = 1;
        if (!ok || !Apply(v.toObject(), p, "product", {}, m_error))
            return false;
        // Checked after Apply, so it judges the values the file gave.
        if (p.Symbol.empty() || p.Symbol.size() > 8 || p.Digit < 0 || p.Digit > 8 || p.dUnit <= 0 ||
            p.DAmount <= 0) {
            m_error = "product \"" + p.Symbol +
                      "\": needs Symbol (1-8 chars), Digit 0-8, dUnit > 0, DAmount > 0";
            return false;
        }
        if (p.DSymbol.empty())
            p.DSymbol = p.Symbol;
        ok = m_store.Products().Save(p);
    }

    for (const QJsonValue &v : root.value("compparams").toArray()) {
        TCompParamItem c;
        c.CanTrade = 1;
        if (!ok || !Apply(v.toObject(), c, "compparam", {}, m_error))
            return false;
        ok = m_store.CompParams().Save(c);
    }

    std::vector<std::pair<std::string, double>> deposits;
    for (const QJsonValue &v : root.value("accounts").toArray()) {
        const QJsonObject o = v.toObject();
        TCustomerItem c;
        c.State = c.bCanTrade = c.bCanFund = 1;
        c.Currency = "USD";
        c.UnitSize = 100000;
        c.Leverage = 100;
        c.DefaultQty = 1;
        // The three skipped keys are handled below; Balance never reaches the record's field and
        // is booked as a deposit after the commit.
        if (!ok || !Apply(o, c, "account", {"password", "password_digest", "Balance"}, m_error))
            return false;
        if (c.CustId.empty()) {
            m_error = "account without CustId";
            return false;
        }
        // A clear password wins over a digest; a digest is lowercased, and with neither the stored
        // password is empty.
        if (o.contains("password"))
            c.password = PasswordDigest(o.value("password").toString().toStdString());
        else
            c.password = o.value("password_digest").toString().toLower().toStdString();
        // atoi keeps the leading digits: "1001" gives 1001, "DEMO1" gives 0.
        if (c.iCustId == 0)
            c.iCustId = std::atoi(c.CustId.c_str());
        if (c.dtOpen == 0)
            c.dtOpen = m_dealer.Now();
        const double balance = o.value("Balance").toDouble();
        // Zero or negative balances book nothing.
        if (balance > 0)
            deposits.emplace_back(c.CustId, balance);
        ok = m_store.Customers().Save(c);
    }
    if (!ok || !t.Commit()) {
        m_error = "seed not written: " + m_store.LastError();
        return false;
    }
    if (!m_dealer.Load()) {
        m_error = "seed not loaded";
        return false;
    }
    // Deposit returns nonzero on failure; a failed one stops the loader, with the deposits before
    // it already booked.
    for (const auto &[cust, amount] : deposits)
        if (m_dealer.Deposit(cust, amount, "Opening deposit") != 0) {
            m_error = "opening deposit of " + cust + " not booked";
            return false;
        }
    m_dealer.TakePushes(); // nobody is connected yet
    return true;
}

} // namespace orv::sim
