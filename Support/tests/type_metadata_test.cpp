// The SQL and C type defaults over every ODBC code, and the metadata rules.
#include "Support/Exceptions/BadPrecisionException.h"
#include "Support/Exceptions/BadScaleException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/tests/helpers.h"
#include "Support/tests/type_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::ShapeOf;
using SupportTest::U8;

namespace {

// GoogleTest builds a new fixture object for each test, so both factories start fresh every time
// and a setting made on m_factory in one test cannot reach the next. The type utilities, in
// contrast, are process-wide and outlive the fixture.
class TypeDefaults : public ::testing::Test
{
protected:
    // Runs before each test body but after the members are constructed, so the factories already
    // exist when the utilities are first installed. Repeated calls find the singletons set and
    // leave them alone.
    void SetUp() override { SupportTest::InstallTypeUtilities(); }
    SqlTypeMetadataFactory m_factory;
    SqlCTypeMetadataFactory m_cFactory;
};

// Expected results for one ODBC SQL code. The rows and the IV macro fill it by position, so a
// field that is added or moved here must be added or moved in both.
struct SqlRow
{
    // Unique in the table, while m_tdw is not: SQL_DATE and SQL_TYPE_DATE are separate rows that
    // share TDW_SQL_TYPE_DATE.
    tolva_int16 m_code;
    TDWType m_tdw;
    // The name follows the resolved type and not the code that was asked for, so the SQL_DATE row
    // expects SQL_TYPE_DATE.
    const char* m_name;
    TDWType m_defaultC;
    const char* m_typeName;
    // Differs from m_typeName just in the four integer rows, where it also carries the sign:
    // INTEGER against SINTEGER, TINYINT against UTINYINT.
    const char* m_localName;
    // The answer when CHARS is the requested size. Character and binary types hand the request
    // back; the other rows have a size of their own, such as 10 for SQL_INTEGER.
    tolva_uint32 m_columnSize;
    // Characters needed to print a value of m_columnSize. Binary takes two hex digits a byte, so
    // 20 bytes give 40; SQL_NUMERIC adds a sign and a point to its 38 digits, also giving 40.
    tolva_uint32 m_displaySize;
    // Zero for the character and binary rows, whose length is not fixed by the type.
    tolva_signed_native m_octets;
    // Its unit depends on the type: decimal digits for exact numbers, bits for floating point (24
    // and 53), and fractional second digits for timestamps and for intervals that end in seconds.
    tolva_int16 m_precision;
    NumericPrecisionRadix m_radix;
    const char* m_prefix;
    const char* m_suffix;
    const char* m_createParams;
};

const NumericPrecisionRadix NA = NUMPREC_NOTAPPLICABLE;
const NumericPrecisionRadix EX = NUMPREC_EXACT;
const NumericPrecisionRadix BI = NUMPREC_BITS;
// The size requested from each record. It has to be nonzero so that a type which echoes the
// request can be told from one that answers 0.
const tolva_uint32 CHARS = 20;

// Builds an interval row from one token, pasted into the SQL and C type constants and quoted for
// the names. The column size is the leading field plus the rest: DAY_TO_SECOND has 2 day digits, 9
// characters for the blank and hh:mm:ss, and 7 for the point and six digits, which is 18. The
// display size adds one for the sign, giving 19.
#define IV(code, name, col, disp, prec) \
    {code, TDW_SQL_##name, "SQL_" #name, TDW_C_##name, #name, #name, col, disp, 34, prec, NA, "", "", "precision"}

// Character and binary sizes are asked for with CHARS.
const SqlRow s_sqlRows[] = {
    {SQL_CHAR, TDW_SQL_CHAR, "SQL_CHAR", TDW_C_CHAR, "CHAR", "CHAR", CHARS, CHARS, 0, 1, NA, "'", "'", "length"},
    {SQL_VARCHAR, TDW_SQL_VARCHAR, "SQL_VARCHAR", TDW_C_CHAR, "VARCHAR", "VARCHAR", CHARS, CHARS, 0, 1, NA, "'", "'", "length"},
    {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, "SQL_LONGVARCHAR", TDW_C_CHAR, "LONGVARCHAR", "LONGVARCHAR", CHARS, CHARS, 0, 1, NA, "'", "'", "length"},
    {SQL_WCHAR, TDW_SQL_WCHAR, "SQL_WCHAR", TDW_C_WCHAR, "WCHAR", "WCHAR", CHARS, CHARS, 0, 0, NA, "'", "'", "max length"},
    {SQL_WVARCHAR, TDW_SQL_WVARCHAR, "SQL_WVARCHAR", TDW_C_WCHAR, "WVARCHAR", "WVARCHAR", CHARS, CHARS, 0, 0, NA, "'", "'", "length"},
    {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, "SQL_WLONGVARCHAR", TDW_C_WCHAR, "WLONGVARCHAR", "WLONGVARCHAR", CHARS, CHARS, 0, 0, NA, "'", "'", "length"},
    {SQL_BIT, TDW_SQL_BIT, "SQL_BIT", TDW_C_BIT, "BIT", "BIT", 1, 1, 1, 1, NA, "", "", ""},
    {SQL_BINARY, TDW_SQL_BINARY, "SQL_BINARY", TDW_C_BINARY, "BINARY", "BINARY", CHARS, 2 * CHARS, 0, 1, NA, "0x", "", "length"},
    {SQL_VARBINARY, TDW_SQL_VARBINARY, "SQL_VARBINARY", TDW_C_BINARY, "VARBINARY", "VARBINARY", CHARS, 2 * CHARS, 0, 1, NA, "0x", "", "length"},
    {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, "SQL_LONGVARBINARY", TDW_C_BINARY, "LONGVARBINARY", "LONGVARBINARY", CHARS, 2 * CHARS, 0, 1, NA, "0x", "", "length"},
    {SQL_NUMERIC, TDW_SQL_NUMERIC, "SQL_NUMERIC", TDW_C_CHAR, "NUMERIC", "NUMERIC", 38, 40, 40, 38, EX, "", "", "precision,scale"},
    {SQL_DECIMAL, TDW_SQL_DECIMAL, "SQL_DECIMAL", TDW_C_CHAR, "DECIMAL", "DECIMAL", 38, 136, 136, 38, EX, "", "", "precision,scale"},
    {SQL_TINYINT, TDW_SQL_UTINYINT, "SQL_TINYINT", TDW_C_UTINYINT, "TINYINT", "UTINYINT", 3, 3, 1, 3, EX, "", "", ""},
    {SQL_SMALLINT, TDW_SQL_SSMALLINT, "SQL_SMALLINT", TDW_C_SSHORT, "SMALLINT", "SSMALLINT", 5, 6, 2, 5, EX, "", "", ""},
    {SQL_INTEGER, TDW_SQL_SINTEGER, "SQL_INTEGER", TDW_C_SLONG, "INTEGER", "SINTEGER", 10, 11, 4, 10, EX, "", "", ""},
    {SQL_BIGINT, TDW_SQL_SBIGINT, "SQL_BIGINT", TDW_C_SBIGINT, "BIGINT", "SBIGINT", 19, 20, 20, 19, EX, "", "", ""},
    {SQL_REAL, TDW_SQL_REAL, "SQL_REAL", TDW_C_FLOAT, "REAL", "REAL", 7, 14, 4, 24, BI, "", "", ""},
    {SQL_FLOAT, TDW_SQL_FLOAT, "SQL_FLOAT", TDW_C_DOUBLE, "FLOAT", "FLOAT", 15, 24, 8, 53, BI, "", "", ""},
    {SQL_DOUBLE, TDW_SQL_DOUBLE, "SQL_DOUBLE", TDW_C_DOUBLE, "DOUBLE", "DOUBLE", 15, 24, 8, 53, BI, "", "", ""},
    {SQL_DATE, TDW_SQL_TYPE_DATE, "SQL_TYPE_DATE", TDW_C_TYPE_DATE, "DATE", "DATE", 10, 10, 6, 0, NA, "'", "'", ""},
    {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, "SQL_TYPE_DATE", TDW_C_TYPE_DATE, "TYPE_DATE", "TYPE_DATE", 10, 10, 6, 0, NA, "'", "'", ""},
    {SQL_TIME, TDW_SQL_TYPE_TIME, "SQL_TYPE_TIME", TDW_C_TYPE_TIME, "TIME", "TIME", 8, 8, 6, 0, NA, "'", "'", ""},
    {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME, "SQL_TYPE_TIME", TDW_C_TYPE_TIME, "TYPE_TIME", "TYPE_TIME", 8, 8, 6, 0, NA, "'", "'", ""},
    {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP", TDW_C_TYPE_TIMESTAMP, "TIMESTAMP", "TIMESTAMP", 26, 26, 16, 6, NA, "'", "'", ""},
    {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP", TDW_C_TYPE_TIMESTAMP, "TYPE_TIMESTAMP", "TYPE_TIMESTAMP", 26, 26, 16, 6, NA, "'", "'", ""},
    IV(SQL_INTERVAL_YEAR, INTERVAL_YEAR, 2, 3, 0),
    IV(SQL_INTERVAL_MONTH, INTERVAL_MONTH, 2, 3, 0),
    IV(SQL_INTERVAL_DAY, INTERVAL_DAY, 2, 3, 0),
    IV(SQL_INTERVAL_HOUR, INTERVAL_HOUR, 2, 3, 0),
    IV(SQL_INTERVAL_MINUTE, INTERVAL_MINUTE, 2, 3, 0),
    IV(SQL_INTERVAL_SECOND, INTERVAL_SECOND, 9, 10, 6),
    IV(SQL_INTERVAL_YEAR_TO_MONTH, INTERVAL_YEAR_TO_MONTH, 5, 6, 0),
    IV(SQL_INTERVAL_DAY_TO_HOUR, INTERVAL_DAY_TO_HOUR, 5, 6, 0),
    IV(SQL_INTERVAL_DAY_TO_MINUTE, INTERVAL_DAY_TO_MINUTE, 8, 9, 0),
    IV(SQL_INTERVAL_DAY_TO_SECOND, INTERVAL_DAY_TO_SECOND, 18, 19, 6),
    IV(SQL_INTERVAL_HOUR_TO_MINUTE, INTERVAL_HOUR_TO_MINUTE, 5, 6, 0),
    IV(SQL_INTERVAL_HOUR_TO_SECOND, INTERVAL_HOUR_TO_SECOND, 15, 16, 6),
    IV(SQL_INTERVAL_MINUTE_TO_SECOND, INTERVAL_MINUTE_TO_SECOND, 12, 13, 6),
    {SQL_GUID, TDW_SQL_GUID, "SQL_GUID", TDW_C_GUID, "GUID", "GUID", 36, 36, 16, 16, NA, "", "", ""},
};
#undef IV

// Expected results for one ODBC C code, filled by position like SqlRow, so the field order must
// match both the rows and the CI macro.
struct CRow
{
    tolva_int16 m_code;
    TDWType m_tdw;        // what the C metadata factory gives
    // Kept apart from m_tdw because the two sources disagree on one code: for SQL_C_TINYINT the
    // factory gives the signed type and the map the unsigned one.
    TDWType m_mapped;     // what the support map gives
    // Taken from the record the factory makes, so an alias shows the name of its resolved type:
    // SQL_C_LONG expects SQL_C_SLONG.
    const char* m_name;
    tolva_signed_native m_capacity; // -1: not fixed
    // Holds the digits for SQL_C_NUMERIC (38), the bits for floating point, and the leading field
    // precision of 2 for intervals.
    tolva_unsigned_native m_length;
    tolva_int16 m_precision;
    // Repeats the precision for timestamps and intervals, so both read 6 where there are
    // fractional seconds, but stays 0 for SQL_C_NUMERIC, which has a precision of 38.
    tolva_int16 m_scale;
    NumericPrecisionRadix m_radix;
    // Not the same as having a nonzero precision: SQL_C_BIT and SQL_C_TYPE_TIME expect true with a
    // precision of 0, and SQL_C_CHAR expects false with a precision of 1.
    bool m_requiresPrecision;
};

// The prec argument is used twice, as precision and as scale. Capacity 28 and leading precision 2
// are common to all thirteen intervals.
#define CI(name, prec) \
    {SQL_C_##name, TDW_C_##name, TDW_C_##name, "SQL_C_" #name, 28, 2, prec, prec, NA, true}

// Older and newer codes for the same type, such as SQL_C_DATE and SQL_C_TYPE_DATE, each need a
// row, because the sweep in EveryCCode expects a refusal for any code in its range that is not
// listed here.
const CRow s_cRows[] = {
    {SQL_C_CHAR, TDW_C_CHAR, TDW_C_CHAR, "SQL_C_CHAR", -1, 1, 1, 0, NA, false},
    {SQL_C_WCHAR, TDW_C_WCHAR, TDW_C_WCHAR, "SQL_C_WCHAR", -1, 0, 0, 0, NA, false},
    {SQL_C_BINARY, TDW_C_BINARY, TDW_C_BINARY, "SQL_C_BINARY", -1, 1, 1, 0, NA, false},
    {SQL_C_BIT, TDW_C_BIT, TDW_C_BIT, "SQL_C_BIT", 1, 0, 0, 0, NA, true},
    {SQL_C_NUMERIC, TDW_C_NUMERIC, TDW_C_NUMERIC, "SQL_C_NUMERIC", 19, 38, 38, 0, EX, true},
    {SQL_C_STINYINT, TDW_C_STINYINT, TDW_C_STINYINT, "SQL_C_STINYINT", 1, 0, 0, 0, NA, false},
    {SQL_C_TINYINT, TDW_C_STINYINT, TDW_C_UTINYINT, "SQL_C_STINYINT", 1, 0, 0, 0, NA, false},
    {SQL_C_UTINYINT, TDW_C_UTINYINT, TDW_C_UTINYINT, "SQL_C_UTINYINT", 1, 0, 0, 0, NA, false},
    {SQL_C_SSHORT, TDW_C_SSHORT, TDW_C_SSHORT, "SQL_C_SSHORT", 2, 0, 0, 0, NA, false},
    {SQL_C_SHORT, TDW_C_SSHORT, TDW_C_SSHORT, "SQL_C_SSHORT", 2, 0, 0, 0, NA, false},
    {SQL_C_USHORT, TDW_C_USHORT, TDW_C_USHORT, "SQL_C_USHORT", 2, 0, 0, 0, NA, false},
    {SQL_C_SLONG, TDW_C_SLONG, TDW_C_SLONG, "SQL_C_SLONG", 4, 0, 0, 0, NA, false},
    {SQL_C_LONG, TDW_C_SLONG, TDW_C_SLONG, "SQL_C_SLONG", 4, 0, 0, 0, NA, false},
    {SQL_C_ULONG, TDW_C_ULONG, TDW_C_ULONG, "SQL_C_ULONG", 4, 0, 0, 0, NA, false},
    {SQL_C_SBIGINT, TDW_C_SBIGINT, TDW_C_SBIGINT, "SQL_C_SBIGINT", 8, 0, 0, 0, NA, false},
    {SQL_C_UBIGINT, TDW_C_UBIGINT, TDW_C_UBIGINT, "SQL_C_UBIGINT", 8, 0, 0, 0, NA, false},
    {SQL_C_FLOAT, TDW_C_FLOAT, TDW_C_FLOAT, "SQL_C_FLOAT", 4, 24, 24, 0, BI, true},
    {SQL_C_DOUBLE, TDW_C_DOUBLE, TDW_C_DOUBLE, "SQL_C_DOUBLE", 8, 53, 53, 0, BI, true},
    {SQL_C_DATE, TDW_C_TYPE_DATE, TDW_C_TYPE_DATE, "SQL_C_TYPE_DATE", 6, 0, 0, 0, NA, false},
    {SQL_C_TYPE_DATE, TDW_C_TYPE_DATE, TDW_C_TYPE_DATE, "SQL_C_TYPE_DATE", 6, 0, 0, 0, NA, false},
    {SQL_C_TIME, TDW_C_TYPE_TIME, TDW_C_TYPE_TIME, "SQL_C_TYPE_TIME", 6, 0, 0, 0, NA, true},
    {SQL_C_TYPE_TIME, TDW_C_TYPE_TIME, TDW_C_TYPE_TIME, "SQL_C_TYPE_TIME", 6, 0, 0, 0, NA, true},
    {SQL_C_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP", 16, 0, 6, 6, NA, true},
    {SQL_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP", 16, 0, 6, 6, NA, true},
    {SQL_C_GUID, TDW_C_GUID, TDW_C_GUID, "SQL_C_GUID", 16, 16, 16, 0, NA, true},
    {SQL_C_DEFAULT, TDW_C_DEFAULT, TDW_C_DEFAULT, "SQL_C_DEFAULT", -1, 0, 0, 0, NA, false},
    CI(INTERVAL_YEAR, 0), CI(INTERVAL_MONTH, 0), CI(INTERVAL_DAY, 0), CI(INTERVAL_HOUR, 0), CI(INTERVAL_MINUTE, 0),
    CI(INTERVAL_SECOND, 6), CI(INTERVAL_YEAR_TO_MONTH, 0), CI(INTERVAL_DAY_TO_HOUR, 0),
    CI(INTERVAL_DAY_TO_MINUTE, 0), CI(INTERVAL_DAY_TO_SECOND, 6), CI(INTERVAL_HOUR_TO_MINUTE, 0),
    CI(INTERVAL_HOUR_TO_SECOND, 6), CI(INTERVAL_MINUTE_TO_SECOND, 6),
};
#undef CI

} // namespace

// Works in two passes. The first checks each row against a new record and against the conversion
// map; the second walks the whole code range and expects a refusal for whatever the first pass did
// not list. A newly supported code therefore fails here until it gets a row.
TEST_F(TypeDefaults, EverySqlCode)
{
    const TypeConversionInfo& info = TypeConversionInfo::GetInstance();
    std::set<tolva_int16> listed;
    for (const SqlRow& row : s_sqlRows)
    {
        // The code is part of the trace because the name alone is ambiguous: the rows for SQL_DATE
        // and SQL_TYPE_DATE both carry SQL_TYPE_DATE.
        SCOPED_TRACE(row.m_name + std::string(" code ") + std::to_string(row.m_code));
        listed.insert(row.m_code);
        // The second argument asks for the unsigned form. It is true for SQL_TINYINT alone, to
        // match that row's TDW_SQL_UTINYINT; the other integer rows expect signed types. The
        // factory returns a raw pointer that the caller owns.
        std::unique_ptr<SqlTypeMetadata> m(m_factory.CreateNewSqlTypeMetadata(row.m_code, SQL_TINYINT == row.m_code));
        EXPECT_EQ(row.m_tdw, m->GetTDWType());
        // The map takes no sign, so for SQL_TINYINT it has to choose the unsigned type by itself.
        EXPECT_EQ(row.m_tdw, info.GetTDWTypeForSqlType(row.m_code));
        EXPECT_TRUE(info.IsSupportedSQLType(row.m_code));
        EXPECT_EQ(row.m_name, U8(info.GetNameStringForTypeMetadata(m.get())));
        EXPECT_EQ(row.m_defaultC, TypeConversionInfo::GetCDefaultType(m->GetTDWType()));
        EXPECT_EQ(row.m_typeName, U8(m->GetTypeName()));
        EXPECT_EQ(row.m_localName, U8(m->GetLocalTypeName()));
        EXPECT_EQ(row.m_columnSize, m->GetColumnSize(CHARS));
        // The display size is asked for with the column size the record just gave, not with CHARS,
        // so SQL_INTEGER is asked with 10 and answers 11.
        EXPECT_EQ(row.m_displaySize, m->GetDisplaySize(m->GetColumnSize(CHARS)));
        EXPECT_EQ(row.m_octets, m->GetOctetLength());
        EXPECT_EQ(row.m_precision, m->GetPrecision());
        EXPECT_EQ(row.m_radix, m->GetNumPrecRadix());
        EXPECT_EQ(row.m_prefix, U8(m->GetLiteralPrefix()));
        EXPECT_EQ(row.m_suffix, U8(m->GetLiteralSuffix()));
        EXPECT_EQ(row.m_createParams, U8(m->GetCreateParams()));
        // Holds for timestamps too: a SQL record keeps its six fractional digits in the precision
        // alone, while the C record in EveryCCode repeats them in the scale.
        EXPECT_EQ(0, m->GetScale());
        // The record remembers the code it was created with, even an old one such as 9. Going back
        // from the TDW type, as the next lines do, loses that and yields the newer code.
        EXPECT_EQ(row.m_code, m->GetSqlType());
        const tolva_int16 odbc = TypeConversionInfo::GetSqlTypeForTDWType(m->GetTDWType());
        // Codes 9, 10 and 11 come back as 91, 92 and 93, hence the 82: SQL_DATE is 9 and
        // SQL_TYPE_DATE is 91. Other codes survive the round trip unchanged.
        EXPECT_EQ((row.m_code >= 9 && row.m_code <= 11) ? row.m_code + 82 : row.m_code, odbc);
        EXPECT_NO_THROW(m->CheckValidity());
    }
    // Every other code in the map's range is unsupported and has no metadata.
    for (int code = -28; code <= 113; ++code)
    {
        if (listed.count(static_cast<tolva_int16>(code)))
        {
            continue;
        }
        SCOPED_TRACE(code);
        // The type lookup is made from -11 upward only; for lower codes the left side is false and
        // the call is skipped. The support check below covers the full range.
        const bool mapped = code >= -11 && TDW_SQL_NOTYPE != info.GetTDWTypeForSqlType(static_cast<tolva_int16>(code));
        EXPECT_FALSE(mapped);
        EXPECT_FALSE(info.IsSupportedSQLType(static_cast<tolva_int16>(code)));
        // Code 0 is tested against the map but not against the factory in this loop.
        if (0 != code)
        {
            // The delete matters if the factory accepts a code after all: the record is then
            // freed, and the check still fails because nothing was thrown.
            EXPECT_THROW(delete m_factory.CreateNewSqlTypeMetadata(static_cast<tolva_int16>(code)), SupportException);
        }
    }
}

// The C counterpart of EverySqlCode, with the same two passes. Records arrive in an AutoPtr here,
// so the refusal checks need no delete.
TEST_F(TypeDefaults, EveryCCode)
{
    const TypeConversionInfo& info = TypeConversionInfo::GetInstance();
    std::set<tolva_int16> listed;
    for (const CRow& row : s_cRows)
    {
        SCOPED_TRACE(std::to_string(row.m_code));
        listed.insert(row.m_code);
        AutoPtr<SqlCTypeMetadata> m = m_cFactory.CreateNewSqlCTypeMetadata(row.m_code);
        EXPECT_EQ(row.m_tdw, m->GetTDWType());
        // Compared with its own column, since SQL_C_TINYINT is mapped to TDW_C_UTINYINT although
        // the record above says TDW_C_STINYINT.
        EXPECT_EQ(row.m_mapped, info.GetTDWTypeForCType(row.m_code));
        EXPECT_TRUE(info.IsSupportedCType(row.m_code));
        EXPECT_EQ(row.m_name, U8(info.GetNameStringForTypeMetadata(m.Get())));
        EXPECT_EQ(row.m_capacity >= 0, m->HasFixedCapacity());
        // The capacity is read only for types that have a fixed one; rows with -1, such as
        // SQL_C_CHAR, stop at the check that they have none.
        if (row.m_capacity >= 0)
        {
            EXPECT_EQ(row.m_capacity, m->GetFixedCapacity());
        }
        EXPECT_EQ(row.m_length, m->GetLengthOrIntervalPrecision());
        EXPECT_EQ(row.m_precision, m->GetPrecision());
        EXPECT_EQ(row.m_scale, m->GetScale());
        EXPECT_EQ(row.m_radix, m->GetNumPrecRadix());
        EXPECT_EQ(row.m_requiresPrecision, m->ShouldReturnPrecision());
        // A new record counts its length as default even when the value is not zero, as with 38
        // for SQL_C_NUMERIC.
        EXPECT_TRUE(m->IsLengthOrIntervalPrecisionDefault());
        // SQL_C_CHAR alone takes the encoding configured on the factory. The rest report the
        // driver manager's encoding, including numbers and dates that hold no text.
        EXPECT_EQ(SQL_C_CHAR == row.m_code ? m_cFactory.GetCCharEncoding() : tolva_wstring::GetDriverManagerEncoding(),
                  m->GetEncoding());
    }
    for (int code = -28; code <= 113; ++code)
    {
        if (listed.count(static_cast<tolva_int16>(code)))
        {
            continue;
        }
        SCOPED_TRACE(code);
        EXPECT_FALSE(info.IsSupportedCType(static_cast<tolva_int16>(code)));
        EXPECT_THROW(m_cFactory.CreateNewSqlCTypeMetadata(static_cast<tolva_int16>(code)), InvalidArgumentException);
    }
    // 200 and the driver-specific base lie above the swept range, so they are checked by hand to
    // show that large codes are refused too.
    EXPECT_FALSE(info.IsSupportedCType(200));
    EXPECT_FALSE(info.IsSupportedCType(SQL_DRIVER_C_TYPE_BASE));
    EXPECT_THROW(m_cFactory.CreateNewSqlCTypeMetadata(SQL_DRIVER_C_TYPE_BASE), InvalidArgumentException);
}

// Covers the two ways a record gets its sign: from the type defaults, and from SetIsUnsigned on an
// existing record.
TEST_F(TypeDefaults, TinyintIsUnsignedByDefaultAndSignSwitchesIntegers)
{
    // Starts from a signed record, so that the unsigned result below can only come from the
    // defaults of SQL_TINYINT.
    std::unique_ptr<SqlTypeMetadata> m(m_factory.CreateNewSqlTypeMetadata(SQL_INTEGER));
    m_factory.SetTypeDefaults(SQL_TINYINT, *m);
    EXPECT_TRUE(m->IsUnsigned());
    EXPECT_EQ(TDW_SQL_UTINYINT, m->GetTDWType());
    // Going back to SQL_INTEGER must clear the unsigned flag that the tinyint defaults left on the
    // same record.
    m_factory.SetTypeDefaults(SQL_INTEGER, *m);
    EXPECT_FALSE(m->IsUnsigned());

    // Expected values after the switch to unsigned. Dropping the sign shortens the display of
    // SQL_INTEGER from 11 to 10, while SQL_BIGINT goes from 19 to 20 digits and so stays at a
    // display size of 20.
    struct Case { tolva_int16 m_code; TDWType m_unsigned; tolva_uint32 m_columnSize; tolva_uint32 m_displaySize; const char* m_local; };
    const Case cases[] = {
        {SQL_INTEGER, TDW_SQL_UINTEGER, 10, 10, "UINTEGER"},
        {SQL_SMALLINT, TDW_SQL_USMALLINT, 5, 5, "USMALLINT"},
        {SQL_BIGINT, TDW_SQL_UBIGINT, 20, 20, "UBIGINT"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<SqlTypeMetadata> meta(m_factory.CreateNewSqlTypeMetadata(c.m_code, false));
        // The second round sets the flag on a record that is already unsigned. It must change
        // nothing; a switch that merely stepped to the next type value would go one too far here.
        for (int again = 0; again < 2; ++again)
        {
            meta->SetIsUnsigned(true);
            EXPECT_EQ(c.m_unsigned, meta->GetTDWType());
            EXPECT_EQ(c.m_columnSize, meta->GetColumnSize(0u));
            EXPECT_EQ(c.m_displaySize, meta->GetDisplaySize(0u));
            EXPECT_EQ(c.m_local, U8(meta->GetLocalTypeName()));
        }
        // Both signs share one ODBC code. The subtraction relies on each signed type standing
        // directly before its unsigned partner in TDWType.
        EXPECT_EQ(TypeConversionInfo::GetSqlTypeForTDWType(c.m_unsigned),
                  TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(c.m_unsigned - 1)));
    }
}

// Reapplying the defaults of the same type keeps a length that was set, while a change of type
// replaces it. The scale survives even the change of type.
TEST_F(TypeDefaults, TypeDefaultsKeepWhatTheApplicationSetByType)
{
    std::unique_ptr<SqlTypeMetadata> m(m_factory.CreateNewSqlTypeMetadata(SQL_WVARCHAR));
    m->SetLengthOrIntervalPrecision(50);
    m_factory.SetTypeDefaults(SQL_WVARCHAR, *m);
    EXPECT_EQ(50u, m->GetLengthOrIntervalPrecision());
    m->SetScale(3);
    m_factory.SetTypeDefaults(SQL_VARCHAR, *m);
    // 1 is the default of SQL_VARCHAR; the 50 belonged to the SQL_WVARCHAR setting and is dropped
    // with it.
    EXPECT_EQ(1u, m->GetLengthOrIntervalPrecision());
    EXPECT_EQ(3, m->GetScale());
    try
    {
        // Caught by hand instead of with EXPECT_THROW so that the message key and parameters can
        // be read. FAIL leaves the test if nothing is thrown.
        m_factory.SetTypeDefaults(0, *m);
        FAIL() << "code 0 has no defaults";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("SQLTypeNotSupported", ShapeOf(e).m_key);
        EXPECT_EQ((std::vector<std::string>{"UNKNOWN", "0"}), ShapeOf(e).m_params);
    }
    EXPECT_EQ(TDW_SQL_VARCHAR, m->GetTDWType()) << "a refused code leaves the record";
}

// Setting a text on one record must not show up in records made before or after it, and copies
// must hold the text independently. Each of the five texts goes through the same steps.
TEST_F(TypeDefaults, ATextSetOnOneRecordStaysItsOwn)
{
    // Each text of a VARCHAR record: its default, a setter and a getter.
    struct TextCase
    {
        const char* m_default;
        // Member pointers let one loop body serve all five texts. In the calls, the parentheses
        // around the object and pointer are required, because a call binds tighter than the .*
        // operator.
        void (SqlTypeMetadata::*m_set)(const tolva_wstring&);
        const tolva_wstring& (SqlTypeMetadata::*m_get)() const;
    };
    const TextCase cases[] = {
        {"VARCHAR", &SqlTypeMetadata::SetTypeName, &SqlTypeMetadata::GetTypeName},
        {"VARCHAR", &SqlTypeMetadata::SetLocalTypeName, &SqlTypeMetadata::GetLocalTypeName},
        {"'", &SqlTypeMetadata::SetLiteralPrefix, &SqlTypeMetadata::GetLiteralPrefix},
        {"'", &SqlTypeMetadata::SetLiteralSuffix, &SqlTypeMetadata::GetLiteralSuffix},
        {"length", &SqlTypeMetadata::SetCreateParams, &SqlTypeMetadata::GetCreateParams},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.m_default);
        std::unique_ptr<SqlTypeMetadata> changed(m_factory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
        // Made before the text is changed, while the record named fresh is made afterwards;
        // together they show that neither existing nor later records pick up the new text.
        std::unique_ptr<SqlTypeMetadata> untouched(m_factory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
        ((*changed).*c.m_set)(tolva_wstring("mine"));
        std::unique_ptr<SqlTypeMetadata> copy(changed->Clone());
        SqlTypeMetadata assigned(&m_factory);
        assigned = *changed;
        ((*changed).*c.m_set)(((*changed).*c.m_get)());
        // The record was just handed a reference to its own text. A setter that cleared its text
        // before reading the argument would leave an empty string here.
        EXPECT_EQ("mine", U8(((*changed).*c.m_get)()));
        EXPECT_EQ("mine", U8(((*copy).*c.m_get)()));
        EXPECT_EQ("mine", U8(((assigned).*c.m_get)()));
        EXPECT_EQ(c.m_default, U8(((*untouched).*c.m_get)()));
        std::unique_ptr<SqlTypeMetadata> fresh(m_factory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
        EXPECT_EQ(c.m_default, U8(((*fresh).*c.m_get)()));
        // The defaults come back over the record's own text.
        m_factory.SetTypeDefaults(SQL_VARCHAR, *copy);
        // The record already was a VARCHAR, yet its text goes back to the default, unlike a
        // length, which is kept when the type stays the same.
        EXPECT_EQ(c.m_default, U8(((*copy).*c.m_get)()));
        EXPECT_EQ("mine", U8(((*changed).*c.m_get)()));
    }
}

// Checks that sizes follow the precision set on the record instead of staying at the defaults
// listed in s_sqlRows.
TEST_F(TypeDefaults, DerivedSizesOfTimesTimestampsAndIntervals)
{
    // m_lead is the digit count of the leading interval field; it is ignored for times and
    // timestamps.
    struct Case { tolva_int16 m_code; tolva_unsigned_native m_lead; tolva_int16 m_precision; tolva_uint32 m_column; tolva_uint32 m_display; };
    // A fraction costs its digits plus the point, and precision 0 drops the point as well: a
    // timestamp is 19 wide, and 19 + 1 + 3 = 23 with three digits. HOUR_TO_SECOND with a lead of 3
    // is 3 + 6 = 9, the 6 being :mm:ss. MINUTE_TO_SECOND with a lead of 2 and precision 3 is 2 + 3
    // + 4 = 9.
    const Case cases[] = {
        {SQL_TYPE_TIMESTAMP, 0, 0, 19, 19}, {SQL_TYPE_TIMESTAMP, 0, 3, 23, 23},
        {SQL_TYPE_TIME, 0, 0, 8, 8}, {SQL_TYPE_TIME, 0, 6, 15, 15},
        {SQL_INTERVAL_DAY_TO_SECOND, 2, 0, 11, 13}, {SQL_INTERVAL_SECOND, 2, 0, 2, 4},
        {SQL_INTERVAL_HOUR_TO_SECOND, 3, 0, 9, 11}, {SQL_INTERVAL_MINUTE_TO_SECOND, 2, 3, 9, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_code);
        std::unique_ptr<SqlTypeMetadata> m(m_factory.CreateNewSqlTypeMetadata(c.m_code));
        if (m->IsIntervalType())
        {
            m->SetLengthOrIntervalPrecision(c.m_lead);
        }
        m->SetPrecision(c.m_precision);
        // The argument 0 shows that these types derive their size from the record and not from the
        // requested size.
        EXPECT_EQ(c.m_column, m->GetColumnSize(0u));
        EXPECT_EQ(c.m_display, m->GetDisplaySize(0u));
    }
}

// Setters reject a value that is out of range before storing it, so the old value is still there
// after the exception. Scale is the exception to this: it is judged later, by CheckValidity.
TEST_F(TypeDefaults, PrecisionLimitsThrowAndKeepTheValue)
{
    std::unique_ptr<SqlTypeMetadata> ts(m_factory.CreateNewSqlTypeMetadata(SQL_TYPE_TIMESTAMP));
    try
    {
        ts->SetPrecision(10);
        FAIL();
    }
    catch (const BadPrecisionException& e)
    {
        EXPECT_EQ("MaxPrecisionExceeded", ShapeOf(e).m_key);
        // The parameters are the rejected value first, then the limit.
        EXPECT_EQ((std::vector<std::string>{"10", "9"}), ShapeOf(e).m_params);
    }
    EXPECT_EQ(6, ts->GetPrecision());
    // The limit itself is allowed: 9 fractional digits pass, 10 do not.
    EXPECT_NO_THROW(ts->SetPrecision(9));
    EXPECT_THROW(ts->SetPrecision(-1), BadPrecisionException);

    std::unique_ptr<SqlTypeMetadata> iv(m_factory.CreateNewSqlTypeMetadata(SQL_INTERVAL_DAY));
    // The leading field of an interval has the same limit of 9 digits, and the default of 2
    // survives the refusal.
    EXPECT_THROW(iv->SetLengthOrIntervalPrecision(10), BadPrecisionException);
    EXPECT_EQ(2u, iv->GetLengthOrIntervalPrecision());

    std::unique_ptr<SqlTypeMetadata> num(m_factory.CreateNewSqlTypeMetadata(SQL_NUMERIC));
    num->SetPrecision(10);
    // Follows the precision as digits plus two: 10 gives 12, just as the default 38 gives 40.
    EXPECT_EQ(12, num->GetOctetLength());
    EXPECT_THROW(num->SetPrecision(-1), BadPrecisionException);
    // The setter accepts the negative scale without complaint; only the validity check that
    // follows throws.
    num->SetScale(-1);
    EXPECT_THROW(num->CheckValidity(), BadScaleException);
}

namespace {

// A flags source in which just the leading zero flag varies. The others are fixed at false, so a
// change in display size can be put down to that one flag.
class KeepLeadingZero : public IConversionFlagsSource
{
public:
    explicit KeepLeadingZero(bool in_keep) : m_keep(in_keep) {}
    bool ShouldNumericToStringKeepLeadingZero() override { return m_keep; }
    bool ShouldNumericToStringTruncateZero() override { return false; }
    bool IsPaddingIntervalLeadingField() override { return false; }
    bool IsKeepTimestampZeroFraction() override { return false; }
    bool IsKeepTimeZeroFraction() override { return false; }

private:
    bool m_keep;
};

} // namespace

TEST_F(TypeDefaults, ExactNumericDisplaySizeFollowsTheLeadingZeroFlag)
{
    for (bool keep : {true, false})
    {
        // Declared before the records of this pass, so it is destroyed after them. Each pass
        // associates its own source before it creates a record.
        KeepLeadingZero flags(keep);
        m_factory.AssociateConversionFlagsSource(flags);
        std::unique_ptr<SqlTypeMetadata> m(m_factory.CreateNewSqlTypeMetadata(SQL_NUMERIC));
        m->SetPrecision(5);
        m->SetScale(5);
        // With precision and scale both 5, all digits stand after the point, as in -.12345, which
        // is 7 characters. Keeping the leading zero makes it -0.12345, which is 8.
        EXPECT_EQ(keep ? 8u : 7u, m->GetDisplaySize(0u));
        std::unique_ptr<SqlTypeMetadata> d(m_factory.CreateNewSqlTypeMetadata(SQL_DECIMAL));
        d->SetPrecision(5);
        // SQL_DECIMAL keeps its fixed 136 whatever the precision or the flag, unlike SQL_NUMERIC
        // above.
        EXPECT_EQ(136u, d->GetDisplaySize(0u));
        EXPECT_EQ(136, d->GetOctetLength());
    }
}

TEST_F(TypeDefaults, AlignmentAssignmentAndWideColumnSizes)
{
    std::unique_ptr<SqlTypeMetadata> c(m_factory.CreateNewSqlTypeMetadata(SQL_CHAR));
    c->SetEncoding(ENC_UTF32_LE);
    // Alignment of character data follows the code unit of the encoding: four bytes for UTF-32,
    // one for UTF-8.
    EXPECT_EQ(4, c->GetAlignment());
    c->SetEncoding(ENC_UTF8);
    EXPECT_EQ(1, c->GetAlignment());
    // Two to the power of 32 does not fit in 32 bits, so this shows that character sizes pass
    // through at full 64-bit width.
    EXPECT_EQ(tolva_uint64(1) << 32, c->GetColumnSize(tolva_uint64(1) << 32));

    std::unique_ptr<SqlTypeMetadata> i(m_factory.CreateNewSqlTypeMetadata(SQL_INTEGER));
    EXPECT_EQ(4, i->GetAlignment());
    // An integer record refuses a requested size beyond 32 bits.
    EXPECT_THROW(i->GetColumnSize(tolva_uint64(1) << 32), ErrorException);

    SqlTypeMetadataFactory other;
    SqlTypeMetadata target(&other);
    target = *i;
    // Assignment copies the type but leaves the target with the factory it was built with. A
    // clone, checked below, takes over the factory of its source.
    EXPECT_EQ(&other, target.GetParentFactory());
    EXPECT_EQ(TDW_SQL_SINTEGER, target.GetTDWType());
    std::unique_ptr<SqlTypeMetadata> clone(i->Clone());
    EXPECT_EQ(&m_factory, clone->GetParentFactory());
}

// One record is changed step by step, so each check depends on what the earlier lines left in it.
TEST_F(TypeDefaults, NamesOfOddTypesAndDefaultsThatDoNotExist)
{
    const TypeConversionInfo& info = TypeConversionInfo::GetInstance();
    SqlTypeMetadata m(&m_factory);
    // The cast forces in a number in place of a named type, to reach the fallback name.
    m.SetTDWType(static_cast<TDWType>(81));
    EXPECT_EQ("UNKNOWN", U8(info.GetNameStringForTypeMetadata(&m)));
    m.SetTDWType(TDW_C_SQL_DIVIDER);
    EXPECT_EQ("UNKNOWN", U8(info.GetNameStringForTypeMetadata(&m)));
    m.SetTDWType(TDW_SQL_NOTYPE);
    EXPECT_EQ("SQL_NOTYPE", U8(info.GetNameStringForTypeMetadata(&m)));
    // With a user data type set, the record's own type name is reported in place of the name of
    // its TDW type.
    m.SetUserDataType(7);
    m.SetTypeName("MYTYPE");
    EXPECT_EQ("MYTYPE", U8(info.GetNameStringForTypeMetadata(&m)));
    m.SetTDWType(TDW_SQL_CUSTOM);
    m.SetSqlType(-150);
    // User type 7 and the name MYTYPE are still set, but for a custom type the name is looked up
    // by SQL type, and -150 has none.
    EXPECT_EQ("UNKNOWN", U8(info.GetNameStringForTypeMetadata(&m)));

    // A custom type falls back to binary, whereas a missing type or a C type has no default C type
    // and throws.
    EXPECT_EQ(TDW_C_BINARY, TypeConversionInfo::GetCDefaultType(TDW_SQL_CUSTOM));
    EXPECT_THROW(TypeConversionInfo::GetCDefaultType(TDW_SQL_NOTYPE), InvalidArgumentException);
    EXPECT_THROW(TypeConversionInfo::GetCDefaultType(TDW_C_CHAR), InvalidArgumentException);
    // 0 stands for no SQL code. The function also takes C types, as the 99 for TDW_C_DEFAULT
    // shows.
    EXPECT_EQ(0, TypeConversionInfo::GetSqlTypeForTDWType(TDW_SQL_CUSTOM));
    EXPECT_EQ(99, TypeConversionInfo::GetSqlTypeForTDWType(TDW_C_DEFAULT));
    EXPECT_FALSE(TypeConversionInfo::IsSqlType(TDW_C_SQL_DIVIDER));
    EXPECT_TRUE(TypeConversionInfo::IsSqlType(TDW_SQL_CHAR));
    // One step outside the lowest and highest listed codes, which are -11 for SQL_GUID and 113 for
    // the last interval.
    EXPECT_FALSE(info.IsSupportedSQLType(-12));
    EXPECT_FALSE(info.IsSupportedSQLType(114));
}

// Writing or reading a custom field on a standard record throws, but listing the fields is allowed
// and gives an empty list.
TEST_F(TypeDefaults, StandardMetadataHasNoCustomFields)
{
    std::unique_ptr<SqlTypeMetadata> m(m_factory.CreateNewSqlTypeMetadata(SQL_INTEGER));
    try
    {
        m->SetField(5, AutoPtr<AttributeData>(AttributeData::MakeNewUInt32AttributeData(1)));
        FAIL();
    }
    catch (const InvalidOperationException& e)
    {
        // The first parameter names the refused operation. If there were none, at would throw and
        // fail the test, where plain indexing would be undefined.
        EXPECT_EQ("TypeMetadata::SetField", ShapeOf(e).m_params.at(0));
    }
    EXPECT_THROW(m->GetField(5), InvalidOperationException);
    EXPECT_TRUE(m->GetCustomFields().empty());
    // The utilities still answer ATTR_UINT32 for the same field number, so this answer does not
    // mean that a record accepts the field.
    EXPECT_EQ(ATTR_UINT32, SqlDataTypeUtilities().GetCustomMetadataFieldType(5));
    EXPECT_EQ(ATTR_UINT32, SqlCDataTypeUtilities().GetCustomMetadataFieldType(5));
}
