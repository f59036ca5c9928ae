// SQLGetTypeInfo: the SQL types the engine supports, each described from its type metadata and fixed sizes.
#include "VAZAziruz/DSIExt/DSIExtTypeInfoMetadataSource.h"

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The listed types in order; 0 marks the date, time and timestamp codes of
// the application's ODBC version.
const tolva_int16 s_typeInfoListedTypes[] = {
    SQL_CHAR, SQL_BIGINT, SQL_BINARY, SQL_BIT, SQL_DECIMAL, SQL_DOUBLE, SQL_FLOAT, SQL_GUID, SQL_INTEGER,
    SQL_INTERVAL_DAY, SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
    SQL_INTERVAL_HOUR, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE,
    SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MONTH, SQL_INTERVAL_SECOND, SQL_INTERVAL_YEAR,
    SQL_INTERVAL_YEAR_TO_MONTH, SQL_LONGVARCHAR, SQL_LONGVARBINARY, SQL_NUMERIC, SQL_REAL, SQL_SMALLINT, SQL_TINYINT,
    0, SQL_VARBINARY, SQL_VARCHAR, SQL_WCHAR, SQL_WLONGVARCHAR, SQL_WVARCHAR};

const wchar_t* const s_typeInfoQuote = L"'";
const wchar_t* const s_typeInfoHexPrefix = L"0x";

// Runs after InitializeSqlType has copied the type metadata, so the size given here replaces the
// computed one. Searchability is not touched and keeps the value a fresh SqlTypeInfo has.
void SetTypeInfoText(SqlTypeInfo& io_info, tolva_int32 in_columnSize, const wchar_t* in_createParams)
{
    io_info.m_columnSize = in_columnSize;
    io_info.m_literalPrefix = tolva_wstring(s_typeInfoQuote);
    io_info.m_literalSuffix = tolva_wstring(s_typeInfoQuote);
    io_info.m_createParams = tolva_wstring(in_createParams);
    io_info.m_caseSensitive = true;
}

// Binary literals get a prefix but no suffix, so the suffix stays as ResetType left it.
// SQL_PRED_NONE tells the application that the type cannot be used in a WHERE clause.
void SetTypeInfoBinary(SqlTypeInfo& io_info, tolva_int32 in_columnSize, const wchar_t* in_createParams)
{
    io_info.m_columnSize = in_columnSize;
    io_info.m_searchable = SQL_PRED_NONE;
    io_info.m_literalPrefix = tolva_wstring(s_typeInfoHexPrefix);
    io_info.m_createParams = tolva_wstring(in_createParams);
}

SqlDataTypeUtilities& TypeInfoUtilities()
{
    SqlDataTypeUtilities* utilities = SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    TOLVA_ASSERT_AS(utilities, "s_instance");
    return *utilities;
}

} // namespace

// Expands the listed types into m_sqlTypes. The single 0 entry becomes three codes at that place,
// between TINYINT and VARBINARY: 91, 92, 93 for ODBC 3, or 9, 10, 11 for ODBC 2.
DSIExtTypeInfoMetadataSource::DSIExtTypeInfoMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                           bool in_isODBC3)
    : DSIMetadataSource(in_restrictions), m_sqlTypePosition(0), m_userDataTypePosition(0), m_started(false),
      m_repeatType(false)
{
    for (tolva_int16 type : s_typeInfoListedTypes)
    {
        if (0 != type)
        {
            m_sqlTypes.push_back(type);
            continue;
        }
        m_sqlTypes.push_back(in_isODBC3 ? SQL_TYPE_DATE : SQL_DATE);
        m_sqlTypes.push_back(in_isODBC3 ? SQL_TYPE_TIME : SQL_TIME);
        m_sqlTypes.push_back(in_isODBC3 ? SQL_TYPE_TIMESTAMP : SQL_TIMESTAMP);
    }
}

// Builds a description in three layers: a reset, so nothing of the previous row remains, then the
// values of the type's metadata, then the overrides of the switch. The order matters because the
// switch replaces sizes set before it.
void DSIExtTypeInfoMetadataSource::InitializeSqlType(tolva_int16 in_sqlType, SqlTypeInfo& out_typeInfo)
{
    ResetType(out_typeInfo);
    out_typeInfo.m_sqlType = in_sqlType;
    SqlTypeMetadataFactory* factory = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance();
    TOLVA_ASSERT_AS(factory, "s_instance");
    // The metadata object is released when this call ends, so whatever a row needs later must be
    // stored in out_typeInfo here.
    AutoPtr<SqlTypeMetadata> type(factory->CreateNewSqlTypeMetadata(in_sqlType));
    out_typeInfo.m_fixedPrecScale = type->IsFixedPrecScale();
    out_typeInfo.m_isUnsigned = type->IsUnsigned();
    out_typeInfo.m_localTypeName = type->GetLocalTypeName();
    out_typeInfo.m_typeName = type->GetTypeName();
    out_typeInfo.m_userDataType = static_cast<tolva_int16>(type->GetUserDataType());
    out_typeInfo.m_numPrecRadix = type->GetNumPrecRadix();
    out_typeInfo.m_bestMatch = true;
    // Approximate numbers report their precision as the size; other types derive it from their
    // length or interval precision. Text, binary and timestamp types have this result overwritten
    // below.
    out_typeInfo.m_columnSize =
        type->IsApproximateNumericType()
            ? type->GetPrecision()
            : static_cast<tolva_int32>(type->GetColumnSize(static_cast<tolva_uint32>(type->GetLengthOrIntervalPrecision())));
    // The getter serves both as length and as interval precision, so its value is stored as a
    // precision for interval types only.
    if (type->IsIntervalType())
    {
        out_typeInfo.m_intervalPrecision = static_cast<tolva_int16>(type->GetLengthOrIntervalPrecision());
    }
    switch (in_sqlType)
    {
        case SQL_CHAR:
        case SQL_WCHAR: SetTypeInfoText(out_typeInfo, 255, L"LENGTH"); break;
        case SQL_VARCHAR:
        case SQL_WVARCHAR: SetTypeInfoText(out_typeInfo, 510, L"max length"); break;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: SetTypeInfoText(out_typeInfo, 65500, L"LENGTH"); break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            out_typeInfo.m_createParams = tolva_wstring(L"precision,scale");
            out_typeInfo.m_searchable = SQL_PRED_BASIC;
            out_typeInfo.m_minimumScale = 0;
            // The scale may use up all the digits: a precision of 38 would give scales from 0 to
            // 38.
            out_typeInfo.m_maximumScale = type->GetPrecision();
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            // Replaces the size taken from the metadata; the date and time types below keep
            // theirs.
            out_typeInfo.m_columnSize = 29;
            out_typeInfo.m_literalPrefix = tolva_wstring(s_typeInfoQuote);
            out_typeInfo.m_literalSuffix = tolva_wstring(s_typeInfoQuote);
            break;
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
            out_typeInfo.m_literalPrefix = tolva_wstring(s_typeInfoQuote);
            out_typeInfo.m_literalSuffix = tolva_wstring(s_typeInfoQuote);
            break;
        case SQL_BINARY: SetTypeInfoBinary(out_typeInfo, 512, L"LENGTH"); break;
        case SQL_VARBINARY: SetTypeInfoBinary(out_typeInfo, 32767, L"max length"); break;
        case SQL_LONGVARBINARY: SetTypeInfoBinary(out_typeInfo, 2147483647, L"LENGTH"); break;
        default:
            // The ranges rely on ODBC's numbering: 4 to 8 are INTEGER, SMALLINT, FLOAT, REAL and
            // DOUBLE, 101 to 113 the intervals, and -7 to -5 BIT, TINYINT and BIGINT. A type newly
            // added to the list must fall in one of them or get its own case, or the walk throws
            // on reaching it.
            if (((SQL_INTEGER <= in_sqlType) && (in_sqlType <= SQL_DOUBLE)) ||
                ((SQL_INTERVAL_YEAR <= in_sqlType) && (in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND)) ||
                (SQL_GUID == in_sqlType) || ((SQL_BIT <= in_sqlType) && (in_sqlType <= SQL_BIGINT)))
            {
                out_typeInfo.m_searchable = SQL_PRED_BASIC;
                break;
            }
            SETHROW_INVALID_ARG("DSIExt/DSIExtTypeInfoMetadataSource");
    }
}

// A derived class that calls AddUserDataType must override this, since Move calls it for each user
// data type it reaches.
void DSIExtTypeInfoMetadataSource::InitializeUserDataType(tolva_uint16, SqlTypeInfo&)
{
    SETHROW_INVALID_OPR("DSIExt/DSIExtTypeInfoMetadataSource", "InitializeUserDataType");
}

// Puts both positions at the end, so a later Move returns false. m_started stays true, which keeps
// Move from rewinding, and a pending repeat is dropped because Move checks the position before the
// repeat flag.
void DSIExtTypeInfoMetadataSource::CloseCursor()
{
    if (m_started)
    {
        m_sqlTypePosition = m_sqlTypes.size();
        m_userDataTypePosition = m_userDataTypes.size();
    }
}

// Leaves the next row in m_currentType, taking SQL types first and user data types after them.
// Suppose PrepareType skips the first type and answers TYPE_LIST_AND_REPEAT for the second: this
// call returns true with the position at 1. The next call offers the second type again, and
// TYPE_LIST then moves the position to 2.
bool DSIExtTypeInfoMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    if (!m_started)
    {
        m_sqlTypePosition = 0;
        m_userDataTypePosition = 0;
        m_started = true;
    }
    if (m_sqlTypePosition < m_sqlTypes.size())
    {
        // On a repeat the description keeps the changes PrepareType made last time; building it
        // afresh would erase them, and PrepareType could not tell from it that the type was
        // already listed.
        if (!m_repeatType)
        {
            InitializeSqlType(m_sqlTypes[m_sqlTypePosition], m_currentType);
        }
        for (;;)
        {
            const tolva_int32 outcome = PrepareType(m_currentType);
            if (TYPE_SKIP != outcome)
            {
                // Any answer other than TYPE_SKIP and TYPE_LIST counts as a repeat and leaves the
                // position alone. An override must therefore answer one of those two at some point
                // for the walk to go on.
                if (TYPE_LIST == outcome)
                {
                    // The position now points past the row being returned; GetMetadata is
                    // unaffected because it reads m_currentType.
                    ++m_sqlTypePosition;
                    m_repeatType = false;
                }
                else
                {
                    m_repeatType = true;
                }
                return true;
            }
            m_repeatType = false;
            if (++m_sqlTypePosition >= m_sqlTypes.size())
            {
                break;
            }
            InitializeSqlType(m_sqlTypes[m_sqlTypePosition], m_currentType);
        }
    }
    // Also reached in the same call when the remaining SQL types were all skipped, so the first
    // user data type can follow without a false end.
    if (m_userDataTypePosition >= m_userDataTypes.size())
    {
        return false;
    }
    ResetType(m_currentType);
    // User data types do not pass through PrepareType. The position is advanced before the call,
    // so a type whose description throws is not tried again by the next Move.
    InitializeUserDataType(m_userDataTypes[m_userDataTypePosition++], m_currentType);
    return true;
}

// Reads only the description the last successful Move left, so a row must be current. Text columns
// pass on the offset and maximum size, which lets a caller fetch them in parts; the numeric
// columns ignore both.
bool DSIExtTypeInfoMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                               tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    SqlDataTypeUtilities& types = TypeInfoUtilities();
    const SqlTypeInfo& info = m_currentType;
    const tolva_int16 sqlType = info.m_sqlType;
    // Gates the unsigned and auto-unique columns, which are NULL for types that are not numbers.
    const bool isNumber =
        types.IsApproximateNumericType(sqlType) || types.IsExactNumericType(sqlType) || types.IsIntegerType(sqlType);
    switch (in_columnTag)
    {
        case DSI_DATA_TYPE_NAME_COLUMN_TAG: return DSIExtMetadataOutput::Text(info.m_typeName, io_data, in_offset, in_maxSize);
        case DSI_DATA_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(sqlType, io_data);
        case DSI_COLUMN_SIZE_COLUMN_TAG: return DSIExtMetadataOutput::Int32(info.m_columnSize, io_data);
        case DSI_LITERAL_PREFIX_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(info.m_literalPrefix, io_data, in_offset, in_maxSize);
        case DSI_LITERAL_SUFFIX_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(info.m_literalSuffix, io_data, in_offset, in_maxSize);
        case DSI_CREATE_PARAM_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(info.m_createParams, io_data, in_offset, in_maxSize);
        case DSI_NULLABLE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(info.m_nullable), io_data);
        case DSI_CASE_SENSITIVE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(types.IsAnyCharacterType(sqlType) && info.m_caseSensitive ? 1 : 0, io_data);
        case DSI_SEARCHABLE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(info.m_searchable), io_data);
        case DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
            return isNumber ? DSIExtMetadataOutput::Int16(info.m_isUnsigned ? 1 : 0, io_data)
                            : DSIExtMetadataOutput::Null(io_data);
        case DSI_FIXED_PREC_SCALE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(info.m_fixedPrecScale ? 1 : 0, io_data);
        case DSI_AUTO_UNIQUE_COLUMN_TAG:
            // -1 marks a type for which the attribute is not stated, reported as NULL rather than
            // as a number.
            return (isNumber && (-1 != info.m_autoUnique)) ? DSIExtMetadataOutput::Int16(info.m_autoUnique, io_data)
                                                            : DSIExtMetadataOutput::Null(io_data);
        case DSI_LOCAL_TYPE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(info.m_localTypeName, io_data, in_offset, in_maxSize);
        case DSI_MINIMUM_SCALE_COLUMN_TAG:
        case DSI_MAXIMUM_SCALE_COLUMN_TAG:
        {
            // Dates and approximate numbers are left out, so both scale columns are NULL for them
            // instead of a misleading 0.
            const bool hasScale = types.IsExactNumericType(sqlType) || types.IsIntegerType(sqlType) ||
                                  (SQL_BIT == sqlType) || (SQL_TIME == sqlType) || (SQL_TIMESTAMP == sqlType) ||
                                  (SQL_TYPE_TIME == sqlType) || (SQL_TYPE_TIMESTAMP == sqlType);
            if (!hasScale)
            {
                return DSIExtMetadataOutput::Null(io_data);
            }
            return DSIExtMetadataOutput::Int16(
                (DSI_MINIMUM_SCALE_COLUMN_TAG == in_columnTag) ? info.m_minimumScale : info.m_maximumScale, io_data);
        }
        case DSI_SQL_DATA_TYPE_COLUMN_TAG:
            // This column and the subcode below split a concise code as ODBC does:
            // SQL_TYPE_TIMESTAMP, 93, is SQL_DATETIME, 9, with subcode 3.
            return DSIExtMetadataOutput::Int16(types.GetVerboseTypeFromConciseType(sqlType), io_data);
        case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
        {
            // 0 means that the type is neither a datetime nor an interval with a subcode, hence
            // NULL.
            const tolva_int16 code = types.GetIntervalCodeFromConciseType(sqlType);
            return (0 == code) ? DSIExtMetadataOutput::Null(io_data) : DSIExtMetadataOutput::Int16(code, io_data);
        }
        case DSI_NUM_PREC_RADIX_COLUMN_TAG:
            // A radix of 0 stands for a type without one.
            return (0 == info.m_numPrecRadix) ? DSIExtMetadataOutput::Null(io_data)
                                              : DSIExtMetadataOutput::Int32(info.m_numPrecRadix, io_data);
        case DSI_INTERVAL_PRECISION_COLUMN_TAG:
            return types.IsIntervalType(sqlType) ? DSIExtMetadataOutput::Int16(info.m_intervalPrecision, io_data)
                                                 : DSIExtMetadataOutput::Null(io_data);
        case DSI_USER_DATA_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(info.m_userDataType, io_data);
        case DSI_BEST_MATCH_COLUMN_TAG:
            return DSIExtMetadataOutput::Number(static_cast<tolva_uint8>(info.m_bestMatch ? 1 : 0), io_data);
        case DSI_IS_LONG_COLUMN_TAG:
        case DSI_IS_FIXEDLENGTH_COLUMN_TAG:
        case DSI_GUID_COLUMN_TAG:
        case DSI_TYPELIB_COLUMN_TAG:
        case DSI_VERSION_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
