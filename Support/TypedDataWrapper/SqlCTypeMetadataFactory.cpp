// Makes SqlCTypeMetadata for an ODBC C type code with its defaults.
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <sqlext.h>

namespace Tolva {
namespace Support {

namespace {

// One row of the C type defaults; a capacity of -1 is not fixed.
struct CDefaults
{
    // The lookup key; the other columns are copied into the metadata when it matches.
    tolva_int16 m_cType;
    TDWType m_tdwType;
    tolva_signed_native m_capacity;
    // Goes to SetLengthOrIntervalPrecision, so in interval rows it is the leading precision.
    tolva_unsigned_native m_length;
    tolva_int16 m_precision;
    tolva_int16 m_scale;
    NumericPrecisionRadix m_radix;
    // TYPE_FLAG_ bits, combined where a type belongs to two groups, as the time types do; 0 means
    // no group.
    unsigned m_flags;
};

const NumericPrecisionRadix NA = NUMPREC_NOTAPPLICABLE;

// Interval rows differ only in their codes and in prec, which fills both precision and scale: 6
// where the interval ends in seconds, otherwise 0. The trailing comma belongs to the macro, so its
// uses carry none.
#define TOLVA_C_INTERVAL_ROW(name, prec) \
    {SQL_C_##name, TDW_C_##name, 28, 2, prec, prec, NA, TYPE_FLAG_INTERVAL},

// Each supported C type needs a row here, because a code without one makes
// SetupStandardTypeDefaults throw. Several codes may share a TDW type: SQL_C_TINYINT, which states
// no sign, is treated as SQL_C_STINYINT, and SQL_C_DATE as SQL_C_TYPE_DATE.
const CDefaults s_cRows[] = {
    {SQL_C_CHAR, TDW_C_CHAR, -1, 1, 1, 0, NA, TYPE_FLAG_CHAR},
    {SQL_C_WCHAR, TDW_C_WCHAR, -1, 0, 0, 0, NA, TYPE_FLAG_WCHAR},
    {SQL_C_BINARY, TDW_C_BINARY, -1, 1, 1, 0, NA, TYPE_FLAG_BINARY},
    {SQL_C_BIT, TDW_C_BIT, 1, 0, 0, 0, NA, 0},
    {SQL_C_NUMERIC, TDW_C_NUMERIC, 19, 38, 38, 0, NUMPREC_EXACT, TYPE_FLAG_EXACT},
    {SQL_C_STINYINT, TDW_C_STINYINT, 1, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_TINYINT, TDW_C_STINYINT, 1, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_UTINYINT, TDW_C_UTINYINT, 1, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_SSHORT, TDW_C_SSHORT, 2, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_SHORT, TDW_C_SSHORT, 2, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_USHORT, TDW_C_USHORT, 2, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_SLONG, TDW_C_SLONG, 4, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_LONG, TDW_C_SLONG, 4, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_ULONG, TDW_C_ULONG, 4, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_SBIGINT, TDW_C_SBIGINT, 8, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_UBIGINT, TDW_C_UBIGINT, 8, 0, 0, 0, NA, TYPE_FLAG_INTEGER},
    {SQL_C_FLOAT, TDW_C_FLOAT, 4, 24, 24, 0, NUMPREC_BITS, TYPE_FLAG_APPROX},
    {SQL_C_DOUBLE, TDW_C_DOUBLE, 8, 53, 53, 0, NUMPREC_BITS, TYPE_FLAG_APPROX},
    {SQL_C_DATE, TDW_C_TYPE_DATE, 6, 0, 0, 0, NA, TYPE_FLAG_DATETIME},
    {SQL_C_TYPE_DATE, TDW_C_TYPE_DATE, 6, 0, 0, 0, NA, TYPE_FLAG_DATETIME},
    {SQL_C_TIME, TDW_C_TYPE_TIME, 6, 0, 0, 0, NA, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
    {SQL_C_TYPE_TIME, TDW_C_TYPE_TIME, 6, 0, 0, 0, NA, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
    {SQL_C_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, 16, 0, 6, 6, NA, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
    {SQL_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, 16, 0, 6, 6, NA, TYPE_FLAG_DATETIME | TYPE_FLAG_TIME},
    {SQL_C_GUID, TDW_C_GUID, 16, 16, 16, 0, NA, 0},
    {SQL_C_DEFAULT, TDW_C_DEFAULT, -1, 0, 0, 0, NA, 0},
    TOLVA_C_INTERVAL_ROW(INTERVAL_YEAR, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_MONTH, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_DAY, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_HOUR, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_MINUTE, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_SECOND, 6)
    TOLVA_C_INTERVAL_ROW(INTERVAL_YEAR_TO_MONTH, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_DAY_TO_HOUR, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_DAY_TO_MINUTE, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_DAY_TO_SECOND, 6)
    TOLVA_C_INTERVAL_ROW(INTERVAL_HOUR_TO_MINUTE, 0)
    TOLVA_C_INTERVAL_ROW(INTERVAL_HOUR_TO_SECOND, 6)
    TOLVA_C_INTERVAL_ROW(INTERVAL_MINUTE_TO_SECOND, 6)
};

#undef TOLVA_C_INTERVAL_ROW

} // namespace

// Without utilities of its own, the factory uses the process-wide ones through Utils.
SqlCTypeMetadataFactory::SqlCTypeMetadataFactory() : SqlCTypeMetadataFactory(nullptr) {}

// The application's character encoding is read once here, so a later change to it does not reach
// this factory.
SqlCTypeMetadataFactory::SqlCTypeMetadataFactory(SqlCDataTypeUtilities* in_cTypeUtilities)
    : m_CCharEncoding(tolva_wstring::GetAppCharEncoding()), m_cTypeUtilities(in_cTypeUtilities)
{
}

// The fallback is looked up on each call, not stored.
SqlCDataTypeUtilities& SqlCTypeMetadataFactory::Utils() const
{
    return (nullptr != m_cTypeUtilities) ? *m_cTypeUtilities
                                         : *SingletonWrapperT<SqlCDataTypeUtilities>::GetInstance();
}

// Custom codes are handed over entirely. For the others the object is built first and then filled
// by ResetTypeDefaults; the AutoPtr frees it if the code turns out to have no row.
AutoPtr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewSqlCTypeMetadata(tolva_int16 in_cType)
{
    if (ShouldCallCreateNewCustomSqlCTypeMetadata(in_cType))
    {
        return CreateNewCustomSqlCTypeMetadata(in_cType);
    }
    // The precision flag is settled here once; resetting the defaults later does not change it.
    AutoPtr<SqlCTypeMetadata> metadata(new SqlCTypeMetadata(in_cType, Utils().RequiresPrecision(in_cType)));
    ResetTypeDefaults(metadata.Get());
    return metadata;
}

// Serves both new metadata and metadata being reused, which is why it overwrites old settings
// instead of assuming a fresh object. The C type itself stays.
void SqlCTypeMetadataFactory::ResetTypeDefaults(SqlCTypeMetadata* io_metadata)
{
    io_metadata->ClearTypeFlags();
    // A true result means the custom step has done all the work, and the standard table is then
    // skipped.
    if (!ResetCustomTypeDefaults(io_metadata))
    {
        SetupStandardTypeDefaults(*io_metadata);
    }
}

bool SqlCTypeMetadataFactory::ShouldCallCreateNewCustomSqlCTypeMetadata(tolva_int16 in_cType) const
{
    // Codes below the ODBC range for driver-defined C types are standard, so the utilities are not
    // asked about them.
    if (in_cType < SQL_DRIVER_C_TYPE_BASE)
    {
        return false;
    }
    return Utils().IsSupportedCustomType(in_cType);
}

bool SqlCTypeMetadataFactory::ResetCustomTypeDefaults(SqlCTypeMetadata*)
{
    return false;
}

// Throws in every case. It is reached only if the utilities claim support for a custom type, which
// the base SqlCDataTypeUtilities never does.
AutoPtr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata(tolva_int16)
{
    TDWValueSupport::ThrowInvalidOperation("SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata", __FILE__,
                                           __LINE__);
}

// Finds the row for the metadata's C type and copies each column over. SQL_C_INTERVAL_SECOND, for
// example, gets capacity 28, leading precision 2, and precision and scale 6.
void SqlCTypeMetadataFactory::SetupStandardTypeDefaults(SqlCTypeMetadata& io_metadata)
{
    const CDefaults* row = nullptr;
    for (const CDefaults& candidate : s_cRows)
    {
        if (candidate.m_cType == io_metadata.GetSqlCType())
        {
            row = &candidate;
            break;
        }
    }
    if (nullptr == row)
    {
        // Thrown before any default is written, but ResetTypeDefaults has already cleared the type
        // flags.
        TDWValueSupport::ThrowInvalidArgumentParam("io_typeMetadata", __FILE__, __LINE__);
    }
    io_metadata.SetTDWType(row->m_tdwType);
    if (row->m_capacity >= 0)
    {
        io_metadata.SetFixedCapacity(row->m_capacity);
    }
    else
    {
        // Needed for reused metadata, where an earlier fixed capacity would otherwise still hide
        // the octet length in GetCapacity.
        io_metadata.ClearFixedCapacity();
    }
    io_metadata.SetLengthOrIntervalPrecision(row->m_length);
    io_metadata.SetPrecision(row->m_precision);
    io_metadata.SetScale(row->m_scale);
    io_metadata.SetNumPrecRadix(row->m_radix);
    io_metadata.SetTypeFlags(row->m_flags);
    // Only SQL_C_CHAR uses the application's encoding; every other type, character data or not,
    // gets the driver manager's.
    io_metadata.SetEncoding((SQL_C_CHAR == row->m_cType) ? m_CCharEncoding
                                                         : tolva_wstring::GetDriverManagerEncoding());
}

} // namespace Support
} // namespace Tolva
