// GUID values and their 36-character text: five groups of upper-case
// hexadecimal digits joined by "-", read also in braces and in the ODBC
// escape {guid '...'}.
#pragma once

#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"

namespace Tolva {
namespace Support {

// R: char* or wchar_t*, the source. Text that is no GUID is out of range.
template <typename R>
class CharToGuidCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

// R: char* or wchar_t*, the target.
template <typename R>
class GuidToCharCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_GUID, S, T>
{
    using Type = CharToGuidCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::GUID_TO_TEXT, S, T>
{
    using Type = GuidToCharCvt<SqlToSqlRep<T>>;
};

extern template class CharToGuidCvt<char*>;
extern template class CharToGuidCvt<wchar_t*>;
extern template class GuidToCharCvt<char*>;
extern template class GuidToCharCvt<wchar_t*>;

} // namespace Support
} // namespace Tolva
