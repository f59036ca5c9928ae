// The shared texts of the parse-node codes: each non-terminal type's name and SQL word, each flag's keyword.
#include "VAZAziruz/Parser/PSParseTypeStrings.h"

#include "VAZAziruz/Parser/PSSqlSyntax.h"

#include <cstddef>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The word of the flag USER is the engine's own constant.
const tolva_wstring PS_FLAG_USER_KEYWORD(L"USER");

// The two overloads let one macro serve both kinds of flag: a keyword string chooses this one and
// yields its address, while PS_FLAG_NO_KEYWORD is nullptr and chooses the other. Nothing is
// copied, so the argument must be an object that outlives the table; a temporary would leave a
// dangling pointer.
const tolva_wstring* FlagKeywordPointer(const tolva_wstring& in_keyword)
{
    return &in_keyword;
}

const tolva_wstring* FlagKeywordPointer(std::nullptr_t)
{
    return nullptr;
}

// The arrays are indexed by the enum codes themselves. The rows of PS_NON_TERMINAL_TYPES and
// PS_FLAG_VALUES must therefore stand in code order from 0 and be as many as the array sizes, or a
// code would read the text of its neighbour.
struct ParseTypeTexts
{
    ParseTypeTexts()
        : m_invalidName(L"PS_NT_INVALID"),
          m_dataTypeNames{tolva_wstring(L""),
                          tolva_wstring(L"PS_DT_IDENTIFIER"),
                          tolva_wstring(L"PS_DT_NULL"),
                          tolva_wstring(L"PS_DT_FLAG"),
                          tolva_wstring(L"PS_DT_SCALARORAGGRFN"),
                          tolva_wstring(L"PS_DT_LITERAL"),
                          tolva_wstring(L"PS_DT_PARAMETER"),
                          tolva_wstring(L"PS_DT_INTERVAL_LITERAL"),
                          tolva_wstring(L"PS_DT_INTERVAL_DATATYPE")},
          m_intervalNames{tolva_wstring(L"Year Interval"),       tolva_wstring(L"Year-Month Interval"),
                          tolva_wstring(L"Month Interval"),      tolva_wstring(L"Day Interval"),
                          tolva_wstring(L"Day-Hour Interval"),   tolva_wstring(L"Day-Minute Interval"),
                          tolva_wstring(L"Day-Second Interval"), tolva_wstring(L"Hour Interval"),
                          tolva_wstring(L"Hour-Minute Interval"), tolva_wstring(L"Hour-Second Interval"),
                          tolva_wstring(L"Minute Interval"),     tolva_wstring(L"Minute-Second Interval"),
                          tolva_wstring(L"Second Interval")}
    {
        int index = 0;
        // A type without a word of its own reads its name.
#define PS_NT_OWN_NAME m_names[index]
// The word is stored as an address, either of a constant or, through PS_NT_OWN_NAME, of the name
// slot just filled. The backslashes make this one line, so index stays the same until the
// increment at its end.
#define PS_NON_TERMINAL_TEXTS(type, word)                                                                   \
    m_names[index] = tolva_wstring(L## #type);                                                              \
    m_sqlWords[index] = &(word);                                                                            \
    ++index;
        PS_NON_TERMINAL_TYPES(PS_NON_TERMINAL_TEXTS)
#undef PS_NON_TERMINAL_TEXTS
#undef PS_NT_OWN_NAME
        index = 0;
#define PS_FLAG_NO_KEYWORD nullptr
// The increment sits in the last statement so that name and keyword of a flag land in the same
// slot.
#define PS_FLAG_KEYWORD_TEXT(flag, keyword)                                                                 \
    m_flagNames[index] = tolva_wstring(L## #flag);                                                          \
    m_flagKeywords[index++] = FlagKeywordPointer(keyword);
        PS_FLAG_VALUES(PS_FLAG_KEYWORD_TEXT)
#undef PS_FLAG_KEYWORD_TEXT
#undef PS_FLAG_NO_KEYWORD
    }

    tolva_wstring m_names[PS_NT_COUNT_OF_TYPES];
    // Refers to texts without owning them. Some entries may point into m_names of this same
    // object, so a copied table would still point into the one it was copied from.
    const tolva_wstring* m_sqlWords[PS_NT_COUNT_OF_TYPES];
    // Null marks a flag without a keyword, which GetFlagKeyword passes on to its caller.
    const tolva_wstring* m_flagKeywords[PS_FLAG_COUNT_OF_VALUES];
    tolva_wstring m_flagNames[PS_FLAG_COUNT_OF_VALUES];
    tolva_wstring m_invalidName;
    tolva_wstring m_dataTypeNames[PS_DT_INTERVAL_DATATYPE + 1];
    // Starts at the year interval instead of at 0: types 11 to 23 take 23 - 11 + 1 = 13 slots.
    tolva_wstring m_intervalNames[PS_LITERAL_INTERVAL_SECOND - PS_LITERAL_INTERVAL_YEAR + 1];
};

// The local static is constructed on the first call, so code that runs during the loading of
// another source file also finds a complete table. The table takes only the addresses of the word
// constants, so it does not matter whether they are constructed yet.
const ParseTypeTexts& Texts()
{
    static const ParseTypeTexts s_texts;
    return s_texts;
}

// Built while the library is loaded, not at the first parse.
const bool s_parseTypeTextsBuilt = (Texts(), true);

} // namespace

const tolva_wstring& PSParseTypeStrings::GetNonTerminalName(PSNonTerminalType in_type)
{
    return Texts().m_names[in_type];
}

const tolva_wstring& PSParseTypeStrings::GetNonTerminalSqlWord(PSNonTerminalType in_type)
{
    return *Texts().m_sqlWords[in_type];
}

const tolva_wstring& PSParseTypeStrings::GetInvalidNonTerminalName()
{
    return Texts().m_invalidName;
}

const tolva_wstring* PSParseTypeStrings::GetFlagKeyword(PSFlagValue in_flag)
{
    if ((in_flag < 0) || (in_flag >= PS_FLAG_COUNT_OF_VALUES))
    {
        return nullptr;
    }
    return Texts().m_flagKeywords[in_flag];
}

// Unlike GetFlagKeyword this has no range check, so the flag must lie from 0 to below
// PS_FLAG_COUNT_OF_VALUES.
const tolva_wstring& PSParseTypeStrings::GetFlagName(PSFlagValue in_flag)
{
    return Texts().m_flagNames[in_flag];
}

const tolva_wstring& PSParseTypeStrings::GetDataTypeName(PSDataType in_dataType)
{
    return Texts().m_dataTypeNames[in_dataType];
}

const tolva_wstring* PSParseTypeStrings::GetIntervalLiteralName(PSLiteralType in_type)
{
    if ((in_type < PS_LITERAL_INTERVAL_YEAR) || (in_type > PS_LITERAL_INTERVAL_SECOND))
    {
        return nullptr;
    }
    // Type 15 gives index 15 - 11 = 4, which is "Day-Hour Interval". The range check above keeps
    // the difference within 0 to 12.
    return &Texts().m_intervalNames[in_type - PS_LITERAL_INTERVAL_YEAR];
}
