// GUID values and their 36-character text: five groups of upper-case hexadecimal digits joined by "-".
#include "Support/TypedDataWrapper/Conversions/GuidCvt.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToValueFunctor.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

namespace Tolva {
namespace Support {

namespace {

// Both converters take the same path: assert the types, let SqlToSqlCvt::Begin say whether there
// is a value to convert, set the converted length, then parse or format. Text is parsed straight
// into the target's value, while a GUID is first formatted into a local narrow buffer and then
// stored in the target's own code units. A null result means there is nothing to report.
const tolva_uint32 GUID_TEXT_LENGTH = 36;

} // namespace

template <typename R>
ConversionResult* CharToGuidCvt<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    SqlToSqlCvt::AssertTextSource<R>(in_source);
    TOLVA_ASSERT(TDW_SQL_GUID == io_target.GetMetadata()->GetTDWType());
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    io_target.SetConvertedLength(sizeof(TDWGuid));
    const SqlToSqlCvt::SourceText text(in_source, IsWideRep<R>());
    // Text that cannot be narrowed gets a cast error of its own; narrowable text that does not
    // parse as a GUID is reported as out of range.
    if (!text.IsNarrowable())
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    TDWGuid& target = SqlToSqlCvt::Target<TDWGuid>(io_target);
    return ParseGuidText(text.Text(), text.Length(), target) ? nullptr : SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
}

template <typename R>
ConversionResult* GuidToCharCvt<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_GUID);
    SqlToSqlCvt::AssertTextTarget<R>(io_target);
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    // One more than the 36 characters, for the terminator.
    tolva_char text[GUID_TEXT_LENGTH + 1];
    SqlToSqlCvt::Read<TDWGuid>(in_source).ToCharArray(text, true);
    // Length in bytes, not characters: 36 for narrow text, 36 * 2 = 72 for a target with two-byte
    // code units. It is set as the converted length before the room is checked, so the full size
    // is known even when the text does not fit.
    const tolva_uint32 bytes = GUID_TEXT_LENGTH * (IsWideRep<R>() ? SqlToSqlCvt::CodeUnit(io_target) : 1);
    io_target.SetConvertedLength(bytes);
    io_target.SetLength(bytes);
    // The length is read back because the target may hold less than was asked for; no partial GUID
    // is written then.
    if (io_target.GetLength() < bytes)
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    return SqlToSqlCvt::PutText<R>(io_target, text, GUID_TEXT_LENGTH) ? nullptr
                                                                      : SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
}

// The member functions are defined in this file and the header declares these instantiations
// extern, so a new R needs a line in both places to link.
template class CharToGuidCvt<char*>;
template class CharToGuidCvt<wchar_t*>;
template class GuidToCharCvt<char*>;
template class GuidToCharCvt<wchar_t*>;

} // namespace Support
} // namespace Tolva
