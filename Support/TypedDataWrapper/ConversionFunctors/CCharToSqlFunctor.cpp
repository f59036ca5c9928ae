// C CHAR and C WCHAR text into the character SQL types: copied when the two encodings are the same.
#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlFunctor.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlValueFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToValueFunctor.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"

#include <limits>

namespace Tolva {
namespace Support {

// Holds the parts of the text conversions that are not templates. CToSqlIdentCharCvtBuilder
// compares the two encodings at run time and makes a converter that either copies or converts. The
// converting functor bounds its target by the source length and the column size, then keeps its
// stream converter for later values. ToExact and ToGuid read narrow text into a local value first
// and write the target only when the whole value is good.
tolva_unsigned_native CharToSqlTextSupport::ColumnSize(const SqlTypeMetadata& in_sqlMetadata)
{
    // The column length counts characters, so 10 characters of at most 4 bytes each give 40 bytes;
    // a length of 0 stays 0 and means no limit.
    return in_sqlMetadata.GetLengthOrIntervalPrecision() *
           EncodingInfo::GetMaxBytesInCodePoint(in_sqlMetadata.GetEncoding());
}

CToSqlDiffEncodingFunctor::CToSqlDiffEncodingFunctor(const SqlCTypeMetadata& in_cMetadata,
                                                     const SqlTypeMetadata& in_sqlMetadata)
    : m_columnSize(CharToSqlTextSupport::ColumnSize(in_sqlMetadata)),
      m_sourceEncoding(in_cMetadata.GetEncoding()),
      m_targetEncoding(in_sqlMetadata.GetEncoding())
{
    // Sizes for the buffer's capacity until a value's own length is given. The column size and
    // both encodings must already be set, as the calculation reads them.
    UpdateMaxTargetSize(in_cMetadata.GetCapacity());
}

void CToSqlDiffEncodingFunctor::UpdateMaxTargetSize(tolva_signed_native in_sourceLength)
{
    // A negative length counts as 0, since the cast to an unsigned type would make it huge.
    const tolva_size_t worst = EncodingInfo::GetMaxBytesAfterConversion(
        static_cast<tolva_size_t>(std::max<tolva_signed_native>(in_sourceLength, 0)), m_sourceEncoding,
        m_targetEncoding);
    // The smaller bound wins: a column of 40 bytes and a worst case of 60 give 40, while a column
    // of 0 gives 60.
    const tolva_size_t bound = ((0 != m_columnSize) && (m_columnSize < worst)) ? m_columnSize : worst;
    // Capped so that the cast back to a signed type cannot turn negative.
    m_maxTargetSize = static_cast<tolva_signed_native>(
        std::min<tolva_size_t>(bound, static_cast<tolva_size_t>(std::numeric_limits<tolva_signed_native>::max())));
}

void CToSqlDiffEncodingFunctor::operator()(const void* in_source, tolva_signed_native in_sourceLength,
                                           void* in_target, tolva_signed_native& io_targetLength,
                                           IConversionListener& in_listener)
{
    // Five bytes of a two-byte encoding, for example, end in half a unit; the call then returns
    // with io_targetLength as the caller left it.
    if (!CToSqlText::HasWholeCodeUnits(in_sourceLength, EncodingInfo::GetNumBytesInCodeUnit(m_sourceEncoding),
                                                 in_listener))
    {
        return;
    }
    // No room at all holds nothing but the empty text.
    if (nullptr == in_target)
    {
        if (0 != in_sourceLength)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
        }
        io_targetLength = 0;
        return;
    }
    tolva_signed_native copied = 0;
    // Starts at 0 and becomes the reported length below, so it is defined even if the conversion
    // stops early.
    tolva_signed_native converted = 0;
    // io_targetLength goes in as the room of the target and is replaced by the converted length
    // afterwards.
    StringTypesConversion::ConvertCharHelper(in_source, in_sourceLength, m_sourceEncoding, in_target, io_targetLength,
                                             m_targetEncoding, copied, &converted, false, true, m_converter,
                                             in_listener);
    io_targetLength = converted;
}

AutoPtr<ICToSqlConverter> CToSqlIdentCharCvtBuilder(const SqlCTypeMetadata& in_sourceMeta,
                                                    const SqlTypeMetadata& in_targetMeta, IConversionFlagsSource*)
{
    const EncodingType source = in_sourceMeta.GetEncoding();
    if (EncodingInfo::AreEquivalent(source, in_targetMeta.GetEncoding()))
    {
        // The unit size is known only at run time, but the copying functor takes it as a template
        // argument, hence one case for each size.
        switch (EncodingInfo::GetNumBytesInCodeUnit(source))
        {
        case 2:
            return AutoPtr<ICToSqlConverter>(
                new VelCToSqlConverter<CToSqlIdentEncodingFunctor<2>>(in_sourceMeta, in_targetMeta));
        case 4:
            return AutoPtr<ICToSqlConverter>(
                new VelCToSqlConverter<CToSqlIdentEncodingFunctor<4>>(in_sourceMeta, in_targetMeta));
        // Any size other than 2 or 4 is copied byte by byte.
        default:
            return AutoPtr<ICToSqlConverter>(
                new VelCToSqlConverter<CToSqlIdentEncodingFunctor<1>>(in_sourceMeta, in_targetMeta));
        }
    }
    return AutoPtr<ICToSqlConverter>(new VelCToSqlConverter<CToSqlDiffEncodingFunctor>(in_sourceMeta, in_targetMeta));
}

void CharToSqlValueConversion::ToExact(const tolva_char* in_text, tolva_size_t in_length, bool in_isNumeric,
                                       tolva_int16 in_precision, tolva_int16 in_scale, void* in_target,
                                       IConversionListener& in_listener)
{
    TDWExactNumericType value;
    if (!StringTypesConversion::ConvertCharToSqlExactNumeric(in_text, in_length, value, in_listener))
    {
        // The parser has the listener for its own complaint, so nothing more is posted and the
        // target stays as it was.
        return;
    }
    // Taken before the scale changes, since the value may no longer be usable after a failed
    // change.
    const bool negative = !value.IsPositive();
    bool lost = false;
    try
    {
        if (in_isNumeric)
        {
            // A precision below the scale holds no value at all.
            value.Adjust(static_cast<tolva_uint16>(std::max<tolva_int16>(in_precision, 0)), in_scale, &lost);
        }
        else if (value.GetScale() != in_scale)
        {
            // DECIMAL ignores in_precision and only moves the scale: 12.345 at scale 2 would drop
            // the 5, which counts as lost.
            lost = value.SetScale(in_scale);
        }
    }
    catch (const ErrorException&)
    {
        // A failure in the arithmetic becomes the same out of range result as lost digits and does
        // not leave as an exception.
        lost = true;
    }
    if (lost)
    {
        // The sign alone picks the direction: at scale 2, -12.345 is too small and 12.345 too
        // large.
        in_listener.Post(
            ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(negative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    WriteCToSqlTarget(in_target, value);
}

void CharToSqlValueConversion::ToGuid(const tolva_char* in_text, tolva_size_t in_length, void* in_target,
                                      IConversionListener& in_listener)
{
    SQLGUID parsed;
    if (!ParseSqlToCGuidText(in_text, in_length, parsed))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        return;
    }
    // TDWGuid also carries an IsValid flag, so it is built from the parsed parts and not copied
    // from the SQLGUID.
    WriteCToSqlTarget(in_target, TDWGuid(parsed.Data1, parsed.Data2, parsed.Data3, parsed.Data4));
}

} // namespace Support
} // namespace Tolva
