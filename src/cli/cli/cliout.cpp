/*
 * Writes results as JSON lines on standard output. PrintJson makes a compact one-line document,
 * adds a line feed and flushes. PrintError wraps a text and a code in such a line, and Utf8Of
 * converts GBK text for it.
 */
#include "cli/cli/cliout.h"

#include "core/textcodec.h"

#include <QJsonDocument>

#include <cstdio>

namespace orv::cli {

void PrintJson(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PrintError(const std::string &utf8Text, int code)
{
    QJsonObject o;
    o.insert("error", QString::fromStdString(utf8Text));
    o.insert("code", code);
    PrintJson(o);
}

QString Utf8Of(const std::string &gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

} // namespace orv::cli
