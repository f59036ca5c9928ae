// Binding application buffers and describing columns and parameters: the
// state operations that read and write the statement's descriptors.
#include "ODBC/Statement/StatementState.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IResult.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <limits>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Moves binding and description data between the application's arguments and the statement's
// descriptors. The bind calls check types against the connection's TypeConversionInfo, write
// records to the ARD, or to the APD and IPD together, and undo new records if a write throws. The
// describe calls read IRD or IPD fields through BindingReadField, and the SQL type decides which
// field supplies the size and the digits. Errors leave as exceptions, mostly through
// ThrowStateKey, so output arguments are filled only as far as the call got.
bool BindingApproxRadixIsBinary()
{
    const AttributeData* value =
        DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_APPROXNUM_RADIX_IS_BINARY);
    return (nullptr != value) && (1 == value->GetUInt32Value());
}

// The interval types with seconds, whose decimal digits are a precision.
bool BindingIsSecondsInterval(SQLSMALLINT in_type)
{
    // SQL_INTERVAL_DAY_TO_MINUTE, for example, has no seconds part and gives false.
    return (SQL_INTERVAL_SECOND == in_type) || (SQL_INTERVAL_DAY_TO_SECOND == in_type) ||
           (SQL_INTERVAL_HOUR_TO_SECOND == in_type) || (SQL_INTERVAL_MINUTE_TO_SECOND == in_type);
}

// Reads a fixed-size field by value. The descriptor gets only an address and no size, so T must
// have exactly the width of in_field: a narrower T would be written past its end, a wider one only
// partly filled.
template <typename T>
T BindingReadField(const Descriptor& in_descriptor, SQLSMALLINT in_rec, SQLSMALLINT in_field)
{
    T value = 0;
    in_descriptor.GetNonStringField(in_rec, in_field, &value);
    return value;
}

} // namespace

// Binds a column in the current ARD, or unbinds it when in_target is null. An unbind skips the C
// type check, since the type means nothing without a buffer, but still passes the column number
// checks.
void StatementState::SQLBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER in_target,
                                SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd)
{
    LogEntrance("StatementState", "SQLBindCol");
    Statement& statement = GetStatement();
    // Column 0 is the bookmark column in ODBC. It is refused before the try block, so the
    // handler's DropRecord never runs for record 0.
    if (0 == in_column)
    {
        ThrowStateKey(DIAG_OPTL_FEAT_NOT_IMPLD, "BookmarkColumnNotSupported");
    }
    DSI::IConnection* connection = statement.GetParentConnection()->GetDSIConnection();
    if ((nullptr != in_target) && !connection->GetTypeConversionInfo().IsSupportedCType(in_targetType))
    {
        ThrowStateKey(DIAG_OPTL_FEAT_NOT_IMPLD, "SqlCTypeNotSupported");
    }
    AppDescriptor* ard = statement.GetCurrentARD();
    // The try covers the limit check as well as the bind. A failure from here on drops the
    // column's record, including a binding that an earlier call had made.
    try
    {
        const AttributeData* maxColumns = statement.GetParentConnection()->GetInfo(SQL_MAX_COLUMNS_IN_SELECT);
        // A missing or zero maximum means no limit. With a maximum of 100, column 100 passes and
        // column 101 is refused.
        const SQLUSMALLINT limit = (nullptr == maxColumns) ? 0 : maxColumns->GetUInt16Value();
        if ((0 != limit) && (limit < in_column))
        {
            ThrowStateKey(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
        }
        if (nullptr == in_target)
        {
            ard->DropRecord(static_cast<SQLSMALLINT>(in_column));
            return;
        }
        // The same pointer is passed twice because SQLBindCol has one argument for both the length
        // and the null indicator, which the descriptor holds as separate fields.
        ard->SqlBindCol(in_column, in_targetType, in_bufferLength, in_target, in_strLenOrInd, in_strLenOrInd);
    }
    catch (...)
    {
        ErrorException::LogCurrentException(statement.GetLog(), __FILE__, "Tolva::ODBC", "StatementState",
                                            "SQLBindCol", __LINE__);
        // No half-made binding stays.
        ard->DropRecord(static_cast<SQLSMALLINT>(in_column));
        throw;
    }
}

// Describes one parameter in two halves: the APD record takes the application's C type, buffer and
// length pointers, the IPD record takes the SQL type, direction and size. The argument checks all
// run before the first write, so a refused call changes neither descriptor.
void StatementState::SQLBindParameter(SQLUSMALLINT in_parameter, SQLSMALLINT in_ioType, SQLSMALLINT in_valueType,
                                      SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits, SQLPOINTER in_value, SQLLEN in_bufferLength,
                                      SQLLEN* in_strLenOrInd)
{
    LogEntrance("StatementState", "SQLBindParameter");
    Statement& statement = GetStatement();
    DSI::IConnection* connection = statement.GetParentConnection()->GetDSIConnection();
    const TypeConversionInfo& conversions = connection->GetTypeConversionInfo();
    if (!conversions.IsSupportedCType(in_valueType))
    {
        ThrowStateKey(DIAG_INVALID_APP_BUFFER_TYPE, "SqlCTypeNotSupported");
    }
    if (!conversions.IsSupportedSQLType(in_parameterType))
    {
        ThrowStateKey(DIAG_INVALID_SQL_DATA_TYPE, "SqlTypeNotSupported");
    }
    // SQL_C_DEFAULT names no concrete C type, so there is no type pair to look up yet.
    if ((SQL_C_DEFAULT != in_valueType) && !conversions.CanConvertCToSql(in_valueType, in_parameterType))
    {
        ThrowStateKey(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "DataConvNotSupported");
    }
    // An output-only parameter that states a buffer length but gives no buffer has nowhere to
    // receive its data. Input parameters are not tested, because a null value pointer can be valid
    // there, for instance with SQL_NULL_DATA in the indicator.
    if ((SQL_PARAM_OUTPUT == in_ioType) && (nullptr == in_value) &&
        ((SQL_C_CHAR == in_valueType) || (SQL_C_BINARY == in_valueType)) && (0 < in_bufferLength))
    {
        ThrowStateKey(DIAG_INVALID_NULL_PTR, "InvalidArgumentValue");
    }
    AppDescriptor* apd = statement.GetCurrentAPD();
    ImplParamDescriptor* ipd = statement.GetIPD();
    // The APD is locked before the IPD; code that takes both must keep this order or it can
    // deadlock. Both locks are declared outside the try block, so the clean-up in the handler
    // still runs under them.
    CriticalSectionLock apdLock(apd->GetCriticalSection());
    CriticalSectionLock ipdLock(ipd->GetCriticalSection());
    // The counts taken here let the handler tell a new record from an old one. If binding
    // parameter 3 raises the count from 2 to 3 and then fails, record 3 is dropped; rebinding
    // parameter 2 leaves the count at 2, so its record stays.
    const SQLSMALLINT apdCount = apd->GetHeader().m_count;
    const SQLSMALLINT ipdCount = ipd->GetHeader().m_count;
    const SQLSMALLINT rec = static_cast<SQLSMALLINT>(in_parameter);
    try
    {
        // SetField takes its value by address, so the arguments are first copied into locals of
        // the width each field expects.
        tolva_int16 valueType = in_valueType;
        tolva_int64 bufferLength = in_bufferLength;
        apd->SetField(rec, SQL_DESC_OCTET_LENGTH_PTR, in_strLenOrInd, 0);
        apd->SetField(rec, SQL_DESC_INDICATOR_PTR, in_strLenOrInd, 0);
        apd->SetField(rec, SQL_DESC_CONCISE_TYPE, &valueType, 0);
        apd->SetField(rec, SQL_DESC_OCTET_LENGTH, &bufferLength, 0);
        tolva_int16 parameterType = in_parameterType;
        tolva_int16 ioType = in_ioType;
        // The type goes in before length, precision and scale, because setting the type of an ODBC
        // descriptor record can reset those fields to the type's defaults.
        ipd->SetField(rec, SQL_DESC_CONCISE_TYPE, &parameterType, 0);
        ipd->SetField(rec, SQL_DESC_PARAMETER_TYPE, &ioType, 0);
        SqlDataTypeUtilities& sqlTypes = connection->GetSqlDataTypeUtilities();
        tolva_int16 columnSize16 = static_cast<tolva_int16>(in_columnSize);
        tolva_int16 decimalDigits = in_decimalDigits;
        // The meaning of the column size depends on the SQL type. For VARCHAR(200) the 200 is
        // stored as length; for DECIMAL(10,2) the 10 is stored as precision and the 2 as scale. A
        // type that matches no branch gets no further fields from the size or digits.
        if (sqlTypes.IsCharacterOrBinaryType(in_parameterType))
        {
            tolva_uint64 length = in_columnSize;
            ipd->SetField(rec, SQL_DESC_LENGTH, &length, 0);
        }
        else if (sqlTypes.IsExactNumericType(in_parameterType))
        {
            ipd->SetField(rec, SQL_DESC_PRECISION, &columnSize16, 0);
            ipd->SetField(rec, SQL_DESC_SCALE, &decimalDigits, 0);
        }
        else if (sqlTypes.IsIntegerType(in_parameterType))
        {
            bool isUnsigned = false;
            // Integers ignore size and digits; only their signedness may need adjusting, and only
            // for pure input parameters. ChangeSignedness returns whether the IPD must change and
            // puts the direction in isUnsigned. The FindRecord results are dereferenced unchecked,
            // so this must stay after the SetField calls above, which have written to both
            // records.
            if ((SQL_PARAM_INPUT == in_ioType) &&
                connection->GetSqlCDataTypeUtilities().ChangeSignedness(
                    *apd->FindRecord(rec)->GetData().GetMetadata(), ipd->FindRecord(rec)->GetMetadata(), isUnsigned))
            {
                tolva_int16 flag = isUnsigned ? SQL_TRUE : SQL_FALSE;
                ipd->SetField(rec, SQL_DESC_UNSIGNED, &flag, 0);
            }
        }
        else if (sqlTypes.IsApproximateNumericType(in_parameterType))
        {
            // Approximate types have no scale, so in_decimalDigits is ignored here.
            ipd->SetField(rec, SQL_DESC_PRECISION, &columnSize16, 0);
        }
        else if (sqlTypes.IsTimeType(in_parameterType) || BindingIsSecondsInterval(in_parameterType))
        {
            // Here the digits count fractional seconds: 3 means milliseconds. The column size is
            // not stored.
            ipd->SetField(rec, SQL_DESC_PRECISION, &decimalDigits, 0);
        }
        // The data pointer must come last. Under ODBC rules, setting another field of an
        // application record can unbind it by clearing this pointer, so an earlier write could be
        // lost.
        apd->SetField(rec, SQL_DESC_DATA_PTR, in_value, 0);
    }
    catch (...)
    {
        ErrorException::LogCurrentException(statement.GetLog(), __FILE__, "Tolva::ODBC", "StatementState",
                                            "SQLBindParameter", __LINE__);
        // Only records this call made go again.
        if (apd->GetHeader().m_count != apdCount)
        {
            apd->DropRecord(rec);
        }
        if (ipd->GetHeader().m_count != ipdCount)
        {
            ipd->DropRecord(rec);
        }
        throw;
    }
}

// Describes one result column from its IRD record. The IRD stays locked throughout, so the values
// belong together, and each output pointer may be null if the caller does not want that value.
void StatementState::SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable)
{
    LogEntrance("StatementState", "SQLDescribeColW");
    Statement& statement = GetStatement();
    ImplRowDescriptor& ird = *statement.GetIRD();
    CriticalSectionLock lock(ird.GetCriticalSection());
    const SQLSMALLINT rec = static_cast<SQLSMALLINT>(in_column);
    // Checking first gives a bad column number the index diagnostic before any output is written.
    if (!ird.HasRecord(rec))
    {
        ThrowStateKey(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
    }
    // A caller may ask for the length alone, to size its buffer, so either pointer triggers the
    // read.
    if ((nullptr != out_name) || (nullptr != out_nameLength))
    {
        SQLINTEGER nameLength = 0;
        // The last argument is true here and false in DoColAttributeAllFields. ODBC counts the
        // name buffer of SQLDescribeColW in characters but the buffer of SQLColAttributeW in
        // bytes, so the two calls are not interchangeable.
        ird.GetField(&statement.GetDiagManager(), rec, SQL_DESC_NAME, out_name, in_bufferLength, &nameLength, true);
        if (nullptr != out_nameLength)
        {
            *out_nameLength = static_cast<SQLSMALLINT>(nameLength);
        }
    }
    const SQLSMALLINT type = BindingReadField<SQLSMALLINT>(ird, rec, SQL_DESC_CONCISE_TYPE);
    if (nullptr != out_dataType)
    {
        *out_dataType = type;
    }
    if (nullptr != out_columnSize)
    {
        SqlDataTypeUtilities& sqlTypes =
            statement.GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
        // Approximate types report their precision as the size only if the driver property says
        // their radix is binary: a double with precision 53 then gives 53. Otherwise, and for all
        // other types, the length field is used.
        if (sqlTypes.IsApproximateNumericType(type) && BindingApproxRadixIsBinary())
        {
            // SQL_NO_TOTAL is negative and would turn into a huge number when cast to the unsigned
            // SQLULEN, so an unknown precision is reported as 0.
            const SQLSMALLINT precision = BindingReadField<SQLSMALLINT>(ird, rec, SQL_DESC_PRECISION);
            *out_columnSize = (SQL_NO_TOTAL == precision) ? 0 : static_cast<SQLULEN>(precision);
        }
        else
        {
            *out_columnSize = BindingReadField<SQLULEN>(ird, rec, SQL_DESC_LENGTH);
        }
    }
    if (nullptr != out_decimalDigits)
    {
        // SQL_TIME and SQL_TIMESTAMP are the ODBC 2 codes for the same types, so both generations
        // get the fractional seconds precision. A TIMESTAMP with milliseconds gives 3, and a
        // DECIMAL(10,2) gives its scale, 2.
        const bool isTime = (SQL_TIME == type) || (SQL_TIMESTAMP == type) || (SQL_TYPE_TIME == type) ||
                            (SQL_TYPE_TIMESTAMP == type);
        *out_decimalDigits = BindingReadField<SQLSMALLINT>(ird, rec, isTime ? SQL_DESC_PRECISION : SQL_DESC_SCALE);
    }
    if (nullptr != out_nullable)
    {
        *out_nullable = BindingReadField<SQLSMALLINT>(ird, rec, SQL_DESC_NULLABLE);
    }
}

// Lists the descriptor fields that SQLColAttributeW must refuse. An unknown number returns true
// here and is left to the field type switch in DoColAttributeAllFields.
bool StatementState::IsSQLColAttributeField(SQLSMALLINT in_field)
{
    switch (in_field)
    {
        case SQL_DESC_ARRAY_STATUS_PTR:
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        case SQL_DESC_ROWS_PROCESSED_PTR:
        case SQL_DESC_DATETIME_INTERVAL_CODE:
        case SQL_DESC_ALLOC_TYPE: return false;
        default: return true;
    }
}

StatementStateResult StatementState::SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field,
                                                      SQLPOINTER out_charAttr, SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr)
{
    LogEntrance("StatementState", "SQLColAttributeW");
    return DoColAttributeAllFields(in_column, in_field, out_charAttr, in_bufferLength, out_stringLength,
                                   out_numericAttr);
}

// Reads one IRD field and delivers it by kind: strings go to out_charAttr, while numbers of every
// width are widened into out_numericAttr. A null numeric output skips the read but is no error.
StatementStateResult StatementState::DoColAttributeAllFields(SQLUSMALLINT in_column, SQLUSMALLINT in_field,
                                                             SQLPOINTER out_charAttr, SQLSMALLINT in_bufferLength,
                                                             SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr)
{
    Statement& statement = GetStatement();
    ImplRowDescriptor& ird = *statement.GetIRD();
    CriticalSectionLock lock(ird.GetCriticalSection());
    SQLSMALLINT field = static_cast<SQLSMALLINT>(in_field);
    if (!IsSQLColAttributeField(field))
    {
        ThrowStateKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidColAttrFieldIdent");
    }
    const SQLSMALLINT rec = static_cast<SQLSMALLINT>(in_column);
    SqlDataTypeUtilities& sqlTypes = statement.GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
    try
    {
        if (nullptr != out_numericAttr)
        {
            const SQLSMALLINT type = BindingReadField<SQLSMALLINT>(ird, rec, SQL_DESC_CONCISE_TYPE);
            // Two fields are swapped for numeric columns: the length of an approximate column
            // becomes its precision, and the octet length of an exact numeric column becomes its
            // display size. This has to happen before GetFieldType, because the new field may have
            // another width than the one asked for.
            if ((SQL_DESC_LENGTH == field) && sqlTypes.IsApproximateNumericType(type))
            {
                field = SQL_DESC_PRECISION;
            }
            else if ((SQL_DESC_OCTET_LENGTH == field) && sqlTypes.IsExactNumericType(type))
            {
                field = SQL_DESC_DISPLAY_SIZE;
            }
        }
        // The numeric branches leave this value as the reported length; only the string branch
        // overwrites it with the real one.
        SQLINTEGER length = 8;
        switch (DescriptorHelper::GetFieldType(field, sqlTypes))
        {
            case DESC_FIELD_STRING:
                ird.GetField(&statement.GetDiagManager(), rec, field, out_charAttr, in_bufferLength, &length, false);
                break;
            case DESC_FIELD_INT16:
                if (nullptr != out_numericAttr)
                {
                    *out_numericAttr = BindingReadField<SQLSMALLINT>(ird, rec, field);
                }
                break;
            // Unsigned fields are read through unsigned types, so 65535 arrives as 65535 and not
            // as -1.
            case DESC_FIELD_UINT16:
                if (nullptr != out_numericAttr)
                {
                    *out_numericAttr = BindingReadField<SQLUSMALLINT>(ird, rec, field);
                }
                break;
            case DESC_FIELD_INT32:
                if (nullptr != out_numericAttr)
                {
                    *out_numericAttr = BindingReadField<SQLINTEGER>(ird, rec, field);
                }
                break;
            case DESC_FIELD_UINT32:
                if (nullptr != out_numericAttr)
                {
                    *out_numericAttr = BindingReadField<SQLUINTEGER>(ird, rec, field);
                }
                break;
            // Signed and unsigned fields of this width share one read, because the output is a
            // signed SQLLEN in either case.
            case DESC_FIELD_LEN:
            case DESC_FIELD_ULEN:
                if (nullptr != out_numericAttr)
                {
                    *out_numericAttr = BindingReadField<SQLLEN>(ird, rec, field);
                }
                break;
            // Catches field numbers that passed IsSQLColAttributeField but have none of the types
            // handled above.
            default: ThrowStateKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        if (nullptr != out_stringLength)
        {
            // The output is only 16 bits wide. A length of 40000 would wrap to -25536, so it is
            // capped at 32767 and the cut is logged.
            if (std::numeric_limits<SQLSMALLINT>::max() < length)
            {
                TOLVA_LOG_AND_TR4CE(statement.GetLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, "Tolva::ODBC",
                                    "StatementState", "DoColAttributeAllFields",
                                    "Output string length truncated from %d to %d", static_cast<int>(length),
                                    static_cast<int>(std::numeric_limits<SQLSMALLINT>::max()));
                length = std::numeric_limits<SQLSMALLINT>::max();
            }
            *out_stringLength = static_cast<SQLSMALLINT>(length);
        }
    }
    catch (const NoDataException&)
    {
        // No HasRecord check precedes the reads in this method, so a column without a record shows
        // up as NoDataException and is turned into the index diagnostic here.
        ThrowStateKey(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
    }
    return {nullptr, SQL_SUCCESS};
}

// The reduced form of SQLColAttributeW that can answer nothing but SQL_DESC_COUNT. Any other field
// is refused before an output is written.
StatementStateResult StatementState::DoColAttributeOnlyCount(SQLUSMALLINT in_field, SQLSMALLINT* out_stringLength,
                                                             SQLLEN* out_numericAttr)
{
    if (SQL_DESC_COUNT != in_field)
    {
        ThrowStateKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
    if (nullptr != out_stringLength)
    {
        *out_stringLength = 8;
    }
    if (nullptr != out_numericAttr)
    {
        // An IRD that is not populated counts as 0 columns, whatever its header holds. The lock
        // keeps that test and the count consistent.
        ImplRowDescriptor& ird = *GetStatement().GetIRD();
        CriticalSectionLock lock(ird.GetCriticalSection());
        *out_numericAttr = ird.IsPopulated() ? ird.GetHeader().m_count : 0;
    }
    return {nullptr, SQL_SUCCESS};
}

// Refusal is the default; a state that can describe parameters has to override this, and
// DoDescribeParam does the actual work.
void StatementState::SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseSequence();
}

// Describes one parameter from its IPD record. Type and nullability are read before any output is
// written, so if either read throws, the caller's variables are untouched.
void StatementState::DoDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable)
{
    LogEntrance("StatementStatePrepared", "SQLDescribeParam");
    Statement& statement = GetStatement();
    ImplParamDescriptor& ipd = *statement.GetIPD();
    const SQLSMALLINT rec = static_cast<SQLSMALLINT>(in_parameter);
    const SQLSMALLINT type = BindingReadField<SQLSMALLINT>(ipd, rec, SQL_DESC_CONCISE_TYPE);
    const SQLSMALLINT nullable = BindingReadField<SQLSMALLINT>(ipd, rec, SQL_DESC_NULLABLE);
    if (nullptr != out_nullable)
    {
        *out_nullable = nullable;
    }
    if (nullptr != out_dataType)
    {
        *out_dataType = type;
    }
    SqlDataTypeUtilities& sqlTypes =
        statement.GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
    if (nullptr != out_parameterSize)
    {
        // Same size rule as in SQLDescribeColW: precision for approximate types with a binary
        // radix, with SQL_NO_TOTAL reported as 0, and length for the rest.
        if (sqlTypes.IsApproximateNumericType(type) && BindingApproxRadixIsBinary())
        {
            const SQLSMALLINT precision = BindingReadField<SQLSMALLINT>(ipd, rec, SQL_DESC_PRECISION);
            *out_parameterSize = (SQL_NO_TOTAL == precision) ? 0 : static_cast<SQLULEN>(precision);
        }
        else
        {
            *out_parameterSize = BindingReadField<SQLULEN>(ipd, rec, SQL_DESC_LENGTH);
        }
    }
    if (nullptr != out_decimalDigits)
    {
        // Reverses the way SQLBindParameter stores the digits. A time type bound with 3 reads 3
        // back from the precision, a DECIMAL(10,2) reads 2 from the scale, and an integer gives 0.
        if (sqlTypes.IsTimeType(type) || BindingIsSecondsInterval(type))
        {
            *out_decimalDigits = BindingReadField<SQLSMALLINT>(ipd, rec, SQL_DESC_PRECISION);
        }
        else if (sqlTypes.IsExactNumericType(type))
        {
            *out_decimalDigits = BindingReadField<SQLSMALLINT>(ipd, rec, SQL_DESC_SCALE);
        }
        else
        {
            *out_decimalDigits = 0;
        }
    }
}

} // namespace ODBC
} // namespace Tolva
