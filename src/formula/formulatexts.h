#pragma once

#include <string>

namespace orv {

// The formula engine's own texts. The engine works in GBK, so Text() returns GBK bytes.
enum class FText {
    EmptyProgram,      // "程序长度不能为空!"
    FileMissingHead,   // "公式文件: "
    FileMissingTail,   // " 不存在!"
    LineHead,          // "第 " (before a line number, with a space)
    LineTail,          // " 行:"
    ParenMismatch,     // "括号不配匹"
    OperatorMismatch,  // "运算符不配匹!"
    LineHeadTight,     // "第" (no space)
    FunctionLine,      // "行 函数:"
    NotSupported,      // " 尚不支持!"
    DuplicateFunction, // "函数表已存在:"
    DataOverflow,      // "数据长度大于 15000 溢出!"
    ErrorAtLine,       // "行发现错误:"
    Undefined,         // "未定义!"
    NotDefined,        // "没有定义!"
    ExistBadN,         // "EXIST(X,N) N不能小于1!"
    RefDateNoDate,     // "没有Date原始数据,不能使用:REFDATE!"
    UnsupportedHead,   // "尚不支持: "
    UnsupportedTail,   // "函数 !"
    Count
};

const std::string &Text(FText id);

} // namespace orv
