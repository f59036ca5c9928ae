#include "Support/TypedDataWrapper/Conversions/GuidCvt.h"

#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

namespace Tolva {
namespace Support {

namespace {

const tolva_uint32 GUID_TEXT_LENGTH = 36;

// Fills io_guid from the accepted forms of GUID text; its IsValid says
// whether the text was one.
void StringToGuid(const tolva_char* in_strValue, tolva_size_t in_length, bool in_throwOnError, TDWGuid& io_guid)
{
    TOLVA_ASSERT(in_strValue);
    ConversionUtilities::TrimBlanks(in_strValue, in_length);
    io_guid.IsValid = false;
    if (0 == in_length)
    {
        return;
    }
    // The escape {guid 'xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx'}, braces inside allowed.
    if (('{' == in_strValue[0]) && (in_length > 44))
    {
        static const char OPENING[] = "{guid '";
        const tolva_size_t opening = sizeof(OPENING) - 1;
        if ((0 != memcmp(in_strValue, OPENING, opening)) || ('\'' != in_strValue[in_length - 2]) ||
            ('}' != in_strValue[in_length - 1]))
        {
            return;
        }
        in_strValue += opening;
        in_length -= opening + 2;
    }
    io_guid.Set(in_strValue, in_length, in_throwOnError);
}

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
    if (!text.IsNarrowable())
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    TDWGuid& target = SqlToSqlCvt::Target<TDWGuid>(io_target);
    StringToGuid(text.Text(), text.Length(), false, target);
    return target.IsValid ? nullptr : SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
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
    tolva_char text[GUID_TEXT_LENGTH + 1];
    SqlToSqlCvt::Read<TDWGuid>(in_source).ToCharArray(text, true);
    const tolva_uint32 bytes = GUID_TEXT_LENGTH * (IsWideRep<R>() ? SqlToSqlCvt::CodeUnit(io_target) : 1);
    io_target.SetConvertedLength(bytes);
    io_target.SetLength(bytes);
    if (io_target.GetLength() < bytes)
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    return SqlToSqlCvt::PutText<R>(io_target, text, GUID_TEXT_LENGTH) ? nullptr
                                                                      : SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
}

template class CharToGuidCvt<char*>;
template class CharToGuidCvt<wchar_t*>;
template class GuidToCharCvt<char*>;
template class GuidToCharCvt<wchar_t*>;

} // namespace Support
} // namespace Tolva
