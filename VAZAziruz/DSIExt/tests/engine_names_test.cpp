// Tests of engine names: EngineNames.
#include "Support/Exceptions/ErrorException.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SETypeNameMaps.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Looks up each name in both maps, so a name that belongs to one vocabulary is also shown to yield
// 0 in the other.
TEST(EngineNames, TypeNamesResolveToOdbcCodes)
{
    const SETypeNameMaps& maps = SETypeNameMaps::GetInstance();
    struct Case
    {
        const char* m_name;
        tolva_int16 m_odbc;
        tolva_int16 m_sql92;
    };
    // The two maps may agree on a code under different spellings: SQL_INTERVAL_HOUR_TO_SECOND in
    // the first and INTERVAL HOUR TO SECOND in the second both give 112.
    const Case cases[] = {
        {"SQL_DATE", 91, 0},
        {"SQL_TIMESTAMP", 93, 0},
        {"SQL_WLONGVARCHAR", -10, 0},
        {"SQL_INTERVAL_HOUR_TO_SECOND", 112, 0},
        {"DOUBLE PRECISION", 0, 8},
        {"BIT VARYING", 0, 0},
        {"INTERVAL DAY TO SECOND", 0, 110},
        {"INTERVAL HOUR TO SECOND", 0, 112},
        {"NCHAR VARYING", 0, -9},
        {"DEC", 0, 3},
        // Names compare exactly.
        {"sql_date", 0, 0},
        {"double precision", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_odbc, maps.TypeNameToSQLType(tolva_wstring(c.m_name))) << c.m_name;
        EXPECT_EQ(c.m_sql92, maps.SQL92TypeNameToSQLType(tolva_wstring(c.m_name))) << c.m_name;
    }
}

// Every ODBC type-name constant maps to a code; SE_DATE_STR and friends to
// the ODBC 3 date and time codes.
TEST(EngineNames, TypeNameConstantsAreInTheirMaps)
{
    const SETypeNameMaps& maps = SETypeNameMaps::GetInstance();
    // Holds pointers, so the loop looks up the shared constants themselves without copying them.
    const tolva_wstring* odbcNames[] = {&SE_BIGINT_STR,  &SE_BINARY_STR,      &SE_BIT_STR,       &SE_CHAR_STR,
                                        &SE_DATE_STR,    &SE_DECIMAL_STR,     &SE_GUID_STR,      &SE_TIME_STR,
                                        &SE_TYPEDATE_STR, &SE_INTERVAL_YEAR_STR, &SE_WVARCHAR_STR, &SE_VARCHAR_STR};
    for (const tolva_wstring* name : odbcNames)
    {
        EXPECT_NE(0, maps.TypeNameToSQLType(*name)) << name->GetAsUTF8();
    }
    EXPECT_EQ(maps.TypeNameToSQLType(SE_TYPETIME_STR), maps.TypeNameToSQLType(SE_TIME_STR));
    // BIT VARYING yields 0 although BIT has a code, so a caller cannot take 0 to mean that the
    // name is no SQL-92 type name.
    EXPECT_EQ(0, maps.SQL92TypeNameToSQLType(SE_SQL92_BIT_VARYING_STR));
    EXPECT_EQ(-7, maps.SQL92TypeNameToSQLType(SE_SQL92_BIT_STR));
}

TEST(EngineNames, EnumerationsSpelledBack)
{
    EXPECT_EQ("EXTRACT", SEGetStringForScalarFn(SE_FN_EXTRACT).GetAsUTF8());
    // Casting plain numbers pins the numbering of SEScalarFnID along with the words: 0, 61, 69 and
    // 75 must keep these spellings, so an enumerator inserted before them breaks the test.
    EXPECT_EQ("RAND1", SEGetStringForScalarFn(static_cast<SEScalarFnID>(61)).GetAsUTF8());
    EXPECT_EQ("ASCII", SEGetStringForScalarFn(static_cast<SEScalarFnID>(0)).GetAsUTF8());
    EXPECT_EQ("IFNULL", SEGetStringForScalarFn(static_cast<SEScalarFnID>(69)).GetAsUTF8());
    EXPECT_EQ("UPPER", SEGetStringForScalarFn(static_cast<SEScalarFnID>(75)).GetAsUTF8());
    EXPECT_EQ("VAR_POP", SEGetStringForAggrFn(SE_FUNCT_VAR_POP).GetAsUTF8());
    EXPECT_EQ("division", SEGetStringForArithmeticFn(SE_ARITH_DIVISION).GetAsUTF8());
    // Comparison types have two spellings, a word such as GE and an operator such as <>, each from
    // its own function.
    EXPECT_EQ("GE", SEGetStringForComparisonType(SE_COMP_GE).GetAsUTF8());
    EXPECT_EQ("<>", SEGetOperatorStringForComparisonType(SE_COMP_NE).GetAsUTF8());
    EXPECT_EQ("VAR", SE_VARIANCE_STR.GetAsUTF8());
    EXPECT_EQ(SE_INSERT_STR, SE_INSERT_SCALAR_STR);
    // Compares whole strings, so the order of the five characters counts as well as their
    // presence.
    EXPECT_EQ(std::wstring(L" \r\f\n\t"), SE_WHITESPACE);
}

TEST(EngineNames, ValuesWithoutAWordAreRefused)
{
    // Wrapped in lambdas so that nothing is called while the array is built; the throw has to
    // happen inside the try below.
    const std::function<void()> refused[] = {
        [] { SEGetStringForAggrFn(SE_FUNCT_COUNT_STAR); },
        [] { SEGetStringForAggrFn(static_cast<SEAggrFunctionID>(10)); },
        [] { SEGetStringForArithmeticFn(static_cast<SEArithmeticExprType>(5)); },
        [] { SEGetStringForComparisonType(static_cast<SEComparisonType>(-1)); },
        [] { SEGetOperatorStringForComparisonType(static_cast<SEComparisonType>(6)); },
        [] { SEGetStringForScalarFn(SE_FN_NONE); },
    };
    for (const auto& call : refused)
    {
        try
        {
            call();
            // Reached when the call returns normally. ADD_FAILURE records the failure without
            // throwing, so the remaining entries still run.
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("InvalidArgument", e.GetMessageKeyOrText().GetAsUTF8());
            EXPECT_EQ(2u, e.GetMessageParams()->size());
        }
    }
}

TEST(EngineNames, QualifiedNames)
{
    const tolva_wstring c("C"), s("S"), t("T"), dot(".");
    EXPECT_EQ("C.S.T", GetSchemaQualifiedNameForEntity(true, c, s, t, dot).GetAsUTF8());
    // With the flag false, the catalog, the schema and both separators drop out, leaving the bare
    // entity name.
    EXPECT_EQ("T", GetSchemaQualifiedNameForEntity(false, c, s, t, dot).GetAsUTF8());
}

} // namespace
