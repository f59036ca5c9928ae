// The type lookup table: result types by operation and operand types, the
// unsigned widening, the refusals and their errors, and properties that hold
// over whole tables.
#include "VAZAziruz/AETree/AESqlTypeRules.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "type_rules_support.h"

using namespace TypeRulesTest;
using namespace Tolva::VAZAziruz;

namespace {

// Adds nothing to TypeRules; it gives the tests below a suite name of their own.
class LookupTable : public TypeRules
{
};

// One expected cell: the operation, the left type with its sign, the right type with its sign, and
// the result type. The order of the operands matters, because many cells differ from their mirror
// image.
struct EntryCase
{
    AELookupTableCode m_code;
    tolva_int16 m_left;
    bool m_leftUnsigned;
    tolva_int16 m_right;
    bool m_rightUnsigned;
    tolva_int16 m_expected;
};

// One-letter names keep the rows below narrow. They fill the unsigned flags, so S is false and U
// is true.
const bool S = false;
const bool U = true;

// With mixed signs the unsigned operand is widened first and the cell is read afterwards. INTEGER
// U plus INTEGER S is looked up as BIGINT plus INTEGER and gives NUMERIC; BIGINT U minus INTEGER S
// is looked up as DECIMAL minus INTEGER and gives DECIMAL. With equal signs nothing is widened, so
// comparing INTEGER U with INTEGER U stays INTEGER. Order counts too: INTEGER plus NUMERIC is
// NUMERIC, but NUMERIC plus INTEGER is DECIMAL. When adding a row, take care which operand stands
// on the left.
const EntryCase s_entries[] = {
    // Exact numbers: the right exact type, but DECIMAL for an exact left operand.
    {AE_LTC_ADD, SQL_INTEGER, S, SQL_NUMERIC, S, SQL_NUMERIC},
    {AE_LTC_ADD, SQL_NUMERIC, S, SQL_INTEGER, S, SQL_DECIMAL},
    {AE_LTC_SUBTRACT, SQL_NUMERIC, S, SQL_DECIMAL, S, SQL_DECIMAL},
    {AE_LTC_MULTIPLY, SQL_SMALLINT, S, SQL_BIGINT, S, SQL_DOUBLE},
    {AE_LTC_DIVIDE, SQL_BIT, S, SQL_BIT, S, SQL_DOUBLE},
    {AE_LTC_DIVIDE, SQL_BIT, S, SQL_DOUBLE, S, SQL_DOUBLE},
    {AE_LTC_MULTIPLY, SQL_DOUBLE, S, SQL_BIT, S, SQL_DOUBLE},
    {AE_LTC_ADD, SQL_DECIMAL, S, SQL_FLOAT, S, SQL_FLOAT},
    {AE_LTC_ADD, SQL_REAL, S, SQL_NUMERIC, S, SQL_DOUBLE},
    {AE_LTC_MULTIPLY, SQL_REAL, S, SQL_FLOAT, S, SQL_DOUBLE},
    // Sums and differences of integers stay exact.
    {AE_LTC_ADD, SQL_INTEGER, S, SQL_INTEGER, S, SQL_BIGINT},
    {AE_LTC_SUBTRACT, SQL_TINYINT, S, SQL_SMALLINT, S, SQL_BIGINT},
    {AE_LTC_ADD, SQL_BIT, S, SQL_BIT, S, SQL_BIGINT},
    {AE_LTC_ADD, SQL_BIGINT, S, SQL_INTEGER, S, SQL_NUMERIC},
    {AE_LTC_SUBTRACT, SQL_INTEGER, S, SQL_BIGINT, S, SQL_NUMERIC},
    {AE_LTC_ADD, SQL_BIGINT, U, SQL_BIGINT, U, SQL_NUMERIC},
    // An unsigned INTEGER beside a signed one is looked up as a BIGINT.
    {AE_LTC_ADD, SQL_INTEGER, U, SQL_INTEGER, S, SQL_NUMERIC},
    {AE_LTC_SUBTRACT, SQL_BIGINT, U, SQL_INTEGER, S, SQL_DECIMAL},
    {AE_LTC_BOOLEAN, SQL_INTEGER, U, SQL_INTEGER, S, SQL_BIGINT},
    {AE_LTC_BOOLEAN, SQL_INTEGER, S, SQL_SMALLINT, U, SQL_INTEGER},
    {AE_LTC_BOOLEAN, SQL_BIGINT, U, SQL_BIGINT, S, SQL_DECIMAL},
    {AE_LTC_BOOLEAN, SQL_INTEGER, U, SQL_INTEGER, U, SQL_INTEGER},
    {AE_LTC_UNION, SQL_TINYINT, U, SQL_TINYINT, S, SQL_SMALLINT},
    // Characters.
    {AE_LTC_UNION, SQL_CHAR, S, SQL_CHAR, S, SQL_VARCHAR},
    {AE_LTC_BOOLEAN, SQL_CHAR, S, SQL_CHAR, S, SQL_CHAR},
    {AE_LTC_ADD, SQL_CHAR, S, SQL_CHAR, S, SQL_CHAR},
    {AE_LTC_ADD, SQL_CHAR, S, SQL_WVARCHAR, S, SQL_WCHAR},
    {AE_LTC_ADD, SQL_VARCHAR, S, SQL_CHAR, S, SQL_VARCHAR},
    {AE_LTC_ADD, SQL_CHAR, S, SQL_LONGVARCHAR, S, SQL_LONGVARCHAR},
    {AE_LTC_ADD, SQL_WVARCHAR, S, SQL_LONGVARCHAR, S, SQL_WLONGVARCHAR},
    {AE_LTC_ADD, SQL_DECIMAL, S, SQL_VARCHAR, S, SQL_DECIMAL},
    {AE_LTC_SUBTRACT, SQL_VARCHAR, S, SQL_TYPE_TIMESTAMP, S, SQL_INTEGER},
    {AE_LTC_SUBTRACT, SQL_TYPE_TIMESTAMP, S, SQL_CHAR, S, SQL_DOUBLE},
    {AE_LTC_BOOLEAN, SQL_CHAR, S, SQL_VARCHAR, S, SQL_VARCHAR},
    {AE_LTC_BOOLEAN, SQL_WCHAR, S, SQL_VARCHAR, S, SQL_WCHAR},
    {AE_LTC_BOOLEAN, SQL_WVARCHAR, S, SQL_LONGVARCHAR, S, SQL_LONGVARCHAR},
    {AE_LTC_BOOLEAN, SQL_LONGVARCHAR, S, SQL_WLONGVARCHAR, S, SQL_WLONGVARCHAR},
    {AE_LTC_BOOLEAN, SQL_VARCHAR, S, SQL_INTEGER, S, SQL_INTEGER},
    {AE_LTC_BOOLEAN, SQL_BIGINT, S, SQL_WLONGVARCHAR, S, SQL_WLONGVARCHAR},
    {AE_LTC_BOOLEAN, SQL_CHAR, S, SQL_TYPE_DATE, S, SQL_TYPE_DATE},
    {AE_LTC_BOOLEAN, SQL_CHAR, S, SQL_INTERVAL_DAY, S, SQL_INTERVAL_DAY},
    {AE_LTC_BOOLEAN, SQL_GUID, S, SQL_WVARCHAR, S, SQL_GUID},
    {AE_LTC_UNION, SQL_VARCHAR, S, SQL_WCHAR, S, SQL_WVARCHAR},
    {AE_LTC_INTERSECT, SQL_LONGVARCHAR, S, SQL_WCHAR, S, SQL_WLONGVARCHAR},
    // Numbers compared.
    {AE_LTC_BOOLEAN, SQL_BIT, S, SQL_BIT, S, SQL_BIT},
    {AE_LTC_BOOLEAN, SQL_BIT, S, SQL_REAL, S, SQL_REAL},
    {AE_LTC_BOOLEAN, SQL_SMALLINT, S, SQL_TINYINT, S, SQL_SMALLINT},
    {AE_LTC_BOOLEAN, SQL_NUMERIC, S, SQL_DECIMAL, S, SQL_DECIMAL},
    {AE_LTC_BOOLEAN, SQL_NUMERIC, S, SQL_DOUBLE, S, SQL_DOUBLE},
    {AE_LTC_BOOLEAN, SQL_FLOAT, S, SQL_DOUBLE, S, SQL_FLOAT},
    {AE_LTC_BOOLEAN, SQL_DOUBLE, S, SQL_REAL, S, SQL_REAL},
    {AE_LTC_BOOLEAN, SQL_DOUBLE, S, SQL_DOUBLE, S, SQL_DOUBLE},
    // Set operations of numbers and binaries.
    {AE_LTC_UNION, SQL_INTEGER, S, SQL_BIT, S, SQL_INTEGER},
    {AE_LTC_UNION, SQL_REAL, S, SQL_BIT, S, SQL_DOUBLE},
    {AE_LTC_EXCEPT, SQL_SMALLINT, S, SQL_BIGINT, S, SQL_BIGINT},
    {AE_LTC_UNION, SQL_INTEGER, S, SQL_DECIMAL, S, SQL_DECIMAL},
    {AE_LTC_UNION, SQL_INTEGER, S, SQL_REAL, S, SQL_DOUBLE},
    {AE_LTC_UNION, SQL_DECIMAL, S, SQL_FLOAT, S, SQL_FLOAT},
    {AE_LTC_UNION, SQL_REAL, S, SQL_NUMERIC, S, SQL_DOUBLE},
    {AE_LTC_UNION, SQL_REAL, S, SQL_REAL, S, SQL_REAL},
    {AE_LTC_UNION, SQL_BINARY, S, SQL_BINARY, S, SQL_BINARY},
    {AE_LTC_UNION, SQL_BINARY, S, SQL_VARBINARY, S, SQL_VARBINARY},
    {AE_LTC_INTERSECT, SQL_LONGVARBINARY, S, SQL_BINARY, S, SQL_LONGVARBINARY},
    {AE_LTC_UNION, SQL_GUID, S, SQL_GUID, S, SQL_GUID},
    // Datetimes; results carry the ODBC 3 codes, whichever code came in.
    {AE_LTC_SUBTRACT, SQL_TYPE_DATE, S, SQL_TYPE_DATE, S, SQL_DOUBLE},
    {AE_LTC_SUBTRACT, SQL_TYPE_TIMESTAMP, S, SQL_DATE, S, SQL_DOUBLE},
    {AE_LTC_ADD, SQL_TYPE_TIMESTAMP, S, SQL_INTERVAL_HOUR, S, SQL_TYPE_TIMESTAMP},
    {AE_LTC_ADD, SQL_INTERVAL_DAY, S, SQL_TYPE_TIMESTAMP, S, SQL_TYPE_TIMESTAMP},
    {AE_LTC_ADD, SQL_DATE, S, SQL_INTERVAL_DAY, S, SQL_TYPE_DATE},
    {AE_LTC_ADD, SQL_TYPE_DATE, S, SQL_INTERVAL_YEAR_TO_MONTH, S, SQL_TYPE_DATE},
    {AE_LTC_ADD, SQL_TIME, S, SQL_INTERVAL_MINUTE_TO_SECOND, S, SQL_TYPE_TIME},
    {AE_LTC_SUBTRACT, SQL_TYPE_TIME, S, SQL_INTERVAL_HOUR, S, SQL_TYPE_TIME},
    {AE_LTC_ADD, SQL_SMALLINT, S, SQL_TYPE_DATE, S, SQL_TYPE_DATE},
    {AE_LTC_SUBTRACT, SQL_TIMESTAMP, S, SQL_BIGINT, S, SQL_TYPE_TIMESTAMP},
    {AE_LTC_BOOLEAN, SQL_INTEGER, S, SQL_TYPE_TIMESTAMP, S, SQL_TYPE_TIMESTAMP},
    {AE_LTC_BOOLEAN, SQL_REAL, S, SQL_TYPE_TIME, S, SQL_TYPE_TIME},
    {AE_LTC_BOOLEAN, SQL_TYPE_DATE, S, SQL_NUMERIC, S, SQL_TYPE_DATE},
    {AE_LTC_BOOLEAN, SQL_TYPE_TIMESTAMP, S, SQL_DOUBLE, S, SQL_TYPE_TIMESTAMP},
    {AE_LTC_BOOLEAN, SQL_TYPE_TIME, S, SQL_TYPE_DATE, S, SQL_TYPE_DATE},
    {AE_LTC_BOOLEAN, SQL_TYPE_DATE, S, SQL_TIMESTAMP, S, SQL_TYPE_TIMESTAMP},
    {AE_LTC_UNION, SQL_TYPE_TIME, S, SQL_TYPE_TIMESTAMP, S, SQL_TYPE_TIMESTAMP},
    // Intervals.
    {AE_LTC_ADD, SQL_INTERVAL_SECOND, S, SQL_INTERVAL_MINUTE, S, SQL_INTERVAL_MINUTE_TO_SECOND},
    {AE_LTC_ADD, SQL_INTERVAL_MINUTE, S, SQL_INTERVAL_SECOND, S, SQL_INTERVAL_MINUTE_TO_SECOND},
    {AE_LTC_SUBTRACT, SQL_INTERVAL_DAY, S, SQL_INTERVAL_HOUR, S, SQL_INTERVAL_DAY_TO_HOUR},
    {AE_LTC_BOOLEAN, SQL_INTERVAL_HOUR_TO_MINUTE, S, SQL_INTERVAL_SECOND, S, SQL_INTERVAL_HOUR_TO_SECOND},
    {AE_LTC_UNION, SQL_INTERVAL_DAY_TO_HOUR, S, SQL_INTERVAL_MINUTE_TO_SECOND, S, SQL_INTERVAL_DAY_TO_SECOND},
    {AE_LTC_ADD, SQL_INTERVAL_YEAR, S, SQL_INTERVAL_YEAR, S, SQL_INTERVAL_YEAR},
    {AE_LTC_ADD, SQL_INTERVAL_MONTH, S, SQL_INTERVAL_MONTH, S, SQL_INTERVAL_MONTH},
    {AE_LTC_EXCEPT, SQL_INTERVAL_YEAR, S, SQL_INTERVAL_MONTH, S, SQL_INTERVAL_YEAR_TO_MONTH},
    {AE_LTC_MULTIPLY, SQL_INTEGER, S, SQL_INTERVAL_DAY, S, SQL_INTERVAL_DAY},
    {AE_LTC_MULTIPLY, SQL_INTERVAL_YEAR_TO_MONTH, S, SQL_BIT, S, SQL_INTERVAL_YEAR_TO_MONTH},
    {AE_LTC_DIVIDE, SQL_INTERVAL_DAY, S, SQL_INTEGER, S, SQL_INTERVAL_DAY},
};

TEST_F(LookupTable, GivesTheResultTypeOfEachOperationOnTwoTypes)
{
    for (const EntryCase& c : s_entries)
    {
        // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row. The
        // message carries the code and both types because the line number is the same for all
        // rows.
        EXPECT_EQ(c.m_expected, AESqlTypesLookupTable::GetEntry(c.m_code, c.m_left, c.m_leftUnsigned, c.m_right,
                                                                 c.m_rightUnsigned))
            << "code " << c.m_code << ": " << c.m_left << (c.m_leftUnsigned ? " unsigned" : "") << " with "
            << c.m_right << (c.m_rightUnsigned ? " unsigned" : "");
    }
}

TEST_F(LookupTable, ReadsTheTypeAndSignOfMetadata)
{
    AutoPtr<SqlTypeMetadata> unsignedInteger = MakeUnsigned(SQL_INTEGER);
    AutoPtr<SqlTypeMetadata> integer = MakeType(SQL_INTEGER);
    // This overload takes type and sign from the metadata objects. Mixed signs widen the unsigned
    // INTEGER to BIGINT; two unsigned ones stay INTEGER. The second check would give BIGINT if the
    // sign of the right operand were not read.
    EXPECT_EQ(SQL_BIGINT, AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, unsignedInteger.Get(), integer.Get()));
    EXPECT_EQ(SQL_INTEGER,
              AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, unsignedInteger.Get(), unsignedInteger.Get()));
}

// A pair that has no result type, with the three parameters its error must carry. There is no flag
// for the right operand: the test passes it as signed, so a left operand marked U meets mixed
// signs and is widened.
struct RefusedCase
{
    AELookupTableCode m_code;
    tolva_int16 m_left;
    bool m_leftUnsigned;
    tolva_int16 m_right;
    // The names are spelled out as text because they may differ from the codes above: an unsigned
    // INTEGER on the left is reported as SQL_BIGINT.
    const char* m_leftName;
    const char* m_rightName;
    const char* m_operation;
};

// Several rows are the mirror image of a pair that s_entries accepts, so a refusal holds for one
// order only. DECIMAL plus VARCHAR gives DECIMAL, but VARCHAR plus DECIMAL is refused; DATE plus
// INTERVAL_DAY gives a date, but INTERVAL_DAY plus DATE is refused; BIT divided by DOUBLE gives
// DOUBLE, but DOUBLE divided by BIT is refused. The two unsigned rows show that widening happens
// even when the other operand is not a number: BIGINT U beside a date is named SQL_DECIMAL.
const RefusedCase s_refused[] = {
    {AE_LTC_BOOLEAN, SQL_BINARY, S, SQL_BINARY, "SQL_BINARY", "SQL_BINARY", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_VARCHAR, S, SQL_LONGVARBINARY, "SQL_VARCHAR", "SQL_LONGVARBINARY", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_INTERVAL_DAY, S, SQL_CHAR, "SQL_INTERVAL_DAY", "SQL_CHAR", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_INTERVAL_DAY, S, SQL_INTEGER, "SQL_INTERVAL_DAY", "SQL_INTEGER", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_FLOAT, S, SQL_TYPE_TIMESTAMP, "SQL_FLOAT", "SQL_TYPE_TIMESTAMP", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_TYPE_TIMESTAMP, S, SQL_INTEGER, "SQL_TYPE_TIMESTAMP", "SQL_INTEGER", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_GUID, S, SQL_INTEGER, "SQL_GUID", "SQL_INTEGER", "boolean operation"},
    {AE_LTC_BOOLEAN, SQL_INTERVAL_DAY, S, SQL_INTERVAL_MONTH, "SQL_INTERVAL_DAY", "SQL_INTERVAL_MONTH",
     "boolean operation"},
    // The names are those of the types looked up, after the unsigned widening.
    {AE_LTC_BOOLEAN, SQL_INTEGER, U, SQL_INTERVAL_DAY, "SQL_BIGINT", "SQL_INTERVAL_DAY", "boolean operation"},
    {AE_LTC_UNION, SQL_BIGINT, U, SQL_TYPE_DATE, "SQL_DECIMAL", "SQL_TYPE_DATE", "union"},
    {AE_LTC_SUBTRACT, SQL_TYPE_TIME, S, SQL_TYPE_TIME, "SQL_TYPE_TIME", "SQL_TYPE_TIME", "binary minus"},
    {AE_LTC_SUBTRACT, SQL_CHAR, S, SQL_CHAR, "SQL_CHAR", "SQL_CHAR", "binary minus"},
    {AE_LTC_SUBTRACT, SQL_INTEGER, S, SQL_TYPE_DATE, "SQL_INTEGER", "SQL_TYPE_DATE", "binary minus"},
    {AE_LTC_ADD, SQL_TYPE_DATE, S, SQL_INTERVAL_HOUR, "SQL_TYPE_DATE", "SQL_INTERVAL_HOUR", "binary plus"},
    {AE_LTC_ADD, SQL_TYPE_TIME, S, SQL_INTERVAL_DAY_TO_HOUR, "SQL_TYPE_TIME", "SQL_INTERVAL_DAY_TO_HOUR",
     "binary plus"},
    {AE_LTC_ADD, SQL_INTERVAL_DAY, S, SQL_TYPE_DATE, "SQL_INTERVAL_DAY", "SQL_TYPE_DATE", "binary plus"},
    {AE_LTC_ADD, SQL_VARCHAR, S, SQL_DECIMAL, "SQL_VARCHAR", "SQL_DECIMAL", "binary plus"},
    {AE_LTC_ADD, SQL_DECIMAL, S, SQL_CHAR, "SQL_DECIMAL", "SQL_CHAR", "binary plus"},
    {AE_LTC_ADD, SQL_BIT, S, SQL_TYPE_DATE, "SQL_BIT", "SQL_TYPE_DATE", "binary plus"},
    {AE_LTC_ADD, SQL_TYPE_TIME, S, SQL_INTEGER, "SQL_TYPE_TIME", "SQL_INTEGER", "binary plus"},
    {AE_LTC_DIVIDE, SQL_INTEGER, S, SQL_INTERVAL_DAY, "SQL_INTEGER", "SQL_INTERVAL_DAY", "divide"},
    {AE_LTC_DIVIDE, SQL_DOUBLE, S, SQL_BIT, "SQL_DOUBLE", "SQL_BIT", "divide"},
    {AE_LTC_MULTIPLY, SQL_INTERVAL_DAY, S, SQL_INTERVAL_DAY, "SQL_INTERVAL_DAY", "SQL_INTERVAL_DAY", "multiply"},
    {AE_LTC_UNION, SQL_TYPE_DATE, S, SQL_TYPE_TIME, "SQL_TYPE_DATE", "SQL_TYPE_TIME", "union"},
    {AE_LTC_EXCEPT, SQL_BIT, S, SQL_INTEGER, "SQL_BIT", "SQL_INTEGER", "except"},
    {AE_LTC_INTERSECT, SQL_VARCHAR, S, SQL_INTEGER, "SQL_VARCHAR", "SQL_INTEGER", "intersect"},
};

TEST_F(LookupTable, RefusesIncompatiblePairsNamingBothTypesAndTheOperation)
{
    for (const RefusedCase& c : s_refused)
    {
        // GetEntry reports a refusal by raising an error, and RaisedBy hands back its key and
        // parameters for the checks below.
        const SupportTest::ErrorShape error = RaisedBy(
            [&] { AESqlTypesLookupTable::GetEntry(c.m_code, c.m_left, c.m_leftUnsigned, c.m_right, false); });
        EXPECT_EQ("IncompatibleBinaryOperandTypes", error.m_key) << c.m_leftName << " with " << c.m_rightName;
        // The whole vector is compared, which fixes the order as well as the texts: left type,
        // right type, operation.
        EXPECT_EQ((std::vector<std::string>{c.m_leftName, c.m_rightName, c.m_operation}), error.m_params);
        // FindEntry answers the same refusal with a return value instead of an error. The two must
        // agree, because the table-wide tests below use FindEntry to walk over refused cells.
        EXPECT_EQ(AE_INCOMPATIBLE_TYPES,
                  AESqlTypesLookupTable::FindEntry(c.m_code, c.m_left, c.m_leftUnsigned, c.m_right, false));
    }
}

TEST_F(LookupTable, RefusesTypesOutsideTheTablesBeforeLookingAtTheCode)
{
    const tolva_int16 unknownTypes[] = {SQL_UNKNOWN_TYPE, -150, 94};
    for (tolva_int16 type : unknownTypes)
    {
        // Each unknown type is tried on both sides, with a valid INTEGER on the other, so neither
        // operand can go unchecked.
        for (bool onLeft : {true, false})
        {
            const SupportTest::ErrorShape error = RaisedBy([&] {
                // The code 12 is invalid as well and would raise InvalidArgument by itself.
                // Getting InvalidSqlDataType therefore shows that the types are examined first.
                AESqlTypesLookupTable::GetEntry(static_cast<AELookupTableCode>(12), onLeft ? type : SQL_INTEGER,
                                                false, onLeft ? SQL_INTEGER : type, false);
            });
            EXPECT_EQ("InvalidSqlDataType", error.m_key) << type;
            // ASSERT stops the test here when the count is wrong, since the next lines index into
            // the vector. The third parameter is counted but its value is not compared.
            ASSERT_EQ(3u, error.m_params.size());
            EXPECT_EQ("UNKNOWN", error.m_params[0]);
            EXPECT_EQ("AETree/AESqlTypesLookupTable", error.m_params[1]);
        }
    }
}

TEST_F(LookupTable, RefusesACodeOutsideTheEnumeration)
{
    for (int code : {-1, 8, 100})
    {
        // Both operands are valid INTEGERs, so the code is the only thing left to refuse. The
        // naming function below must refuse the same codes with the same key.
        const SupportTest::ErrorShape error = RaisedBy([&] {
            AESqlTypesLookupTable::GetEntry(static_cast<AELookupTableCode>(code), SQL_INTEGER, false, SQL_INTEGER,
                                            false);
        });
        EXPECT_EQ("InvalidArgument", error.m_key) << code;
        EXPECT_EQ("InvalidArgument", RaisedBy([&] {
                                         AESqlTypesLookupTable::GetStringForLUTCode(
                                             static_cast<AELookupTableCode>(code));
                                     }).m_key);
    }
}

TEST_F(LookupTable, NamesEachOperationAndItsOperator)
{
    struct CodeCase
    {
        AELookupTableCode m_code;
        const char* m_text;
        // The value -2 marks a code that has no operator identifier; the loop below then expects
        // an error instead of a number.
        int m_operator;
    };
    const CodeCase cases[] = {
        {AE_LTC_ADD, "binary plus", SE_OP_ADD},       {AE_LTC_SUBTRACT, "binary minus", SE_OP_SUBTRACT},
        {AE_LTC_DIVIDE, "divide", SE_OP_DIVIDE},      {AE_LTC_MULTIPLY, "multiply", SE_OP_MULTIPLY},
        {AE_LTC_BOOLEAN, "boolean operation", -2},    {AE_LTC_UNION, "union", SE_OP_UNION},
        {AE_LTC_EXCEPT, "except", SE_OP_EXCEPT},      {AE_LTC_INTERSECT, "intersect", SE_OP_INTERSECT},
    };
    for (const CodeCase& c : cases)
    {
        EXPECT_EQ(c.m_text, NameOf(AESqlTypesLookupTable::GetStringForLUTCode(c.m_code)));
        // A boolean operation covers no single operator in this mapping, so LUTCodeToOperatorID
        // raises InvalidArgument for it, although the code itself is valid and has a name.
        if (-2 == c.m_operator)
        {
            EXPECT_EQ("InvalidArgument",
                      RaisedBy([&] { AESqlTypesLookupTable::LUTCodeToOperatorID(c.m_code); }).m_key);
        }
        else
        {
            EXPECT_EQ(c.m_operator, AESqlTypesLookupTable::LUTCodeToOperatorID(c.m_code)) << c.m_text;
        }
    }
    // The loop compares with the constants by name and would still pass if they were renumbered.
    // These three lines pin the numbers themselves at several points of the enumeration.
    EXPECT_EQ(0, SE_OP_ADD);
    EXPECT_EQ(3, SE_OP_DIVIDE);
    EXPECT_EQ(10, SE_OP_INTERSECT);
}

TEST_F(LookupTable, GivesEveryTypeOneRowAndTheOldDatetimeCodesTheNewOnesRows)
{
    // The position in this array is the row expected for the type: SQL_CHAR is 0, SQL_DOUBLE 19,
    // SQL_INTERVAL_DAY 22 and SQL_GUID 35. Sorting the list or inserting a type in the middle
    // shifts all later expectations.
    const tolva_int16 codes[] = {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_BIT, SQL_TINYINT, SQL_SMALLINT,
                                 SQL_INTEGER, SQL_BIGINT, SQL_FLOAT, SQL_REAL, SQL_DECIMAL, SQL_NUMERIC,
                                 SQL_TYPE_TIMESTAMP, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR, SQL_BINARY,
                                 SQL_VARBINARY, SQL_LONGVARBINARY, SQL_DOUBLE, SQL_TYPE_DATE, SQL_TYPE_TIME,
                                 SQL_INTERVAL_DAY, SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE,
                                 SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR, SQL_INTERVAL_HOUR_TO_MINUTE,
                                 SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE, SQL_INTERVAL_MINUTE_TO_SECOND,
                                 SQL_INTERVAL_MONTH, SQL_INTERVAL_SECOND, SQL_INTERVAL_YEAR,
                                 SQL_INTERVAL_YEAR_TO_MONTH, SQL_GUID};
    // The loop below reads 36 elements, so a shorter list has to end the test before it runs past
    // the array.
    ASSERT_EQ(36u, sizeof(codes) / sizeof(codes[0]));
    for (tolva_int16 index = 0; index < 36; ++index)
    {
        EXPECT_EQ(index, AESqlTypesLookupTable::GetIndexForType(codes[index])) << codes[index];
    }
    // The older datetime codes have no rows of their own. They land on those of SQL_TYPE_DATE,
    // SQL_TYPE_TIME and SQL_TYPE_TIMESTAMP, at positions 20, 21 and 12 of the list above.
    EXPECT_EQ(20, AESqlTypesLookupTable::GetIndexForType(SQL_DATE));
    EXPECT_EQ(21, AESqlTypesLookupTable::GetIndexForType(SQL_TIME));
    EXPECT_EQ(12, AESqlTypesLookupTable::GetIndexForType(SQL_TIMESTAMP));
}

// Every type code the tables hold.
std::vector<tolva_int16> AllTypes()
{
    std::vector<tolva_int16> types;
    for (int index = 0; index < AE_IX_COUNT; ++index)
    {
        // Going by row index yields one code per row, so types added to the tables join the
        // table-wide tests without a change here.
        types.push_back(AESqlTypeRules::TypeAt(index));
    }
    return types;
}

bool IsIntervalCode(tolva_int16 in_type)
{
    // The ODBC interval codes form one unbroken range, from 101 for SQL_INTERVAL_YEAR to 113 for
    // SQL_INTERVAL_MINUTE_TO_SECOND, so two comparisons are enough.
    return SQL_INTERVAL_YEAR <= in_type && in_type <= SQL_INTERVAL_MINUTE_TO_SECOND;
}

bool IsYearMonthCode(tolva_int16 in_type)
{
    // These three codes are 101, 102 and 107, with day-time intervals in between, so a range test
    // would not do.
    return SQL_INTERVAL_YEAR == in_type || SQL_INTERVAL_MONTH == in_type || SQL_INTERVAL_YEAR_TO_MONTH == in_type;
}

// The table-wide test walks this list, so an operation missing from it would go unchecked there.
const AELookupTableCode s_allCodes[] = {AE_LTC_ADD,     AE_LTC_SUBTRACT, AE_LTC_DIVIDE, AE_LTC_MULTIPLY,
                                        AE_LTC_BOOLEAN, AE_LTC_UNION,    AE_LTC_EXCEPT, AE_LTC_INTERSECT};

TEST_F(LookupTable, EveryCellIsATypeOfTheTablesOrARefusal)
{
    const std::vector<tolva_int16> types = AllTypes();
    for (AELookupTableCode code : s_allCodes)
    {
        for (tolva_int16 left : types)
        {
            for (tolva_int16 right : types)
            {
                // FindEntry is used because a refused cell is a normal outcome here and must not
                // raise. Both operands are passed as signed, so no widening shifts the lookup and
                // each pair reads exactly its own cell. With 36 types, that makes 8 x 36 x 36 =
                // 10368 cells.
                const tolva_int16 entry = AESqlTypesLookupTable::FindEntry(code, left, false, right, false);
                if (AE_INCOMPATIBLE_TYPES != entry)
                {
                    // GetIndexForType raises an error for a type outside the tables, so returning
                    // normally proves that the entry is one of them.
                    EXPECT_NO_THROW(AESqlTypesLookupTable::GetIndexForType(entry));
                    // The older datetime codes would pass the check above, since they share rows
                    // with the newer ones. They need this separate check to be kept out of the
                    // results.
                    EXPECT_TRUE(SQL_DATE != entry && SQL_TIME != entry && SQL_TIMESTAMP != entry);
                }
            }
        }
    }
}

TEST_F(LookupTable, IntervalsMeetAlikeInEveryTableThatHoldsThem)
{
    // A day-time interval with a year-month one never meets; within a family
    // the result spans both operands' fields, whichever comes first.
    const std::vector<tolva_int16> types = AllTypes();
    // MULTIPLY is not in this list, as an interval times an interval is a refusal there and has no
    // result to compare.
    const AELookupTableCode codes[] = {AE_LTC_ADD, AE_LTC_SUBTRACT, AE_LTC_BOOLEAN, AE_LTC_UNION};
    for (tolva_int16 left : types)
    {
        for (tolva_int16 right : types)
        {
            if (!IsIntervalCode(left) || !IsIntervalCode(right))
            {
                continue;
            }
            // The ADD cell serves as the reference for the pair. It is checked against its mirror
            // image and the family rules first, and then the other tables are compared with it.
            const tolva_int16 expected = AESqlTypesLookupTable::FindEntry(AE_LTC_ADD, left, false, right, false);
            EXPECT_EQ(expected, AESqlTypesLookupTable::FindEntry(AE_LTC_ADD, right, false, left, false));
            if (IsYearMonthCode(left) != IsYearMonthCode(right))
            {
                // INTERVAL_DAY with INTERVAL_MONTH, for example, must be refused in either order.
                EXPECT_EQ(AE_INCOMPATIBLE_TYPES, expected) << left << " with " << right;
            }
            else
            {
                // This checks only that the result stays in the operands' family. Exact spans are
                // listed in s_entries, such as SECOND with MINUTE giving MINUTE_TO_SECOND.
                EXPECT_EQ(IsYearMonthCode(left), IsYearMonthCode(expected)) << left << " with " << right;
            }
            if (left == right)
            {
                // An interval combined with its own type has no further fields to span, so the
                // type must come back unchanged.
                EXPECT_EQ(left, expected);
            }
            for (AELookupTableCode code : codes)
            {
                EXPECT_EQ(expected, AESqlTypesLookupTable::FindEntry(code, left, false, right, false))
                    << "code " << code << ": " << left << " with " << right;
            }
        }
    }
}

TEST_F(LookupTable, BinaryValuesAreNeverCompared)
{
    // Each binary type is tried on both sides of every type, the binary ones included. The refusal
    // belongs to the boolean table: a union of two BINARY operands does have a result.
    for (tolva_int16 binary : {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY})
    {
        for (tolva_int16 other : AllTypes())
        {
            EXPECT_EQ(AE_INCOMPATIBLE_TYPES,
                      AESqlTypesLookupTable::FindEntry(AE_LTC_BOOLEAN, binary, false, other, false));
            EXPECT_EQ(AE_INCOMPATIBLE_TYPES,
                      AESqlTypesLookupTable::FindEntry(AE_LTC_BOOLEAN, other, false, binary, false));
        }
    }
}

TEST_F(LookupTable, SumsAndDifferencesOfIntegersAreExactWhereProductsAndQuotientsAreApproximate)
{
    // A DOUBLE holds integers exactly only up to 2^53; a BIGINT operand can
    // outgrow BIGINT, so its sum or difference is NUMERIC.
    const tolva_int16 integers[] = {SQL_BIT, SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT};
    for (tolva_int16 left : integers)
    {
        for (tolva_int16 right : integers)
        {
            // Two signed INTEGERs add up to at most 4294967294, which fits a BIGINT easily. The
            // largest BIGINT plus 1 no longer fits, so one BIGINT operand is enough to expect
            // NUMERIC.
            const tolva_int16 exact = (SQL_BIGINT == left || SQL_BIGINT == right) ? SQL_NUMERIC : SQL_BIGINT;
            // Both operands get the same sign on purpose. Mixed signs would widen one of them, and
            // INTEGER U plus INTEGER S would then give NUMERIC rather than the BIGINT expected
            // here.
            for (bool isUnsigned : {false, true})
            {
                EXPECT_EQ(exact, AESqlTypesLookupTable::GetEntry(AE_LTC_ADD, left, isUnsigned, right, isUnsigned))
                    << left << " + " << right;
                EXPECT_EQ(exact,
                          AESqlTypesLookupTable::GetEntry(AE_LTC_SUBTRACT, left, isUnsigned, right, isUnsigned))
                    << left << " - " << right;
            }
            // Products and quotients are DOUBLE for every pair, even BIT with BIT, so the size of
            // the operands plays no part as it does for sums.
            EXPECT_EQ(SQL_DOUBLE, AESqlTypesLookupTable::GetEntry(AE_LTC_MULTIPLY, left, false, right, false));
            EXPECT_EQ(SQL_DOUBLE, AESqlTypesLookupTable::GetEntry(AE_LTC_DIVIDE, left, false, right, false));
        }
    }
}

} // namespace
