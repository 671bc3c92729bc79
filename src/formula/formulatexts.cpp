/*
 * Holds the formula engine's message texts as UTF-8 literals in FText order and converts them all
 * to GBK on the first call to Text(), which returns references into that table.
 */
#include "formula/formulatexts.h"

#include "core/textcodec.h"

#include <array>

namespace orv {

namespace {

// Entries are indexed by FText value, so their order must match the enum's.
constexpr std::array<const char *, size_t(FText::Count)> kUtf8Texts = {
    "程序长度不能为空!",
    "公式文件: ",
    " 不存在!",
    "第 ",
    " 行:",
    "括号不配匹",
    "运算符不配匹!",
    "第",
    "行 函数:",
    " 尚不支持!",
    "函数表已存在:",
    "数据长度大于 15000 溢出!",
    "行发现错误:",
    "未定义!",
    "没有定义!",
    "EXIST(X,N) N不能小于1!",
    "没有Date原始数据,不能使用:REFDATE!",
    "尚不支持: ",
    "函数 !",
};

std::array<std::string, size_t(FText::Count)> ConvertAll()
{
    std::array<std::string, size_t(FText::Count)> out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Utf8ToGbk(kUtf8Texts[i]);
    return out;
}

} // namespace

const std::string &Text(FText id)
{
    // Built on the first call only; later calls read the same array.
    static const std::array<std::string, size_t(FText::Count)> texts = ConvertAll();
    return texts[size_t(id)];
}

} // namespace orv
