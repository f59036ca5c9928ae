// The shared texts of the parse-node codes: each non-terminal type's name and
// SQL word, each flag's keyword, the names of the node kinds and of the
// interval literal types. One constant string per distinct text, built when
// the library is loaded; nodes refer to them instead of copying.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseTypeStrings
{
public:
    // The type's own name, such as "PS_NT_SELECT_STATEMENT"; the type must be valid.
    static const Support::tolva_wstring& GetNonTerminalName(PSNonTerminalType in_type);
    // The type's SQL word, or its name where it has none.
    static const Support::tolva_wstring& GetNonTerminalSqlWord(PSNonTerminalType in_type);
    // "PS_NT_INVALID", a name that belongs to no type.
    static const Support::tolva_wstring& GetInvalidNonTerminalName();
    // The flag's keyword; null for the flags without one and outside 0 to 31.
    static const Support::tolva_wstring* GetFlagKeyword(PSFlagValue in_flag);
    // The flag's own name, such as "PS_FLAG_CASCADE"; "PS_FLAG_20" and "PS_FLAG_27" for the unused values.
    static const Support::tolva_wstring& GetFlagName(PSFlagValue in_flag);
    // "PS_DT_IDENTIFIER" and the like; the empty string for PS_DT_PARENT.
    static const Support::tolva_wstring& GetDataTypeName(PSDataType in_dataType);
    // "Day-Hour Interval" and the like for the interval literal types 11 to 23;
    // null for any other literal type.
    static const Support::tolva_wstring* GetIntervalLiteralName(PSLiteralType in_type);
};

} // namespace VAZAziruz
} // namespace Tolva
