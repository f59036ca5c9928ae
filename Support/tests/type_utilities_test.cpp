// Names, sizes and classifications of SQL and C type codes.
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;

// Turns each code into its name and back. Two codes sharing a name would fail, since the name can
// lead back to only one of them.
TEST(SqlDataTypeUtilities, NamesRoundTripThroughTheNameMap)
{
    SqlDataTypeUtilities u;
    int named = 0;
    // The range reaches past both ends of the known codes, -11 and 113, so a stray name just
    // outside would raise the count below.
    for (int code = -30; code <= 120; ++code)
    {
        const tolva_wstring name = u.GetStringForSqlType(static_cast<tolva_int16>(code));
        if ("UNKNOWN" == name.GetAsUTF8())
        {
            continue;
        }
        ++named;
        EXPECT_EQ(code, u.GetTypeForSqlTypeString(name)) << name.GetAsUTF8();
    }
    // Guards against names silently vanishing, which the loop would skip as UNKNOWN. It equals the
    // number of rows in s_sqlRows.
    EXPECT_EQ(39, named);
    // Blanks around a name are ignored but case is not, and an unknown name gives 0.
    EXPECT_EQ(4, u.GetTypeForSqlTypeString(tolva_wstring("  SQL_INTEGER ")));
    EXPECT_EQ(0, u.GetTypeForSqlTypeString(tolva_wstring("sql_integer")));
    EXPECT_EQ(0, u.GetTypeForSqlTypeString(tolva_wstring("UNKNOWN")));
    EXPECT_EQ("SQL_INTERVAL_MINUTE_TO_SECOND", u.GetStringForSqlType(113).GetAsUTF8());
    EXPECT_EQ("SQL_DATE", u.GetStringForSqlType(9).GetAsUTF8());
    EXPECT_EQ("TDW_SQL_INTERVAL_MINUTE", u.GetStringForTDWType(TDW_SQL_INTERVAL_MINUTE).GetAsUTF8());
    EXPECT_EQ("TDW_SQL_CUSTOM", u.GetStringForTDWType(TDW_SQL_CUSTOM).GetAsUTF8());
    // A C type has no SQL name and falls back to TDW_SQL_NOTYPE.
    EXPECT_EQ("TDW_SQL_NOTYPE", u.GetStringForTDWType(TDW_C_CHAR).GetAsUTF8());
}

// The sign changes the result for integer codes; an unknown code such as 200 gives TDW_SQL_NOTYPE
// and 0 instead of an exception.
TEST(SqlDataTypeUtilities, CodesMapBySign)
{
    SqlDataTypeUtilities u;
    struct Case { tolva_int16 m_code; bool m_signed; TDWType m_tdw; tolva_uint16 m_dbtype; };
    const Case cases[] = {
        {SQL_TINYINT, false, TDW_SQL_UTINYINT, 17}, {SQL_TINYINT, true, TDW_SQL_STINYINT, 16},
        {SQL_SMALLINT, false, TDW_SQL_USMALLINT, 18}, {SQL_INTEGER, true, TDW_SQL_SINTEGER, 3},
        {SQL_BIGINT, false, TDW_SQL_UBIGINT, 21}, {SQL_TIME, true, TDW_SQL_TYPE_TIME, 134},
        {SQL_INTERVAL_SECOND, true, TDW_SQL_INTERVAL_SECOND, 129}, {SQL_INTERVAL_MINUTE, true, TDW_SQL_INTERVAL_MINUTE, 3},
        {SQL_FLOAT, true, TDW_SQL_FLOAT, 4}, {200, true, TDW_SQL_NOTYPE, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_tdw, u.GetTDWTypeForSQLType(c.m_code, c.m_signed)) << c.m_code;
        EXPECT_EQ(c.m_dbtype, u.GetDBTYPEForSQLType(c.m_code, c.m_signed)) << c.m_code;
    }
    // The flag here means unsigned, the reverse of m_signed above: true gives the 20 digits of an
    // unsigned BIGINT, false the 19 of a signed one.
    EXPECT_EQ(20u, u.GetColumnSizeForSqlType(SQL_BIGINT, true));
    EXPECT_EQ(19u, u.GetColumnSizeForSqlType(SQL_BIGINT, false));
    EXPECT_EQ(0u, u.GetColumnSizeForSqlType(SQL_FLOAT, false));
    EXPECT_EQ(15u, u.GetColumnSizeForSqlType(SQL_DOUBLE, false));
    // Concise date and time codes fold into 9 and interval codes into 10, while others such as 12
    // stay as they are.
    EXPECT_EQ(9, u.GetVerboseTypeFromConciseType(10));
    EXPECT_EQ(12, u.GetVerboseTypeFromConciseType(12));
    EXPECT_EQ(10, u.GetVerboseTypeFromConciseType(107));
    // The subcode within the verbose type: 113 gives 13, and a code that is neither a datetime nor
    // an interval gives 0.
    EXPECT_EQ(3, u.GetIntervalCodeFromConciseType(11));
    EXPECT_EQ(13, u.GetIntervalCodeFromConciseType(113));
    EXPECT_EQ(0, u.GetIntervalCodeFromConciseType(4));
    EXPECT_TRUE(u.IsDatetimeType(9));
    // Narrower than TypeConversionInfo, which does report SQL_BIT as supported.
    EXPECT_FALSE(u.IsSupportedType(SQL_BIT));
    EXPECT_TRUE(u.IsSupportedType(SQL_GUID));
}

TEST(SqlCDataTypeUtilities, NamesAndClasses)
{
    SqlCDataTypeUtilities u;
    // A C code without a name here comes back as its number in text form.
    EXPECT_EQ("-11", u.GetStringForCType(SQL_C_GUID).GetAsUTF8());
    EXPECT_EQ("99", u.GetStringForCType(SQL_C_DEFAULT).GetAsUTF8());
    EXPECT_EQ("SQL_C_DATE", u.GetStringForCType(SQL_C_DATE).GetAsUTF8());
    EXPECT_EQ("SQL_C_UTINYINT", u.GetStringForCType(-28).GetAsUTF8());
    EXPECT_FALSE(u.IsIntegerType(SQL_C_BIT));
    EXPECT_TRUE(u.IsIntegerType(SQL_C_TINYINT));
    EXPECT_TRUE(u.IsDatetimeType(9));
    EXPECT_TRUE(u.IsUnsigned(SQL_C_ULONG));
    EXPECT_FALSE(u.IsUnsigned(SQL_C_LONG));
    // An unknown code counts as requiring precision, so false is given only for types known not to
    // need it.
    EXPECT_TRUE(u.RequiresPrecision(200));
    EXPECT_FALSE(u.RequiresPrecision(SQL_C_TYPE_DATE));
}
