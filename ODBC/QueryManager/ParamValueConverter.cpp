// Reads one input parameter value from the application's buffer (NULL, default, data at execution or a value).
#include "ODBC/QueryManager/ParamValueConverter.h"

#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/UnalignedAccess.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Source bytes per produced byte of text read as hexadecimal digits.
tolva_signed_native ParamHexDivisor(EncodingType in_encoding)
{
    // Two digits make one byte and each digit takes one code unit, so with two-byte units the
    // divisor is 4 and 12 source bytes give 3 produced bytes.
    return 2 * static_cast<tolva_signed_native>(EncodingInfo::GetNumBytesInCodeUnit(in_encoding));
}

} // namespace

// Only borrowed pointers are kept, to the statement's diagnostics and its connection's factory, so
// both must outlive this object. Converters are created later, one per parameter at its first
// conversion.
ParamValueConverter::ParamValueConverter(Statement& in_statement)
    : m_listener(&in_statement.GetDiagManager()),
      m_factory(&in_statement.GetDSIStatement()->GetParentConnection()->GetSqlConverterFactory()),
      m_typeConversionInfo(&in_statement.GetDSIStatement()->GetParentConnection()->GetTypeConversionInfo())
{}

ParamValueConverter::ParamValueConverter(ParamValueConverter& io_other)
    : m_converters(io_other.m_converters), m_listener(io_other.m_listener), m_factory(io_other.m_factory),
      m_typeConversionInfo(io_other.m_typeConversionInfo)
{
    // Ownership moves with the pointers: without this both objects would delete the same
    // converters. The other keeps its slot count and can build new converters in the emptied
    // slots.
    io_other.m_converters.assign(m_converters.size(), nullptr);
}

ParamValueConverter::~ParamValueConverter()
{
    Reset();
}

// The slots stay in place but become null, so the next GetConverter call for a parameter builds a
// fresh converter.
void ParamValueConverter::Reset()
{
    for (ICToSqlConverter*& converter : m_converters)
    {
        delete converter;
        converter = nullptr;
    }
}

// Parameter numbers start at 1. The slot is keyed by number alone and a filled one is returned
// without comparing types, so call Reset before a parameter's C or SQL type changes.
ICToSqlConverter& ParamValueConverter::GetConverter(tolva_uint16 in_paramNum, SqlCData& in_source, SqlData& in_target)
{
    // Parameters may arrive in any order: asking for 5 first makes five slots, with 1 to 4 null
    // until they are needed.
    if (m_converters.size() < in_paramNum)
    {
        m_converters.resize(in_paramNum, nullptr);
    }
    ICToSqlConverter*& slot = m_converters[in_paramNum - 1];
    if (nullptr == slot)
    {
        // Detach hands the converter to the slot, which makes Reset and the destructor responsible
        // for deleting it.
        slot = m_factory->CreateNewCToSqlConverter(in_source, in_target, m_listener).Detach();
    }
    return *slot;
}

void ParamValueConverter::ThrowInvalidUseOfNullPointerException(tolva_signed_native in_paramSet,
                                                                tolva_uint16 in_paramNum)
{
    TOLVA_THROW(ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, tolva_wstring("InvalidNullPointerInputParamConv"),
                               in_paramSet, in_paramNum));
}

SQLLEN ParamValueConverter::GetLengthOfSourceData(const void* in_data, const SQLLEN* in_lengthPtr,
                                                  tolva_signed_native in_paramSet, tolva_uint16 in_paramNum)
{
    // A missing length pointer means null-terminated data, as ODBC prescribes. The unaligned load
    // is needed because row-wise binding can place the length at any address.
    const SQLLEN length = (nullptr == in_lengthPtr) ? SQL_NTS : Support::LoadUnaligned<SQLLEN>(in_lengthPtr);
    if ((nullptr != in_lengthPtr) && (SQL_NTS != length))
    {
        // An explicit length of 0 is accepted even with null data, but a positive one needs data.
        // Negative values other than SQL_NTS fall through to the throw, as does SQL_NTS with null
        // data.
        if ((0 == length) || ((0 < length) && (nullptr != in_data)))
        {
            return length;
        }
    }
    else if (nullptr != in_data)
    {
        return SQL_NTS;
    }
    TOLVA_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, tolva_wstring("InvalidStrOrBuffLen"),
                               in_paramSet, in_paramNum));
}

// Sets the byte length of a character or binary target before conversion; other types keep theirs.
// A column size of 0 sets no limit, so the source length decides. Otherwise the column size caps
// what the source can produce: 30 binary bytes for a size of 10 give 10, while 4 bytes give 4.
void ParamValueConverter::SizeTarget(SqlCData& in_source, SqlData& io_target, tolva_signed_native in_length) const
{
    const SqlTypeMetadata& sql = *io_target.GetMetadata();
    if (!sql.IsCharacterOrBinaryType())
    {
        return;
    }
    const SqlCTypeMetadata& c = *in_source.GetMetadata();
    const bool cText = c.IsAnyCharacterType();
    tolva_uint64 capacity = sql.GetLengthOrIntervalPrecision();
    if ((0 == capacity) && c.IsBinaryType())
    {
        capacity = static_cast<tolva_uint64>(in_length);
    }
    else if ((0 == capacity) && cText)
    {
        // Text bound for a binary column is read as hexadecimal digits, so it shrinks; text bound
        // for a character column gets the worst case of the encoding change.
        capacity = sql.IsBinaryType()
                       ? static_cast<tolva_uint64>(in_length / ParamHexDivisor(c.GetEncoding()))
                       : EncodingInfo::GetMaxBytesAfterConversion(static_cast<tolva_size_t>(in_length), c.GetEncoding(),
                                                                  sql.GetEncoding());
    }
    else
    {
        if (sql.IsWideCharacterType())
        {
            // The column size of a wide type counts code units while the capacity counts bytes: 50
            // units of two bytes each need 100.
            capacity *= EncodingInfo::GetNumBytesInCodeUnit(sql.GetEncoding());
        }
        if (c.IsBinaryType())
        {
            capacity = std::min<tolva_uint64>(capacity, static_cast<tolva_uint64>(in_length));
        }
        else if (cText)
        {
            const tolva_uint64 produced =
                sql.IsBinaryType() ? static_cast<tolva_uint64>(in_length / ParamHexDivisor(c.GetEncoding()))
                                   : EncodingInfo::GetMaxBytesAfterConversion(static_cast<tolva_size_t>(in_length),
                                                                              c.GetEncoding(), sql.GetEncoding());
            capacity = std::min(capacity, produced);
        }
    }
    // SetLength takes 32 bits, so a larger capacity would wrap in the cast below; 4294967296 would
    // become 0.
    if (4294967295ull < capacity)
    {
        TR4CE(1, "destCapacity=%zu", static_cast<size_t>(capacity));
        throw std::bad_alloc();
    }
    io_target.SetLength(static_cast<tolva_uint32>(capacity));
}

// Settles the special cases first, in the order NULL, default, data at execution, and only then
// touches the buffer. A plain value has its length found, the target sized and the converter run.
bool ParamValueConverter::ConvertInputParamValue(const SQLLEN* in_octetLengthPtr, const SQLLEN* in_indicatorPtr,
                                                 SqlCData& io_source, tolva_signed_native in_paramSet,
                                                 tolva_uint16 in_paramNum, DataParamSource& io_target)
{
    // The 0 is only a filler for a missing pointer; the tests below check the pointer too, and
    // GetLengthOfSourceData reads the length again itself.
    const SQLLEN octetLength = (nullptr == in_octetLengthPtr) ? 0 : Support::LoadUnaligned<SQLLEN>(in_octetLengthPtr);
    const bool isDefault = (nullptr != in_octetLengthPtr) && (SQL_DEFAULT_PARAM == octetLength);
    // ODBC encodes an announced length as -100 minus that length, so 20 bytes arrive as -120 and
    // every value up to -100 means data at execution.
    const bool atExec =
        (nullptr != in_octetLengthPtr) && ((SQL_DATA_AT_EXEC == octetLength) || (SQL_LEN_DATA_AT_EXEC_OFFSET >= octetLength));
    SqlData& target = *io_target.GetSqlData();
    // With an indicator bound, a null buffer also counts as NULL, unless the row asks for its
    // default or for data at execution, where no buffer is needed.
    const bool isNull = (nullptr != in_indicatorPtr) &&
                        ((SQL_NULL_DATA == Support::LoadUnaligned<SQLLEN>(in_indicatorPtr)) ||
                         ((nullptr == io_source.GetBuffer()) && !isDefault && !atExec));
    if (isNull)
    {
        io_source.SetNull(true);
        io_source.SetLength(0);
    }
    else
    {
        io_source.SetNull(false);
        if (isDefault)
        {
            // Returns before the target's null flag, length or value is touched; the default flag
            // alone carries the result.
            io_target.SetInputDefaultValue(true);
            return true;
        }
        if (atExec)
        {
            return false;
        }
        if (nullptr == io_source.GetBuffer())
        {
            // Reached only when no indicator is bound, since with one a null buffer was already
            // taken as NULL.
            ThrowInvalidUseOfNullPointerException(in_paramSet, in_paramNum);
        }
        const void* value = io_source.GetBufferAtOffset();
        SqlCTypeMetadata& c = *io_source.GetMetadata();
        tolva_signed_native length = 0;
        if (c.IsCharacterOrBinaryType())
        {
            length = GetLengthOfSourceData(value, in_octetLengthPtr, in_paramSet, in_paramNum);
        }
        else if (SQL_C_DEFAULT == c.GetSqlCType())
        {
            // SQL_C_DEFAULT leaves the C type to the SQL type. If that leads to character or
            // binary data, the length comes from the application; otherwise the target's own fixed
            // length applies.
            const SqlTypeMetadata& sql = *target.GetMetadata();
            const tolva_int16 resolved = TypeConversionInfo::GetSqlTypeForTDWType(
                TypeConversionInfo::GetCDefaultType(sql.GetTDWType()));
            if (sql.IsCharacterOrBinaryType() || (SQL_C_CHAR == resolved) || (SQL_C_WCHAR == resolved))
            {
                length = GetLengthOfSourceData(value, in_octetLengthPtr, in_paramSet, in_paramNum);
            }
            else
            {
                length = target.GetLength();
            }
        }
        else
        {
            // Fixed-size C types ignore the application's length and use the size of the type.
            length = c.GetCapacity();
        }
        // Only text and SQL_C_BINARY can be measured by a terminator. Binary data stops at its
        // first zero byte, so the bytes 41 42 00 43 count as 2.
        if (SQL_NTS == length)
        {
            if (c.IsAnyCharacterType())
            {
                length = EncodingInfo::GetNullTerminatedStringLength(value, c.GetEncoding());
            }
            else if (SQL_C_BINARY == c.GetSqlCType())
            {
                length = static_cast<tolva_signed_native>(strlen(static_cast<const char*>(value)));
            }
            else
            {
                TOLVA_THROW(ODBCInternalException(tolva_wstring("DataConvError")));
            }
        }
        // Both lengths must be set before the converter is fetched and run, because it receives
        // these two objects.
        io_source.SetLength(length);
        SizeTarget(io_source, target, length);
    }
    // For NULL this flag is the whole result: no converter is created or called.
    target.SetNull(isNull);
    if (!isNull)
    {
        ICToSqlConverter& converter = GetConverter(in_paramNum, io_source, target);
        // A null result means there is nothing to report. Otherwise the outcome goes to the
        // listener with the parameter and row it belongs to.
        AutoPtr<ConversionResult> result(converter.Convert(io_source, target));
        if (!result.IsNull())
        {
            ConversionUtilities::CheckConversionResultUnsafe(m_listener, result.Get(),
                                                             static_cast<tolva_int16>(in_paramNum), in_paramSet);
        }
    }
    return true;
}

} // namespace ODBC
} // namespace Tolva
