// Makes SqlTypeMetadata for an ODBC SQL type code with the per-type defaults that SQLGetTypeInfo and the.
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TypeNames.h"

#include <memory>
#include <sqlext.h>
#include <string>
#include <vector>

namespace Tolva {
namespace Support {

namespace {

// Builds and resets SQL type metadata from a static table of defaults, one row per ODBC type code.
// Creation, reset and sign change each ask a custom hook first and take the standard path when it
// declines. The standard path finds the row, writes codes and flags, then sizes, precision and
// sign, in an order the metadata's setters depend on. A reset runs the same setup, then puts back
// the length, precision or scale that the type is meant to keep. Strings are shared from static
// storage, and unknown codes throw before the metadata is changed.
enum SignRule
{
    SIGN_UNSIGNED,
    SIGN_SIGNED,
    // The caller's argument decides the sign; the integer rows use this, and SetStandardTypeSign
    // then picks the matching form.
    SIGN_ARGUMENT
};

// Can serve as a marker because no row has a real negative size or precision. The length has no
// such marker: it is unsigned and is written for every row.
const tolva_int64 KEEP = -1;

// One row of the SQL type defaults; KEEP leaves the metadata's value.
struct SqlDefaults
{
    tolva_int16 m_sqlType;
    TDWType m_tdwType;
    // The full name from the type name list; metadata gets the form without the prefix, looked up
    // beside the row.
    const tolva_wstring* m_typeName;
    const tolva_wstring* m_localTypeName;
    tolva_int64 m_columnSize;
    tolva_int64 m_displaySize;
    tolva_int64 m_octetLength;
    // For an interval, the digits of the fraction of a second: 6 where the type has seconds, else
    // 0.
    tolva_int16 m_precision;
    // For an interval, the precision of the leading field, which is 2 in each interval row.
    tolva_unsigned_native m_length;
    NumericPrecisionRadix m_radix;
    const tolva_wstring* m_prefix;
    const tolva_wstring* m_suffix;
    const tolva_wstring* m_createParams;
    SignRule m_sign;
    unsigned m_flags;
};

// The row of a type and the type name it reports, or null.
const SqlDefaults* FindDefaults(tolva_int16 in_sqlType, const tolva_wstring*& out_shownName)
{
    const NumericPrecisionRadix NA = NUMPREC_NOTAPPLICABLE;
    const NumericPrecisionRadix EX = NUMPREC_EXACT;
    const NumericPrecisionRadix BI = NUMPREC_BITS;
    // Rows hold addresses of strings that metadata will share, so these strings must live as long
    // as the metadata does.
    const tolva_wstring* Q = &SINGLE_QUOTE_WSTR;
    const tolva_wstring* E = &EMPTY_WSTR;
    const tolva_wstring* X = &BINARY_LITERAL_PREFIX_WSTR;
    // Integer rows name the signed variant; the sign step switches them.
    static const SqlDefaults s_rows[] = {
        {SQL_CHAR, TDW_SQL_CHAR, &TN_CHAR, &LTN_CHAR, KEEP, KEEP, KEEP, 1, 1, NA, Q, Q, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_CHAR},
        {SQL_VARCHAR, TDW_SQL_VARCHAR, &TN_VARCHAR, &LTN_VARCHAR, KEEP, KEEP, KEEP, 1, 1, NA, Q, Q, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_CHAR},
        {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, &TN_LONGVARCHAR, &LTN_LONGVARCHAR, KEEP, KEEP, KEEP, 1, 1, NA, Q, Q, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_LOB | TYPE_FLAG_CHAR},
        {SQL_WCHAR, TDW_SQL_WCHAR, &TN_WCHAR, &LTN_WCHAR, KEEP, KEEP, KEEP, 0, 0, NA, Q, Q, &CP_MAX_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_WCHAR},
        {SQL_WVARCHAR, TDW_SQL_WVARCHAR, &TN_WVARCHAR, &LTN_WVARCHAR, KEEP, KEEP, KEEP, 0, 0, NA, Q, Q, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_WCHAR},
        {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, &TN_WLONGVARCHAR, &LTN_WLONGVARCHAR, KEEP, KEEP, KEEP, 0, 0, NA, Q, Q, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_LOB | TYPE_FLAG_WCHAR},
        {SQL_BIT, TDW_SQL_BIT, &TN_BIT, &LTN_BIT, 1, 1, 1, 1, 1, NA, E, E, E, SIGN_UNSIGNED, 0},
        {SQL_BINARY, TDW_SQL_BINARY, &TN_BINARY, &LTN_BINARY, KEEP, KEEP, KEEP, 1, 1, NA, X, E, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_BINARY},
        {SQL_VARBINARY, TDW_SQL_VARBINARY, &TN_VARBINARY, &LTN_VARBINARY, KEEP, KEEP, KEEP, 1, 1, NA, X, E, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_BINARY},
        {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, &TN_LONGVARBINARY, &LTN_LONGVARBINARY, KEEP, KEEP, KEEP, 1, 1, NA, X, E, &CP_LENGTH, SIGN_UNSIGNED, TYPE_FLAG_LOB | TYPE_FLAG_BINARY},
        {SQL_NUMERIC, TDW_SQL_NUMERIC, &TN_NUMERIC, &LTN_NUMERIC, KEEP, KEEP, 40, 38, 38, EX, E, E, &CP_PREC_SCALE, SIGN_SIGNED, TYPE_FLAG_EXACT},
        {SQL_DECIMAL, TDW_SQL_DECIMAL, &TN_DECIMAL, &LTN_DECIMAL, KEEP, KEEP, 136, 38, 38, EX, E, E, &CP_PREC_SCALE, SIGN_SIGNED, TYPE_FLAG_EXACT},
        {SQL_TINYINT, TDW_SQL_STINYINT, &TN_TINYINT, &LTN_STINYINT, 3, KEEP, 1, 3, 3, EX, E, E, E, SIGN_ARGUMENT, TYPE_FLAG_INTEGER},
        {SQL_SMALLINT, TDW_SQL_SSMALLINT, &TN_SMALLINT, &LTN_SSMALLINT, 5, KEEP, 2, 5, 5, EX, E, E, E, SIGN_ARGUMENT, TYPE_FLAG_INTEGER},
        {SQL_INTEGER, TDW_SQL_SINTEGER, &TN_INTEGER, &LTN_SINTEGER, 10, KEEP, 4, 10, 10, EX, E, E, E, SIGN_ARGUMENT, TYPE_FLAG_INTEGER},
        {SQL_BIGINT, TDW_SQL_SBIGINT, &TN_BIGINT, &LTN_SBIGINT, KEEP, 20, 20, KEEP, 19, EX, E, E, E, SIGN_ARGUMENT, TYPE_FLAG_INTEGER},
        {SQL_REAL, TDW_SQL_REAL, &TN_REAL, &LTN_REAL, 7, 14, 4, 24, 14, BI, E, E, E, SIGN_SIGNED, TYPE_FLAG_APPROX},
        {SQL_FLOAT, TDW_SQL_FLOAT, &TN_FLOAT, &LTN_FLOAT, 15, 24, 8, 53, 24, BI, E, E, E, SIGN_SIGNED, TYPE_FLAG_APPROX},
        {SQL_DOUBLE, TDW_SQL_DOUBLE, &TN_DOUBLE, &LTN_DOUBLE, 15, 24, 8, 53, 24, BI, E, E, E, SIGN_SIGNED, TYPE_FLAG_APPROX},
        {SQL_DATE, TDW_SQL_TYPE_DATE, &TN_DATE, &LTN_DATE, 10, 10, 6, 0, 10, NA, Q, Q, E, SIGN_UNSIGNED, TYPE_FLAG_DATETIME},
        {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, &TN_TYPE_DATE, &LTN_TYPE_DATE, 10, 10, 6, 0, 10, NA, Q, Q, E, SIGN_UNSIGNED, TYPE_FLAG_DATETIME},
        {SQL_TIME, TDW_SQL_TYPE_TIME, &TN_TIME, &LTN_TIME, 8, 8, 6, 0, 8, NA, Q, Q, E, SIGN_UNSIGNED, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
        {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME, &TN_TYPE_TIME, &LTN_TYPE_TIME, 8, 8, 6, 0, 8, NA, Q, Q, E, SIGN_UNSIGNED, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
        {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, &TN_TIMESTAMP, &LTN_TIMESTAMP, 26, 26, 16, 6, 26, NA, Q, Q, E, SIGN_UNSIGNED, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
        {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, &TN_TYPE_TIMESTAMP, &LTN_TYPE_TIMESTAMP, 26, 26, 16, 6, 26, NA, Q, Q, E, SIGN_UNSIGNED, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
#define TOLVA_INTERVAL_ROW(code, name, prec) \
        {code, TDW_SQL_##name, &TN_##name, &LTN_##name, KEEP, KEEP, 34, prec, 2, NA, E, E, &CP_PRECISION, SIGN_UNSIGNED, TYPE_FLAG_INTERVAL},
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_YEAR, INTERVAL_YEAR, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_MONTH, INTERVAL_MONTH, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_DAY, INTERVAL_DAY, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_HOUR, INTERVAL_HOUR, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_MINUTE, INTERVAL_MINUTE, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_SECOND, INTERVAL_SECOND, 6)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_YEAR_TO_MONTH, INTERVAL_YEAR_TO_MONTH, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_DAY_TO_HOUR, INTERVAL_DAY_TO_HOUR, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_DAY_TO_MINUTE, INTERVAL_DAY_TO_MINUTE, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_DAY_TO_SECOND, INTERVAL_DAY_TO_SECOND, 6)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_HOUR_TO_MINUTE, INTERVAL_HOUR_TO_MINUTE, 0)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_HOUR_TO_SECOND, INTERVAL_HOUR_TO_SECOND, 6)
        TOLVA_INTERVAL_ROW(SQL_INTERVAL_MINUTE_TO_SECOND, INTERVAL_MINUTE_TO_SECOND, 6)
#undef TOLVA_INTERVAL_ROW
        {SQL_GUID, TDW_SQL_GUID, &TN_GUID, &LTN_GUID, 36, 36, 16, 16, 36, NA, E, E, E, SIGN_UNSIGNED, 0},
        {0, TDW_SQL_NOTYPE, E, E, KEEP, KEEP, KEEP, 1, 1, NA, E, E, E, SIGN_UNSIGNED, 0},
    };
    // The type names as metadata reports them, without the "SQL_" prefix; made once.
    static const std::vector<tolva_wstring> s_shownNames = [] {
        const tolva_wstring prefix("SQL_");
        std::vector<tolva_wstring> names;
        // Must add exactly one name per row, in row order, because the lookup uses the row's index
        // for this vector.
        for (const SqlDefaults& row : s_rows)
        {
            const tolva_wstring& name = *row.m_typeName;
            names.push_back(name.StartsWith(prefix) ? name.Substr(prefix.GetLength()) : name);
        }
        return names;
    }();
    // The older and newer ODBC date and time codes have rows of their own: SQL_DATE and
    // SQL_TYPE_DATE differ in names but lead to the same TDW type.
    for (const SqlDefaults& row : s_rows)
    {
        if (row.m_sqlType == in_sqlType)
        {
            // The vector is not changed after it is made, so the address stays valid for metadata
            // that shares the name.
            out_shownName = &s_shownNames[static_cast<size_t>(&row - s_rows)];
            return &row;
        }
    }
    // out_shownName is left untouched here, so callers must test the returned row first.
    return nullptr;
}

// Which of length, precision and scale survive when SetStandardTypeDefaults resets a metadata; the
// others take the values of the row.
enum RestoreRule
{
    RESTORE_ALL,
    RESTORE_SCALE,
    RESTORE_LENGTH,
    RESTORE_NOTHING,
    RESTORE_INVALID
};

// A type added to the table of defaults needs a case here as well, or resetting to it throws.
RestoreRule RestoreRuleFor(tolva_int16 in_sqlType)
{
    switch (in_sqlType)
    {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return RESTORE_ALL;
    // CHAR and VARCHAR fall back to the row's length and precision of 1, while the long and wide
    // text types above keep theirs.
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_GUID: return RESTORE_SCALE;
    // The precision returns to the row's value, such as 6 for a TIMESTAMP and 0 for a TIME, and
    // the scale to 0.
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: return RESTORE_LENGTH;
    // These go back to precision 38, length 38 and scale 0, whatever was set before.
    case SQL_NUMERIC:
    case SQL_DECIMAL: return RESTORE_NOTHING;
    default:
        if (SQL_INTERVAL_YEAR <= in_sqlType && in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND)
        {
            // The leading precision returns to 2 and the fraction digits to the row's 6 or 0.
            return RESTORE_SCALE;
        }
        // Code 0 ends here too: it has a row and can be created, but a metadata cannot be reset to
        // it.
        return RESTORE_INVALID;
    }
}

} // namespace

// The encodings are read once, at construction, and kept for the metadata this factory sets up.
SqlTypeMetadataFactory::SqlTypeMetadataFactory()
    : SqlTypeMetadataFactory(nullptr, tolva_wstring::GetDatabaseCharEncoding(),
                             tolva_wstring::GetDatabaseWCharEncoding())
{
}

SqlTypeMetadataFactory::SqlTypeMetadataFactory(EncodingType in_sqlCharEncoding, EncodingType in_sqlWCharEncoding)
    : SqlTypeMetadataFactory(nullptr, in_sqlCharEncoding, in_sqlWCharEncoding)
{
}

SqlTypeMetadataFactory::SqlTypeMetadataFactory(SqlDataTypeUtilities* in_sqlDataTypeUtils)
    : SqlTypeMetadataFactory(in_sqlDataTypeUtils, tolva_wstring::GetDatabaseCharEncoding(),
                             tolva_wstring::GetDatabaseWCharEncoding())
{
}

// The other constructors all end here. The utilities pointer is kept but not owned, and it may be
// null, in which case Utils falls back to the singleton.
SqlTypeMetadataFactory::SqlTypeMetadataFactory(SqlDataTypeUtilities* in_sqlDataTypeUtils,
                                               EncodingType in_sqlCharEncoding, EncodingType in_sqlWCharEncoding)
    : m_sqlDataTypeUtils(in_sqlDataTypeUtils),
      m_sqlCharEncoding(in_sqlCharEncoding),
      m_sqlWCharEncoding(in_sqlWCharEncoding)
{
}

SqlDataTypeUtilities& SqlTypeMetadataFactory::Utils() const
{
    return (nullptr != m_sqlDataTypeUtils) ? *m_sqlDataTypeUtils
                                           : *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
}

// The caller owns the result. What the custom hook returns is passed on as it is, without the
// standard setup.
SqlTypeMetadata* SqlTypeMetadataFactory::CreateNewSqlTypeMetadata(tolva_int16 in_sqlType, bool in_isUnsigned,
                                                                  TDWBufferOwnership in_bufferOwned)
{
    SqlTypeMetadata* custom = CreateNewCustomSqlTypeMetadata(in_sqlType, in_isUnsigned, in_bufferOwned);
    if (nullptr != custom)
    {
        return custom;
    }
    // Setup throws for an unknown type code; the unique_ptr then frees the half-made object.
    std::unique_ptr<SqlTypeMetadata> metadata(new SqlTypeMetadata(this));
    SetupStandardMetadata(*metadata, in_sqlType, in_isUnsigned, in_bufferOwned);
    return metadata.release();
}

void SqlTypeMetadataFactory::SetTypeDefaults(tolva_int16 in_sqlType, SqlTypeMetadata& io_metadata)
{
    // True from the hook means that it has done the whole reset; nothing standard is applied on
    // top.
    if (!SetCustomTypeDefaults(in_sqlType, io_metadata))
    {
        SetStandardTypeDefaults(in_sqlType, io_metadata);
    }
}

void SqlTypeMetadataFactory::SetTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
{
    // An unchanged sign stops here, before the hook, so asking for the present sign does not
    // refresh sizes or names.
    if (io_metadata.IsUnsigned() == in_isUnsigned)
    {
        return;
    }
    if (!SetCustomTypeSign(io_metadata, in_isUnsigned))
    {
        SetStandardTypeSign(io_metadata, in_isUnsigned);
    }
}

SqlTypeMetadata* SqlTypeMetadataFactory::CreateNewCustomSqlTypeMetadata(tolva_int16, bool, TDWBufferOwnership)
{
    // Null sends CreateNewSqlTypeMetadata on to the standard setup.
    return nullptr;
}

bool SqlTypeMetadataFactory::SetCustomTypeDefaults(tolva_int16, SqlTypeMetadata&)
{
    return false;
}

bool SqlTypeMetadataFactory::SetCustomTypeSign(SqlTypeMetadata&, bool)
{
    // False lets SetTypeSign go on to SetStandardTypeSign.
    return false;
}

bool SqlTypeMetadataFactory::GetStandardSignednessDefaults(tolva_int16 in_sqlType)
{
    // Resetting to SQL_TINYINT therefore gives TDW_SQL_UTINYINT with display size 3, while the
    // other integer types come out signed.
    return SQL_TINYINT == in_sqlType;
}

void SqlTypeMetadataFactory::SetupStandardMetadata(SqlTypeMetadata& io_metadata, tolva_int16 in_sqlType,
                                                   bool in_isUnsigned, TDWBufferOwnership in_bufferOwned)
{
    const tolva_wstring* shownName = nullptr;
    const SqlDefaults* row = FindDefaults(in_sqlType, shownName);
    // Tested before the first write, so an unknown code leaves the metadata as it was.
    if (nullptr == row)
    {
        std::vector<tolva_wstring> params;
        params.push_back(Utils().GetStringForSqlType(in_sqlType));
        params.push_back(tolva_wstring(std::to_string(in_sqlType)));
        TOLVA_THROW(SupportException(TL_ERR_INVALID_SQL_TYPE, params));
    }

    // SQL type and user data type come first because later steps read them: SetStandardTypeSign
    // finds its form by the SQL type, and SetPrecision uses both to recognise a full-width
    // DECIMAL.
    io_metadata.SetSqlType(in_sqlType);
    io_metadata.SetUserDataType(0);
    io_metadata.ClearTypeFlags();
    // Starts as unsigned so that the sign step at the end does nothing for unsigned rows and a
    // full sign change for signed ones. It is written directly because the setter would go through
    // the parent factory.
    io_metadata.m_isUnsigned = true;
    io_metadata.SetIntervalCode(Utils().GetIntervalCodeFromConciseType(in_sqlType));
    io_metadata.SetVerboseType(Utils().GetVerboseTypeFromConciseType(in_sqlType));

    // Must precede SetPrecision and SetLengthOrIntervalPrecision, which choose their checks by the
    // type flags.
    io_metadata.SetTypeFlags(row->m_flags);
    io_metadata.SetIsFixedPrecScale(false);
    io_metadata.SetScale(0);
    // The defaults are shared, not copied: each metadata would otherwise copy five strings.
    io_metadata.m_typeName.Share(*shownName);
    io_metadata.m_literalPrefix.Share(*row->m_prefix);
    io_metadata.m_literalSuffix.Share(*row->m_suffix);
    io_metadata.m_createParams.Share(*row->m_createParams);
    io_metadata.SetNumPrecRadix(row->m_radix);
    // Must precede SetPrecision, which recognises times and timestamps by the TDW type.
    io_metadata.SetTDWType(row->m_tdwType);
    io_metadata.m_localTypeName.Share(*row->m_localTypeName);
    if (SIGN_ARGUMENT == row->m_sign)
    {
        // Replaces the signed TDW type and local name just set if the unsigned form is wanted. An
        // unsigned INTEGER gets TDW_SQL_UINTEGER and display size 10 here, then column size and
        // precision 10 from its row. This call does not pass through the custom sign hook.
        SetStandardTypeSign(io_metadata, in_isUnsigned);
    }
    // With KEEP, a new object stays at 0 and a reset one keeps the size of its former type; a
    // BIGINT has already got its column size from the sign step.
    if (KEEP != row->m_columnSize)
    {
        io_metadata.SetColumnSize(static_cast<tolva_uint32>(row->m_columnSize));
    }
    if (KEEP != row->m_displaySize)
    {
        io_metadata.SetDisplaySize(static_cast<tolva_uint32>(row->m_displaySize));
    }
    if (KEEP != row->m_octetLength)
    {
        io_metadata.SetOctetLength(static_cast<tolva_signed_native>(row->m_octetLength));
    }
    if (KEEP != row->m_precision)
    {
        // For an exact number this computes the octet length again and agrees with the row: 38 + 2
        // = 40 for NUMERIC, and the fixed 136 for DECIMAL.
        io_metadata.SetPrecision(row->m_precision);
    }
    io_metadata.SetLengthOrIntervalPrecision(row->m_length);
    if (SIGN_ARGUMENT != row->m_sign)
    {
        // With a parent factory this goes through SetTypeSign and so reaches the custom hook, but
        // only for signed rows, since the flag was preset to unsigned.
        io_metadata.SetIsUnsigned(SIGN_UNSIGNED == row->m_sign);
    }

    const bool isWide = 0 != (row->m_flags & TYPE_FLAG_WCHAR);
    // Rows without the wide flag, numbers and dates included, get the char encoding.
    io_metadata.SetEncoding(isWide ? m_sqlWCharEncoding : m_sqlCharEncoding);
    io_metadata.SetIsWideType(isWide);
    // The caller's choice counts only for text and binary types; the others are set to
    // TDW_BUFFER_OWNED.
    io_metadata.SetBufferOwnership(io_metadata.IsCharacterOrBinaryType() ? in_bufferOwned : TDW_BUFFER_OWNED);

    io_metadata.OnSqlTypeSet();
}

void SqlTypeMetadataFactory::SetStandardTypeDefaults(tolva_int16 in_sqlType, SqlTypeMetadata& io_metadata)
{
    const RestoreRule rule = RestoreRuleFor(in_sqlType);
    // Tested before anything is saved or written, so a refused type leaves the metadata unchanged.
    if (RESTORE_INVALID == rule)
    {
        std::vector<tolva_wstring> params;
        params.push_back(Utils().GetStringForSqlType(in_sqlType));
        params.push_back(tolva_wstring(std::to_string(in_sqlType)));
        TOLVA_THROW(SupportException(TL_ERR_INVALID_SQL_TYPE, params));
    }
    // Saved now because the setup below overwrites all three.
    const tolva_unsigned_native length = io_metadata.GetLengthOrIntervalPrecision();
    const tolva_int16 precision = io_metadata.GetPrecision();
    const tolva_int16 scale = io_metadata.GetScale();

    // The sign comes from the type's default, not from the metadata, so a reset of an unsigned
    // INTEGER makes it signed. The buffer ownership is passed through from the metadata.
    SetupStandardMetadata(io_metadata, in_sqlType, GetStandardSignednessDefaults(in_sqlType),
                          io_metadata.GetBufferOwnership());

    switch (rule)
    {
    case RESTORE_ALL:
        io_metadata.SetLengthOrIntervalPrecision(length);
        io_metadata.SetPrecision(precision);
        io_metadata.SetScale(scale);
        break;
    // Setup has just set the scale to 0; length and precision stay at the defaults.
    case RESTORE_SCALE: io_metadata.SetScale(scale); break;
    case RESTORE_LENGTH: io_metadata.SetLengthOrIntervalPrecision(length); break;
    default: break;
    }
}

void SqlTypeMetadataFactory::SetStandardTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
{
    // The two forms of each integer type; the size is the display size,
    // but the column size and the precision of a BIGINT.
    struct SignForms
    {
        tolva_int16 m_sqlType;
        TDWType m_tdwType[2];
        // Index 0 is the signed form and 1 the unsigned one. As display sizes these include the
        // minus sign: "-2147483648" has 11 characters and "4294967295" has 10. For BIGINT they
        // count digits only: 19 in 9223372036854775807 and 20 in 18446744073709551615.
        tolva_uint32 m_size[2];
        const tolva_wstring* m_localTypeName[2];
    };
    static const SignForms s_forms[] = {
        {SQL_INTEGER, {TDW_SQL_SINTEGER, TDW_SQL_UINTEGER}, {11, 10}, {&LTN_SINTEGER, &LTN_UINTEGER}},
        {SQL_SMALLINT, {TDW_SQL_SSMALLINT, TDW_SQL_USMALLINT}, {6, 5}, {&LTN_SSMALLINT, &LTN_USMALLINT}},
        {SQL_TINYINT, {TDW_SQL_STINYINT, TDW_SQL_UTINYINT}, {4, 3}, {&LTN_STINYINT, &LTN_UTINYINT}},
        {SQL_BIGINT, {TDW_SQL_SBIGINT, TDW_SQL_UBIGINT}, {19, 20}, {&LTN_SBIGINT, &LTN_UBIGINT}},
    };
    // Written directly: SetIsUnsigned would call SetTypeSign and come back here without end, as
    // the flag would still differ.
    io_metadata.m_isUnsigned = in_isUnsigned;
    const int form = in_isUnsigned ? 1 : 0;
    // A type that is not one of the four integers matches no row, so only its flag changes.
    for (const SignForms& row : s_forms)
    {
        if (row.m_sqlType != io_metadata.GetSqlType())
        {
            continue;
        }
        io_metadata.SetTDWType(row.m_tdwType[form]);
        if (SQL_BIGINT == row.m_sqlType)
        {
            io_metadata.SetColumnSize(row.m_size[form]);
            // Set without SetPrecision, so the octet length is not touched by a sign change.
            io_metadata.m_precision = static_cast<tolva_int16>(row.m_size[form]);
        }
        else
        {
            io_metadata.SetDisplaySize(row.m_size[form]);
        }
        // This also replaces a local type name that a caller had set with SetLocalTypeName.
        io_metadata.m_localTypeName.Share(*row.m_localTypeName[form]);
        return;
    }
}

} // namespace Support
} // namespace Tolva
