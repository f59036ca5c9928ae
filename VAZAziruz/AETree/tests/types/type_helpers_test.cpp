// The type helpers the rules share: numeric types, the common unsigned rule,
// type precedence, copies of metadata, and the operand check of predicates.
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "type_rules_support.h"

using namespace TypeRulesTest;
using namespace Tolva::VAZAziruz;

namespace {

// Calls static helpers of AEUtils and AESemantics directly and compares what they return, or the
// key of what they raise, with expected values. The fixture adds nothing of its own: TypeRules
// installs the type utilities and the metadata factory in SetUp, and MakeType reads that factory,
// so a test that builds metadata has to run on this class. The table-driven tests stream the type
// codes into the failure message, which is how a failing row is found.
class TypeHelpers : public TypeRules
{
};

TEST_F(TypeHelpers, NumericTypesAreIntegersExactApproximateAndBit)
{
    for (tolva_int16 type : {SQL_BIT, SQL_TINYINT, SQL_BIGINT, SQL_DECIMAL, SQL_NUMERIC, SQL_REAL, SQL_DOUBLE})
    {
        EXPECT_TRUE(AEUtils::IsTypeNumeric(MakeType(type).Get())) << type;
    }
    for (tolva_int16 type : {SQL_CHAR, SQL_VARBINARY, SQL_TYPE_DATE, SQL_INTERVAL_DAY, SQL_GUID})
    {
        EXPECT_FALSE(AEUtils::IsTypeNumeric(MakeType(type).Get())) << type;
    }
}

TEST_F(TypeHelpers, AnIntegerResultIsUnsignedOnlyWhenBothOperandsAre)
{
    // One signed operand is enough to make an integer result signed, whichever side it is on.
    // SQL_DOUBLE and SQL_VARCHAR answer true even with a signed operand, so the flags decide
    // nothing in those two rows.
    EXPECT_FALSE(AEUtils::IsCoercedTypeUnsigned(SQL_INTEGER, true, false));
    EXPECT_FALSE(AEUtils::IsCoercedTypeUnsigned(SQL_BIGINT, false, true));
    EXPECT_FALSE(AEUtils::IsCoercedTypeUnsigned(SQL_TINYINT, false, false));
    EXPECT_TRUE(AEUtils::IsCoercedTypeUnsigned(SQL_SMALLINT, true, true));
    EXPECT_TRUE(AEUtils::IsCoercedTypeUnsigned(SQL_DOUBLE, false, false));
    EXPECT_TRUE(AEUtils::IsCoercedTypeUnsigned(SQL_VARCHAR, true, false));
}

TEST_F(TypeHelpers, PrecedenceRanksDatetimesFirstAndCharLast)
{
    struct Case
    {
        tolva_int16 m_left;
        tolva_int16 m_right;
        tolva_int16 m_result;
    };
    // Most rows put the winner on the right, so returning the left operand would fail. SQL_CHAR
    // and SQL_VARBINARY are tested both ways round and the left one wins each time: neither
    // outranks the other, and operand order matters there.
    const Case cases[] = {
        {SQL_INTEGER, SQL_DOUBLE, SQL_DOUBLE},
        {SQL_CHAR, SQL_VARCHAR, SQL_VARCHAR},
        {SQL_CHAR, SQL_CHAR, SQL_CHAR},
        {SQL_VARBINARY, SQL_CHAR, SQL_VARBINARY},
        {SQL_CHAR, SQL_VARBINARY, SQL_CHAR},
        {SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {SQL_DATE, SQL_INTERVAL_DAY_TO_SECOND, SQL_DATE},
        {SQL_INTERVAL_SECOND, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_MINUTE},
        {SQL_INTERVAL_YEAR, SQL_WLONGVARCHAR, SQL_INTERVAL_YEAR},
        {SQL_GUID, SQL_LONGVARCHAR, SQL_LONGVARCHAR},
        {SQL_NUMERIC, SQL_GUID, SQL_GUID},
        {SQL_DECIMAL, SQL_NUMERIC, SQL_NUMERIC},
        {SQL_REAL, SQL_FLOAT, SQL_FLOAT},
        {SQL_BIT, SQL_TINYINT, SQL_TINYINT},
        {SQL_WCHAR, SQL_BIT, SQL_BIT},
        {SQL_VARCHAR, SQL_WCHAR, SQL_WCHAR},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_result, AEUtils::ComputeTypeUsingPrecedence(c.m_left, c.m_right))
            << c.m_left << " with " << c.m_right;
    }
}

TEST_F(TypeHelpers, ACloneIsIndependentOfItsSource)
{
    AutoPtr<SqlTypeMetadata> source = MakeType(SQL_DECIMAL, -1, 12, 3);
    AutoPtr<SqlTypeMetadata> clone = AEUtils::CloneMetadata(source.Get());
    // Changed after the copy on purpose: if the clone shared its source's data, the precision read
    // below would be 20, not 12.
    source->SetPrecision(20);
    EXPECT_EQ(SQL_DECIMAL, clone->GetSqlType());
    EXPECT_EQ(12, clone->GetPrecision());
    EXPECT_EQ(3, clone->GetScale());
}

TEST_F(TypeHelpers, PredicatesRefuseBinaryOperandsAndLikeWantsCharacters)
{
    struct Case
    {
        tolva_int16 m_left;
        tolva_int16 m_right;
        PSNonTerminalType m_predicate;
        // Key of the expected error; empty when the operands are accepted, matching the empty
        // shape RaisedBy returns if nothing is thrown.
        const char* m_error;
    };
    // SQL_BINARY under LIKE expects the LIKE key, not the binary one. SQL_INTEGER against
    // SQL_TYPE_DATE passes, so this check does not judge whether two types are comparable.
    const Case cases[] = {
        {SQL_VARCHAR, SQL_WCHAR, PS_NT_LIKE, ""},
        {SQL_INTEGER, SQL_VARCHAR, PS_NT_LIKE, "LikePredicateRequiresCharTypes"},
        {SQL_VARCHAR, SQL_TYPE_DATE, PS_NT_LIKE, "LikePredicateRequiresCharTypes"},
        {SQL_BINARY, SQL_VARCHAR, PS_NT_LIKE, "LikePredicateRequiresCharTypes"},
        {SQL_BINARY, SQL_BINARY, PS_NT_EQUALS_OP, "CompareBinaryTypesNotSupported"},
        {SQL_CHAR, SQL_LONGVARBINARY, PS_NT_LESS_THAN_OP, "CompareBinaryTypesNotSupported"},
        {SQL_VARBINARY, SQL_INTEGER, PS_NT_IN, "CompareBinaryTypesNotSupported"},
        {SQL_INTEGER, SQL_TYPE_DATE, PS_NT_EQUALS_OP, ""},
        {SQL_WLONGVARCHAR, SQL_CHAR, PS_NT_NOT_EQUALS_OP, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_error, RaisedBy([&] {
                                 AESemantics::ValidatePredicateOperands(c.m_left, c.m_right, c.m_predicate);
                             }).m_key)
            << c.m_left << " with " << c.m_right;
    }
}

} // namespace
