// The engine's enumerations spelled back as words for messages and logs.
#include "VAZAziruz/DSIExt/SEEnumStrings.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The word at in_value of a table indexed from 0; a null entry is a value
// without a word.
template <size_t N>
tolva_wstring EnumStringsWordAt(const wchar_t* const (&in_words)[N], int in_value)
{
    // The range tests come before the null test because that one already indexes the table. N is
    // deduced from the array, so the bound follows the table's size: with six comparison words, 5
    // gives the last one, and 6 or -1 throws.
    if ((in_value < 0) || (static_cast<size_t>(in_value) >= N) || (nullptr == in_words[in_value]))
    {
        SETHROW_INVALID_ARG("DSIExt/SEEnumStrings");
    }
    return tolva_wstring(in_words[in_value]);
}

// COUNT(*) (2) has no name of its own here.
const wchar_t* const s_enumStringsAggregates[] = {L"AVG", L"COUNT", nullptr,  L"MAX", L"MIN",
                                                   L"STDDEV", L"STDDEV_POP", L"SUM", L"VAR", L"VAR_POP"};
// The position in the table is the enumeration's value, so the words must keep its order: 0 gives
// "addition" and 4 "negation".
const wchar_t* const s_enumStringsArithmetic[] = {L"addition", L"subtraction", L"multiplication", L"division",
                                                  L"negation"};
// This table and the operator signs below are indexed by the same enumeration and must stay in
// step: 3 gives "GE" here and ">=" there.
const wchar_t* const s_enumStringsComparisons[] = {L"EQ", L"NE", L"GT", L"GE", L"LT", L"LE"};
const wchar_t* const s_enumStringsOperators[] = {L"=", L"<>", L">", L">=", L"<", L"<="};
// Expanded from the shared row list, so the n-th row supplies the word for value n and a new row
// needs no edit here. The macro pastes an L before each text to make it a wide literal.
const wchar_t* const s_enumStringsScalarFns[] = {
#define SE_ENUM_STRINGS_SCALAR_FN(name, text) L##text,
    SE_SCALAR_FN_ROWS(SE_ENUM_STRINGS_SCALAR_FN)
#undef SE_ENUM_STRINGS_SCALAR_FN
};

} // namespace

namespace Tolva {
namespace VAZAziruz {

// Value 2 has a null entry in its table, so it throws just as a value out of range does.
tolva_wstring SEGetStringForAggrFn(SEAggrFunctionID in_function)
{
    return EnumStringsWordAt(s_enumStringsAggregates, in_function);
}

tolva_wstring SEGetStringForArithmeticFn(SEArithmeticExprType in_operation)
{
    return EnumStringsWordAt(s_enumStringsArithmetic, in_operation);
}

tolva_wstring SEGetStringForComparisonType(SEComparisonType in_comparison)
{
    return EnumStringsWordAt(s_enumStringsComparisons, in_comparison);
}

tolva_wstring SEGetOperatorStringForComparisonType(SEComparisonType in_comparison)
{
    return EnumStringsWordAt(s_enumStringsOperators, in_comparison);
}

tolva_wstring SEGetStringForScalarFn(SEScalarFnID in_function)
{
    return EnumStringsWordAt(s_enumStringsScalarFns, in_function);
}

// Empty parts are not skipped when qualifying: an empty catalog, schema "s", name "t" and
// separator "." give ".s.t".
tolva_wstring GetSchemaQualifiedNameForEntity(const bool& in_qualify, const tolva_wstring& in_catalog,
                                              const tolva_wstring& in_schema, const tolva_wstring& in_name,
                                              const tolva_wstring& in_separator)
{
    if (!in_qualify)
    {
        return in_name;
    }
    return in_catalog + in_separator + in_schema + in_separator + in_name;
}

} // namespace VAZAziruz
} // namespace Tolva
