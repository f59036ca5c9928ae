// Cells from the result's reader straight into the application's buffer,
// for the pairs whose conversion is a copy: the bytes of an identity pair,
// a timestamp's structure, the characters of a text the application reads
// in the same encoding. Each write does what the converter of its pair
// does, with the same lengths, indicators, warnings and outcomes; the write
// is chosen once per binding.
#include "ODBC/Cursor/Cursor.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "DSI/IResult.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlToCCells.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/UnalignedAccess.h"

#include <algorithm>
#include <cstring>
#include <sqlext.h>
#include <typeinfo>

namespace Tolva {
namespace ODBC {

struct CursorDirectWrites
{
    typedef Cursor::DirectOutput Output;

    // A NULL cell as the fixed-width converter leaves it: the length keeps
    // the last converted length, the indicator says NULL.
    static int FixedNull(SqlCData& io_target, SQLLEN* io_length, SQLLEN* io_indicator)
    {
        io_target.SetNull(true);
        if (nullptr != io_length)
        {
            Support::StoreUnaligned(io_length, static_cast<SQLLEN>(io_target.GetConvertedLength()));
        }
        return OutputDataConverter::SetTargetNull(io_indicator);
    }

    // A separate indicator says "not null"; one shared with the length
    // takes the length.
    static void FixedDone(SQLLEN in_length, SQLLEN* io_length, SQLLEN* io_indicator)
    {
        if ((nullptr != io_indicator) && (io_indicator != io_length))
        {
            Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
        }
        if (nullptr != io_length)
        {
            Support::StoreUnaligned(io_length, in_length);
        }
    }

    // The value's N bytes are the C value (an identity pair).
    template <size_t N>
    static int Fixed(Cursor&, const Output& in_output, SqlCData& io_target, tolva_uint16 in_column, tolva_int64,
                     SQLLEN* io_length, SQLLEN* io_indicator)
    {
        DSI::DirectCell cell;
        if (!in_output.m_reader.Read(static_cast<tolva_uint16>(in_column - 1), cell))
        {
            return FixedNull(io_target, io_length, io_indicator);
        }
        io_target.SetNull(false);
        std::memcpy(io_target.GetBufferAtOffset(), cell.m_fixed, N);
        io_target.SetConvertedLength(static_cast<tolva_signed_native>(N));
        FixedDone(static_cast<SQLLEN>(N), io_length, io_indicator);
        return CONVERTER_OUTPUT_DONE;
    }

    // A timestamp into its structure: the fraction kept to the column's
    // precision, a dropped part a warning of the cell.
    static int Timestamp(Cursor& io_cursor, const Output& in_output, SqlCData& io_target, tolva_uint16 in_column,
                         tolva_int64 in_row, SQLLEN* io_length, SQLLEN* io_indicator);

    // Characters copied byte for byte, cut to the buffer with a terminator;
    // the length is the whole value's, as far as the source tells it.
    static int Chars(Cursor& io_cursor, const Output& in_output, SqlCData& io_target, tolva_uint16 in_column,
                     tolva_int64 in_row, SQLLEN* io_length, SQLLEN* io_indicator);

    static Cursor::DirectWrite FixedOfSize(size_t in_size)
    {
        switch (in_size)
        {
        case 1: return &Fixed<1>;
        case 2: return &Fixed<2>;
        case 4: return &Fixed<4>;
        case 6: return &Fixed<6>;
        case 8: return &Fixed<8>;
        default: return nullptr;
        }
    }
};

int CursorDirectWrites::Timestamp(Cursor& io_cursor, const Output& in_output, SqlCData& io_target,
                                  tolva_uint16 in_column, tolva_int64 in_row, SQLLEN* io_length, SQLLEN* io_indicator)
{
    DSI::DirectCell cell;
    if (!in_output.m_reader.Read(static_cast<tolva_uint16>(in_column - 1), cell))
    {
        return FixedNull(io_target, io_length, io_indicator);
    }
    io_target.SetNull(false);
    // As the structure conversion of a timestamp does it.
    Support::TDWTimestamp value;
    std::memcpy(static_cast<void*>(&value), cell.m_fixed, sizeof(value));
    SQL_TIMESTAMP_STRUCT timestamp = Support::DateTimeTypesConversion::ToTimestampStructure(value);
    // SQLUINTEGER is unsigned long on some platforms.
    tolva_uint32 fraction = static_cast<tolva_uint32>(timestamp.fraction);
    const bool dropped = Support::DateTimeTypesConversion::ReduceFraction(fraction, in_output.m_precision);
    timestamp.fraction = fraction;
    std::memcpy(io_target.GetBufferAtOffset(), &timestamp, sizeof(timestamp));
    io_target.SetConvertedLength(static_cast<tolva_signed_native>(sizeof(timestamp)));
    if (dropped)
    {
        Support::SingleRowConversionListener listener;
        listener.Post(Support::ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
            Support::CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
        AutoPtr<Support::ConversionResult> result(listener.Detach());
        result->Check(*io_cursor.m_diagManager, in_column, in_row, true);
    }
    FixedDone(static_cast<SQLLEN>(sizeof(timestamp)), io_length, io_indicator);
    return CONVERTER_OUTPUT_DONE;
}

int CursorDirectWrites::Chars(Cursor&, const Output& in_output, SqlCData& io_target, tolva_uint16 in_column,
                              tolva_int64, SQLLEN* io_length, SQLLEN* io_indicator)
{
    DSI::DirectCell cell;
    if (!in_output.m_reader.Read(static_cast<tolva_uint16>(in_column - 1), cell))
    {
        // SQLGetData may ask again for a NULL it had no indicator for: the
        // converter keeps that state.
        if (in_output.m_wholeOnly && (nullptr == io_indicator))
        {
            return -1;
        }
        io_target.SetNull(true);
        return OutputDataConverter::SetTargetNull(io_indicator);
    }
    const tolva_byte* bytes = static_cast<const tolva_byte*>(cell.m_bytes);
    const tolva_int64 length = static_cast<tolva_int64>(cell.m_length);
    const tolva_signed_native capacity = std::max<tolva_signed_native>(0, io_target.GetMetadata()->GetOctetLength());
    // The converter reads a first piece of the room left for characters
    // (at least 16 bytes; 1 when no character fits), then cuts it to that room.
    const tolva_int64 room = std::max<tolva_int64>(0, capacity - 1);
    const tolva_int64 firstPiece = (capacity <= 1) ? 1 : std::max<tolva_int64>(room, 16);
    const tolva_int64 fetched = std::min(length, firstPiece);
    const tolva_int64 copied = std::min(length, room);
    const bool cut = copied < length;
    if (in_output.m_wholeOnly && (cut || (capacity < 1)))
    {
        return -1;
    }
    io_target.SetNull(false);
    tolva_byte* target = static_cast<tolva_byte*>(io_target.GetBufferAtOffset());
    if (0 < capacity)
    {
        if (0 < copied)
        {
            std::memcpy(target, bytes, static_cast<size_t>(copied));
        }
        target[copied] = 0;
    }
    io_target.SetConvertedLength(static_cast<tolva_signed_native>(copied));
    if (nullptr != io_indicator)
    {
        Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
    }
    if (nullptr != io_length)
    {
        // Beyond the first piece the length is known when the source tells
        // what remains, or when reading ahead within the budget gets to the end.
        const tolva_int64 beyond = length - fetched;
        const bool known = (0 == beyond) || in_output.m_reader.m_tellsRemainingLength ||
                           (in_output.m_readAhead && (beyond <= in_output.m_readAheadBudget));
        Support::StoreUnaligned(io_length, known ? static_cast<SQLLEN>(length) : static_cast<SQLLEN>(SQL_NO_TOTAL));
    }
    return (cut || (capacity < 1)) ? CONVERTER_OUTPUT_TRUNCATED : CONVERTER_OUTPUT_DONE;
}

Cursor::DirectOutput Cursor::ChooseDirectOutput(tolva_uint16 in_column, const SqlCData& in_target,
                                                bool in_forBoundColumn)
{
    DirectOutput output;
    const SQLSMALLINT cType = in_target.GetMetadata()->GetSqlCType();
    // A factory of the data store's own may convert any pair its way.
    if (!Driver::s_directCellOutput || (SQL_C_DEFAULT == cType) ||
        (typeid(m_connection.GetSqlConverterFactory()) != typeid(Support::SqlConverterFactory)))
    {
        return output;
    }
    const SqlTypeMetadata& source = *m_columns[in_column - 1].m_metadata;
    const Support::TDWType sqlType = source.GetTDWType();
    const Support::TDWType target = in_target.GetMetadata()->GetTDWType();
    switch (Support::SqlToCFamilyOf(sqlType, target))
    {
    case Support::SqlToCFamily::IDENTITY:
        output.m_write = CursorDirectWrites::FixedOfSize(Support::IdentityCopySize(target));
        break;
    case Support::SqlToCFamily::DATETIME:
        if ((Support::TDW_SQL_TYPE_TIMESTAMP == sqlType) && (Support::TDW_C_TYPE_TIMESTAMP == target))
        {
            output.m_write = &CursorDirectWrites::Timestamp;
            output.m_precision = Support::DateTimeTypesConversion::ClampPrecision(
                m_columns[in_column - 1].m_metadata->GetPrecision());
        }
        break;
    case Support::SqlToCFamily::CHAR_TO_CHAR:
        if ((SQL_C_CHAR == cType) && (1 == OutputDataMultipartConverter::GetCopyUnitWidth(m_connection, source, cType)))
        {
            output.m_write = &CursorDirectWrites::Chars;
            output.m_readAhead = in_forBoundColumn && OutputDataMultipartConverter::ReadsAheadForBoundColumn(source);
            output.m_readAheadBudget = DSI::DSIDriverSingleton::GetMaxExtraRetrieveDataChunkSize();
            output.m_wholeOnly = !in_forBoundColumn;
        }
        break;
    default:
        break;
    }
    if (!output.IsChosen())
    {
        return output;
    }
    output.m_reader = m_result->GetDirectCellReader(static_cast<tolva_uint16>(in_column - 1), source);
    if (!output.m_reader.IsValid())
    {
        return DirectOutput();
    }
    return output;
}

} // namespace ODBC
} // namespace Tolva
