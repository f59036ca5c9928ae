// One bound of an index seek as raw bytes in the index column's own type, read from a value expression.
#include "VAZAziruz/ETree/Value/ETSeekConditionDataSource.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IConnection.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/AEIndexUtilities.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Produces the bytes of one seek bound and keeps them until a notification marks them stale.
// UpdateData reads the expression through ReadValue, converts it where the types differ, publishes
// pointer and length through SetData and clears the mark; GetData then hands them out. The pointer
// leads into a holder that this object reuses, so the bytes hold only until the next read. Refresh
// adds a comparison with the previous value for expressions that read rows.
const char* const ET_SEEK_UNIT = "ETree/Value/ETSeekConditionDataSource";

// Encodings other than UTF-16 and UTF-32 count as one byte per unit, so a UTF-8 terminator is a
// single zero byte.
tolva_uint32 CodeUnitBytes(EncodingType in_encoding)
{
    if ((ENC_UTF16_LE == in_encoding) || (ENC_UTF16_BE == in_encoding))
    {
        return 2;
    }
    return ((ENC_UTF32_LE == in_encoding) || (ENC_UTF32_BE == in_encoding)) ? 4 : 1;
}

bool IsText(const SqlTypeMetadata& in_type)
{
    return in_type.IsCharacterType() || in_type.IsWideCharacterType();
}

} // namespace

ETSeekConditionDataSource::ETSeekConditionDataSource(SharedPtr<ETValueExpr> in_valueExpr, SqlTypeMetadata* in_metadata,
                                                     bool in_nullAsEmpty)
    : ETCacheInvalidationListener(true), m_valueExpr(in_valueExpr), m_status(ET_SEEK_DATA_EXACT), m_data(nullptr),
      m_dataLength(0), m_nullAsEmpty(in_nullAsEmpty)
{
    if (m_valueExpr.IsNull() || (nullptr == in_metadata))
    {
        SETHROW_INVALID_ARG(ET_SEEK_UNIT);
    }
    if (TDW_BUFFER_OWNED != in_metadata->GetBufferOwnership())
    {
        SETHROW_INVALID_OPR(ET_SEEK_UNIT, "ETSeekConditionDataSource");
    }
    m_valueRequest.CreateSqlData(in_metadata, true);
    // ReadValue calls RetrieveData once and ignores its result, so the whole value has to arrive
    // in one piece.
    m_valueRequest.SetMaxSize(RETRIEVE_ALL_DATA);
}

std::pair<const void*, tolva_uint32> ETSeekConditionDataSource::GetData() const
{
    // An out-of-range bound holds a null pointer and length 0, the same pair as a NULL value.
    // Refusing it here keeps the two from being confused.
    if ((ET_SEEK_DATA_TOO_SMALL == m_status) || (ET_SEEK_DATA_TOO_LARGE == m_status))
    {
        SETHROW_INVALID_OPR(ET_SEEK_UNIT, "GetData");
    }
    return std::make_pair(m_data, m_dataLength);
}

bool ETSeekConditionDataSource::Refresh(ETSeekConditionDataConversionStatus& out_status)
{
    if (!m_readsRows)
    {
        return UpdateData(out_status);
    }
    // Without this mark UpdateData would return early and a moved row would go unnoticed. Its
    // return value is then of no use, and the comparison below decides instead.
    SetInvalid();
    UpdateData(out_status);
    const bool isNull = (nullptr == m_data);
    // A copy is needed because the next read writes into the same holder; comparing pointers alone
    // would miss a new value at the same address.
    const std::string bytes =
        isNull ? std::string() : std::string(static_cast<const char*>(m_data), static_cast<size_t>(m_dataLength));
    // The pointer counts as well as the bytes, so a caller that kept the old address learns that
    // it moved. Reading 7 and then 7 at one address returns false, 7 and then 8 returns true, and
    // the first call returns true because m_hasLast is false. The status separates NULL from an
    // out-of-range value, as both have a null pointer.
    const bool same = m_hasLast && (m_lastIsNull == isNull) && (m_lastData == m_data) && (m_lastStatus == out_status) &&
                      (m_lastBytes == bytes);
    m_hasLast = true;
    m_lastIsNull = isNull;
    m_lastData = m_data;
    m_lastStatus = out_status;
    m_lastBytes = bytes;
    return !same;
}

SqlData& ETSeekConditionDataSource::ReadValue()
{
    SqlData& value = *m_valueRequest.GetSqlData();
    // The holder is reused, so the null flag and length of the previous read are reset first.
    value.SetNull(false);
    value.SetLength(0);
    m_valueExpr->RetrieveData(m_valueRequest);
    RemoveNullTerminator(value);
    return value;
}

void ETSeekConditionDataSource::SetData(SqlData& in_data)
{
    static const char s_empty[1] = {0};
    if (in_data.IsNull())
    {
        // A non-null pointer with length 0 is an empty value; a null pointer is NULL.
        m_data = m_nullAsEmpty ? s_empty : nullptr;
        m_dataLength = 0;
        return;
    }
    m_data = in_data.GetBuffer();
    m_dataLength = in_data.GetLength();
}

void ETSeekConditionDataSource::ClearData()
{
    m_data = nullptr;
    m_dataLength = 0;
}

void ETSeekConditionDataSource::RemoveNullTerminator(SqlData& io_data)
{
    if (io_data.IsNull() || !IsText(*io_data.GetMetadata()))
    {
        return;
    }
    const tolva_uint32 width = CodeUnitBytes(io_data.GetMetadata()->GetEncoding());
    const tolva_uint32 length = io_data.GetLength();
    // Too short for one code unit. This also keeps the unsigned length - width from wrapping
    // around.
    if (length < width)
    {
        return;
    }
    // Start of the last code unit. For 6 bytes of UTF-16 the width is 2, so bytes 4 and 5 are
    // tested, and if both are zero the length becomes 4. A value ending in two zero units keeps
    // one of them.
    const tolva_byte* last = static_cast<const tolva_byte*>(io_data.GetBuffer()) + length - width;
    for (tolva_uint32 i = 0; i < width; ++i)
    {
        if (0 != last[i])
        {
            return;
        }
    }
    io_data.SetLength(length - width);
}

// NULL can stand for an empty value only in a text column. The metadata is tested for null here
// because this argument is evaluated before the base constructor can reject it.
ETConversionlessSeekConditionDataSource::ETConversionlessSeekConditionDataSource(
    SharedPtr<ETValueExpr> in_valueExpr, SqlTypeMetadata* in_indexColumnMetadata, bool in_nullAsEmpty)
    : ETSeekConditionDataSource(in_valueExpr, in_indexColumnMetadata,
                                in_nullAsEmpty && (nullptr != in_indexColumnMetadata) && IsText(*in_indexColumnMetadata))
{
}

bool ETConversionlessSeekConditionDataSource::UpdateData(ETSeekConditionDataConversionStatus& out_status)
{
    // Set even when nothing is read: without a conversion the value cannot be inexact.
    out_status = ET_SEEK_DATA_EXACT;
    if (!IsInvalid())
    {
        return false;
    }
    SetData(ReadValue());
    // Cleared only after the read, so if the expression throws, the next call reads again.
    ClearInvalid();
    return true;
}

ETConvertingSeekConditionDataSource::ETConvertingSeekConditionDataSource(
    SharedPtr<ETValueExpr> in_valueExpr, SqlTypeMetadata* in_valueMetadata, tolva_uint32 in_valueSize,
    SqlTypeMetadata* in_indexColumnMetadata, IWarningListener* in_warningListener, bool in_nullAsEmpty,
    IConnection* in_connection)
    : ETSeekConditionDataSource(in_valueExpr, in_valueMetadata,
                                in_nullAsEmpty && (nullptr != in_indexColumnMetadata) && IsText(*in_indexColumnMetadata)),
      m_warningListener(in_warningListener)
{
    // The base constructor has already rejected null in_valueMetadata, so it can be dereferenced
    // here.
    if ((nullptr == in_warningListener) || (nullptr == in_indexColumnMetadata) ||
        !AEIndexUtilities::IsSupportedConversionForIndexing(*in_valueMetadata, *in_indexColumnMetadata))
    {
        SETHROW_INVALID_ARG(ET_SEEK_UNIT);
    }
    // Buffer ownership is changed on a clone, which leaves the index column's own metadata as it
    // was.
    AutoPtr<SqlTypeMetadata> target(in_indexColumnMetadata->Clone());
    target->SetBufferOwnership(TDW_BUFFER_OWNED);
    m_target.CreateSqlData(target.Get(), true);
    tolva_uint32 size = 0;
    if (IsText(*target))
    {
        size = in_valueMetadata->GetDisplaySize(in_valueSize) * CodeUnitBytes(in_valueMetadata->GetEncoding());
    }
    else if (target->IsBinaryType())
    {
        // Wide text is sized in characters, so 10 characters of UTF-16 take 20 bytes. Other text
        // and binary values use in_valueSize as it is, and remaining types their column size.
        size = in_valueMetadata->IsWideCharacterType() ? in_valueSize * CodeUnitBytes(in_valueMetadata->GetEncoding())
               : (IsText(*in_valueMetadata) || in_valueMetadata->IsBinaryType())
                   ? in_valueSize
                   : in_valueMetadata->GetColumnSize(in_valueSize);
    }
    // The size stays 0 for a target that is neither text nor binary, which needs no sizing.
    if (0 != size)
    {
        m_target.GetSqlData()->SetLength(size);
        m_target.GetSqlData()->SetLength(0);
    }
    SqlConverterFactory& converters = (nullptr != in_connection)
                                          ? in_connection->GetSqlConverterFactory()
                                          : *SingletonWrapperT<SqlConverterFactory>::GetInstance();
    // Built from the two holders that UpdateData later passes to Convert, so both must exist by
    // now.
    m_converter = converters.CreateNewSqlToSqlConverter(*m_valueRequest.GetSqlData(), *m_target.GetSqlData(),
                                                        m_warningListener);
}

bool ETConvertingSeekConditionDataSource::UpdateData(ETSeekConditionDataConversionStatus& out_status)
{
    if (!IsInvalid())
    {
        // Repeats the outcome of the last conversion, so a bound that was too large is still
        // reported as such when nothing is read again.
        out_status = m_status;
        return false;
    }
    SqlData& value = ReadValue();
    SqlData& target = *m_target.GetSqlData();
    target.SetNull(value.IsNull());
    AutoPtr<ConversionResult> result;
    // NULL is not converted: the result stays null and the status is exact.
    if (!value.IsNull())
    {
        result = m_converter->Convert(value, target);
        RemoveNullTerminator(target);
    }
    m_status = ET_SEEK_DATA_EXACT;
    // No result object means nothing to report. Otherwise an overflow or a fractional truncation
    // of known direction becomes a status, and any other outcome throws.
    if (!result.IsNull())
    {
        const bool isOverflow = (CONV_NUMERIC_OUT_OF_RANGE == result->conversionState) ||
                                (CONV_INTERVAL_FIELD_OVERFLOW == result->conversionState);
        if (isOverflow && (CONV_OVERFLOW_INVALID != result->overflowInfo))
        {
            // For a signed one-byte column, 300 is too large and -300 too small.
            m_status = (CONV_OVERFLOW_TOO_SMALL == result->overflowInfo) ? ET_SEEK_DATA_TOO_SMALL : ET_SEEK_DATA_TOO_LARGE;
        }
        else if (isOverflow)
        {
            ConversionUtilities::CheckConversionResultUnsafe(m_warningListener, result.Get(), 0, 0);
            // Whatever the check above does with the result, this path must not go on to SetData.
            SETHROW_INVALID_OPR(ET_SEEK_UNIT, "UpdateData");
        }
        else if (CONV_FRAC_TRUNCATION == result->conversionState)
        {
            // The direction matters because the bytes no longer equal the value sought: 12.7
            // stored as 12 was rounded down, as 13 rounded up. An unknown direction throws, since
            // the seek could not adjust its range.
            if (CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN == result->fractionalTruncationInfo)
            {
                m_status = ET_SEEK_DATA_ROUNDED_DOWN;
            }
            else if (CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP == result->fractionalTruncationInfo)
            {
                m_status = ET_SEEK_DATA_ROUNDED_UP;
            }
            else
            {
                SETHROW_INVALID_OPR(ET_SEEK_UNIT, "UpdateData");
            }
        }
        else
        {
            ConversionUtilities::CheckConversionResultUnsafe(m_warningListener, result.Get(), 0, 0);
            SETHROW_INVALID_OPR(ET_SEEK_UNIT, "UpdateData");
        }
    }
    if ((ET_SEEK_DATA_TOO_SMALL == m_status) || (ET_SEEK_DATA_TOO_LARGE == m_status))
    {
        // Drops the pointer of the previous value, which would otherwise remain as if it were the
        // bound.
        ClearData();
    }
    else
    {
        SetData(target);
    }
    // Reached only when no step threw, so a failed conversion is tried again on the next call.
    ClearInvalid();
    out_status = m_status;
    return true;
}
