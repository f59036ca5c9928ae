// The column types of UNION, EXCEPT and INTERSECT: two columns, the columns
// of many branches, whole result column lists, and the data store's hook.
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"
#include "type_rules_support.h"

using namespace TypeRulesTest;
using namespace Tolva::VAZAziruz;

namespace {

// Checks how the columns of UNION, EXCEPT and INTERSECT get their type and attributes, from a
// single pair up to whole column lists. The simple tests call the pairwise rule directly. The
// others pass a coercion handler, which is asked for a type first, with the engine's rule filling
// in when it gives none, and which may then adjust the merged column metadata. RecordingHandler
// logs these calls so that their order can be compared. Columns are owned by local vectors and
// lent out as plain pointers, so the vectors must outlive the calls and the relations that use
// them.
class SetOperations : public TypeRules
{
};

struct SetTypeCase
{
    const char* m_what;
    AutoPtr<SqlTypeMetadata> m_left;
    AutoPtr<SqlTypeMetadata> m_right;
    // Selects the set operation, and with it the word that an error uses for it, such as "except".
    AELookupTableCode m_code;
    ExpectedType m_expected;
};

// A set column must hold the values of both sides. DECIMAL(10,2) with INTEGER needs 10 digits
// before the point and 2 after it, so it becomes (12,2). NUMERIC(10,2) with NUMERIC(6,4) needs 8 +
// 4, so it becomes (12,4). Text becomes a variable-length type, even for two CHAR columns, and a
// wide type if one side is wide.
TEST_F(SetOperations, TwoColumnsMeetInTheSetTypeWithItsSizes)
{
    const int ANY = ANY_SIZE;
    // The text rows mark out a limit: a length of 255 stays VARCHAR, while 256 and 300 move to the
    // LONG type. Binary columns have no such step here, as 400 stays VARBINARY.
    SetTypeCase cases[] = {
        {"CHAR(200) UNION CHAR(100)", MakeType(SQL_CHAR, 200), MakeType(SQL_CHAR, 100), AE_LTC_UNION,
         {SQL_VARCHAR, false, ANY, ANY, 200}},
        {"VARCHAR(200) UNION VARCHAR(300)", MakeType(SQL_VARCHAR, 200), MakeType(SQL_VARCHAR, 300), AE_LTC_UNION,
         {SQL_LONGVARCHAR, false, ANY, ANY, 300}},
        {"VARCHAR(255) EXCEPT CHAR(10)", MakeType(SQL_VARCHAR, 255), MakeType(SQL_CHAR, 10), AE_LTC_EXCEPT,
         {SQL_VARCHAR, false, ANY, ANY, 255}},
        {"WCHAR(10) INTERSECT VARCHAR(256)", MakeType(SQL_WCHAR, 10), MakeType(SQL_VARCHAR, 256), AE_LTC_INTERSECT,
         {SQL_WLONGVARCHAR, false, ANY, ANY, 256}},
        {"BINARY(10) UNION VARBINARY(400)", MakeType(SQL_BINARY, 10), MakeType(SQL_VARBINARY, 400), AE_LTC_UNION,
         {SQL_VARBINARY, false, ANY, ANY, 400}},
        {"DECIMAL(10,2) UNION INTEGER", MakeType(SQL_DECIMAL, -1, 10, 2), MakeType(SQL_INTEGER), AE_LTC_UNION,
         {SQL_DECIMAL, false, 12, 2, 19}},
        {"NUMERIC(10,2) EXCEPT NUMERIC(6,4)", MakeType(SQL_NUMERIC, -1, 10, 2), MakeType(SQL_NUMERIC, -1, 6, 4),
         AE_LTC_EXCEPT, {SQL_NUMERIC, false, 12, 4, 10}},
        {"DAY(3) UNION HOUR(5)", MakeType(SQL_INTERVAL_DAY, 3), MakeType(SQL_INTERVAL_HOUR, 5), AE_LTC_UNION,
         {SQL_INTERVAL_DAY_TO_HOUR, false, 0, ANY, 5}},
        {"SECOND(2,3) UNION MINUTE TO SECOND(4,6)", MakeType(SQL_INTERVAL_SECOND, 2, 3),
         MakeType(SQL_INTERVAL_MINUTE_TO_SECOND, 4, 6), AE_LTC_UNION,
         {SQL_INTERVAL_MINUTE_TO_SECOND, false, 6, ANY, 4}},
        {"SMALLINT UNION BIGINT", MakeType(SQL_SMALLINT), MakeType(SQL_BIGINT), AE_LTC_UNION,
         {SQL_BIGINT, false, ANY, ANY, 20}},
        // Both unsigned: the values of the upper half need an unsigned column.
        {"unsigned INTEGER UNION unsigned INTEGER", MakeUnsigned(SQL_INTEGER), MakeUnsigned(SQL_INTEGER),
         AE_LTC_UNION, {SQL_INTEGER, true, ANY, ANY, 4}},
        {"unsigned INTEGER UNION INTEGER", MakeUnsigned(SQL_INTEGER), MakeType(SQL_INTEGER), AE_LTC_UNION,
         {SQL_BIGINT, false, ANY, ANY, 20}},
        {"unsigned BIGINT UNION BIGINT", MakeUnsigned(SQL_BIGINT), MakeType(SQL_BIGINT), AE_LTC_UNION,
         {SQL_DECIMAL, false, 20, 0, 19}},
        // Fractional seconds survive.
        {"TIME(3) UNION TIME(0)", MakeType(SQL_TYPE_TIME, -1, 3), MakeType(SQL_TYPE_TIME, -1, 0), AE_LTC_UNION,
         {SQL_TYPE_TIME, false, 3, ANY, 6}},
        {"DATE UNION TIMESTAMP(9)", MakeType(SQL_TYPE_DATE), MakeType(SQL_TYPE_TIMESTAMP, -1, 9), AE_LTC_UNION,
         {SQL_TYPE_TIMESTAMP, false, 9, ANY, 16}},
        {"DOUBLE INTERSECT REAL", MakeType(SQL_DOUBLE), MakeType(SQL_REAL), AE_LTC_INTERSECT,
         {SQL_DOUBLE, false, ANY, ANY, 8}},
    };
    for (SetTypeCase& c : cases)
    {
        // Interval columns take the larger leading precision, so DAY(3) with HOUR(5) gives 5,
        // where a comparison of different leading fields widens to 9.
        AutoPtr<SqlTypeMetadata> type = AEMetadataUtils::CoerceTypeMetadataSetOp(*c.m_left, *c.m_right, c.m_code);
        ExpectType(c.m_expected, type.Get(), c.m_what);
    }
}

// Four octets are reserved per character for the narrow and the wide text alike, so 20 characters
// give 80. The decimal pair becomes (10,2), with 8 digits before the point, and takes 10 + 2 = 12
// octets.
TEST_F(SetOperations, OctetLengthOfASetColumn)
{
    // The operands are temporaries that are gone after this statement, so the returned type must
    // not refer to them.
    AutoPtr<SqlTypeMetadata> text = AEMetadataUtils::CoerceUnionType(*MakeType(SQL_CHAR, 20), *MakeType(SQL_CHAR, 5));
    EXPECT_EQ(80, text->GetOctetLength());
    AutoPtr<SqlTypeMetadata> wide =
        AEMetadataUtils::CoerceUnionType(*MakeType(SQL_WVARCHAR, 20), *MakeType(SQL_CHAR, 5));
    EXPECT_EQ(80, wide->GetOctetLength());
    AutoPtr<SqlTypeMetadata> exact =
        AEMetadataUtils::CoerceUnionType(*MakeType(SQL_DECIMAL, -1, 10, 2), *MakeType(SQL_DECIMAL, -1, 5, 0));
    EXPECT_EQ(12, exact->GetOctetLength());
}

// A date and a time share no field, and the pairwise rule raises an error instead of falling back
// to text. The message gives both types in operand order and then the operation.
TEST_F(SetOperations, RefusesColumnsThatCannotMeet)
{
    const SupportTest::ErrorShape error = RaisedBy([] {
        AEMetadataUtils::CoerceTypeMetadataSetOp(*MakeType(SQL_TYPE_DATE), *MakeType(SQL_TYPE_TIME), AE_LTC_EXCEPT);
    });
    EXPECT_EQ("IncompatibleBinaryOperandTypes", error.m_key);
    EXPECT_EQ((std::vector<std::string>{"SQL_TYPE_DATE", "SQL_TYPE_TIME", "except"}), error.m_params);
}

TEST_F(SetOperations, ALengthBeyondThirtyTwoBitsIsRefused)
{
    // Without this check a 32-bit build would fail for the wrong reason, because the length below
    // could not be represented in the first place.
    if (sizeof(tolva_unsigned_native) < 8)
    {
        GTEST_SKIP() << "a length is pointer-sized: none passes 32 bits in a 32-bit build";
    }
    const SupportTest::ErrorShape error = RaisedBy([] {
        // 2^33 is 8589934592, which fits the operand's length but not the 32-bit size of a column.
        // Cutting it to 32 bits would leave 0, so the conversion has to raise an error.
        AEMetadataUtils::CoerceUnionType(*MakeType(SQL_LONGVARCHAR, 1LL << 33), *MakeType(SQL_LONGVARCHAR, 5));
    });
    EXPECT_EQ("NumberCastError", error.m_key);
    // The count is asserted before the fourth parameter is read, so a shorter list ends the test
    // instead of being read past its end.
    ASSERT_LE(4u, error.m_params.size());
    EXPECT_EQ("due to being outside the bound of the new type.", error.m_params[3]);
}

// Records what it was asked; answers with in_answer's copies when set.
class RecordingHandler : public DSIExtCoercionHandler
{
public:
    // The three type hooks differ just in the word they log. That word shows which hook was called
    // for which operation.
    CoercedType CoerceUnionType(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                unsigned int in_leftSize, unsigned int in_rightSize) override
    {
        return Answer("union", in_left, in_right, in_leftSize, in_rightSize);
    }
    CoercedType CoerceExceptType(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                 unsigned int in_leftSize, unsigned int in_rightSize) override
    {
        return Answer("except", in_left, in_right, in_leftSize, in_rightSize);
    }
    CoercedType CoerceIntersectType(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                    unsigned int in_leftSize, unsigned int in_rightSize) override
    {
        return Answer("intersect", in_left, in_right, in_leftSize, in_rightSize);
    }
    // The metadata hooks return nothing and work on io_result in place, after the engine has
    // filled it.
    void CoerceUnionColumnMetadata(const DSIColumnMetadata& in_left, const DSIColumnMetadata& in_right,
                                   DSIColumnMetadata& io_result) override
    {
        Adjust("union", in_left, in_right, io_result);
    }
    void CoerceExceptColumnMetadata(const DSIColumnMetadata& in_left, const DSIColumnMetadata& in_right,
                                    DSIColumnMetadata& io_result) override
    {
        Adjust("except", in_left, in_right, io_result);
    }
    void CoerceIntersectColumnMetadata(const DSIColumnMetadata& in_left, const DSIColumnMetadata& in_right,
                                       DSIColumnMetadata& io_result) override
    {
        Adjust("intersect", in_left, in_right, io_result);
    }

    // SQL type of the answer, 0 for none.
    tolva_int16 m_answer = 0;
    // Entries are kept in call order, so comparing the whole vector checks the order as well as
    // the arguments.
    std::vector<std::string> m_calls;

private:
    // Logs each operand as its SQL type number with its size in brackets: CHAR(10) with
    // VARCHAR(20) under UNION reads "union type 1(10) 12(20)".
    CoercedType Answer(const char* in_operation, const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                       unsigned int in_leftSize, unsigned int in_rightSize)
    {
        m_calls.push_back(std::string(in_operation) + " type " + std::to_string(in_left.GetSqlType()) + "(" +
                          std::to_string(in_leftSize) + ") " + std::to_string(in_right.GetSqlType()) + "(" +
                          std::to_string(in_rightSize) + ")");
        // An empty answer leaves the decision to the engine's rule. The length 77 occurs in no
        // operand, so finding it in a result proves that the handler's type was used.
        return (0 == m_answer) ? CoercedType() : MakeType(m_answer, 77);
    }
    // Logs the name and nullability of the left column, the name of the right one and then the
    // nullability of the result. The last value shows that the engine's merge has already run when
    // the hook is called.
    void Adjust(const char* in_operation, const DSIColumnMetadata& in_left, const DSIColumnMetadata& in_right,
                DSIColumnMetadata& io_result)
    {
        m_calls.push_back(std::string(in_operation) + " metadata " + NameOf(in_left.m_name) + " " +
                          std::to_string(in_left.m_nullable) + " " + NameOf(in_right.m_name) + " " +
                          std::to_string(io_result.m_nullable));
        // Writes a field that the tests can recognise later, proving that changes made by the hook
        // reach the final metadata.
        io_result.m_label = tolva_wstring("adjusted");
    }
};

// The pointers stay valid as long as the vector passed in keeps its columns. Ownership does not
// move, so the result may be a temporary in a call but must not outlive the owners.
std::vector<IColumn*> Borrow(const std::vector<AutoPtr<DSIResultSetColumn>>& in_columns)
{
    std::vector<IColumn*> columns;
    for (const AutoPtr<DSIResultSetColumn>& column : in_columns)
    {
        columns.push_back(column.Get());
    }
    return columns;
}

// Branches are folded from the left. CHAR(10) with VARCHAR(20) gives VARCHAR(20), and that
// intermediate type meets CHAR(300) to give LONGVARCHAR(300). The log confirms it: the second
// merge starts from 12(20), not from the first branch's 1(10).
TEST_F(SetOperations, AUnionOfManyBranchesMergesOneBranchAtATime)
{
    std::vector<AutoPtr<DSIResultSetColumn>> branches;
    branches.push_back(MakeColumn(MakeType(SQL_CHAR, 10), "t", "a", DSI_NO_NULLS));
    branches.push_back(MakeColumn(MakeType(SQL_VARCHAR, 20), "u", "b", DSI_NO_NULLS));
    branches.push_back(MakeColumn(MakeType(SQL_CHAR, 300), "v", "c", DSI_NULLABLE));
    RecordingHandler handler;
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> metadata;
    // Type and metadata start out null and are filled by the call, which gives the caller
    // ownership of both.
    AEMetadataUtils::CoerceMetadataForUnion(handler, Borrow(branches), type, metadata);

    EXPECT_EQ(SQL_LONGVARCHAR, type->GetSqlType());
    EXPECT_EQ(300u, type->GetLengthOrIntervalPrecision());
    // The size is stored in the type and in the column metadata, and both have to show the final
    // length.
    EXPECT_EQ(300u, metadata->m_charOrBinarySize);
    EXPECT_EQ(DSI_NULLABLE, metadata->m_nullable);
    // The first branch names the column; the hook adjusts it after the
    // engine's rule and sees the metadata from before each merge.
    EXPECT_EQ("a", NameOf(metadata->m_name));
    EXPECT_EQ("adjusted", NameOf(metadata->m_label));
    // Type and metadata hooks alternate, one pair per merge, so three branches give two pairs. In
    // the last line the left side is still not nullable, while the result already is because of
    // branch c.
    const std::vector<std::string> calls = {
        "union type 1(10) 12(20)",
        "union metadata a 0 b 0",
        "union type 12(20) 1(300)",
        "union metadata a 0 c 1",
    };
    EXPECT_EQ(calls, handler.m_calls);
}

// With a single branch there is nothing to merge, so type, sizes and nullability come through
// unchanged. The plain handler base class is enough here, as no answer is expected from it.
TEST_F(SetOperations, AUnionOfOneBranchIsThatBranch)
{
    std::vector<AutoPtr<DSIResultSetColumn>> branches;
    branches.push_back(MakeColumn(MakeType(SQL_DECIMAL, -1, 12, 3), "t", "a", DSI_NO_NULLS));
    DSIExtCoercionHandler handler;
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> metadata;
    AEMetadataUtils::CoerceMetadataForUnion(handler, Borrow(branches), type, metadata);
    EXPECT_EQ(SQL_DECIMAL, type->GetSqlType());
    EXPECT_EQ(12, type->GetPrecision());
    EXPECT_EQ(3, type->GetScale());
    EXPECT_EQ(DSI_NO_NULLS, metadata->m_nullable);
}

// An integer and a date have no common set type under the engine's rule. The handler's answer is
// accepted all the same, so it must be asked before the rule can raise its error.
TEST_F(SetOperations, TheHandlersTypeTakesPrecedenceOverTheRule)
{
    std::vector<AutoPtr<DSIResultSetColumn>> branches;
    branches.push_back(MakeColumn(MakeType(SQL_INTEGER), "t", "a"));
    branches.push_back(MakeColumn(MakeType(SQL_TYPE_DATE), "u", "b"));
    RecordingHandler handler;
    handler.m_answer = SQL_WVARCHAR;
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> metadata;
    AEMetadataUtils::CoerceMetadataForUnion(handler, Borrow(branches), type, metadata);
    EXPECT_EQ(SQL_WVARCHAR, type->GetSqlType());
    // The handler's length reaches the column metadata too, which keeps the column's size in step
    // with its replaced type.
    EXPECT_EQ(77u, metadata->m_charOrBinarySize);
}

// The first merge succeeds with BIGINT and the second one fails on the date. The error still lists
// the branches' own types in their order, not the intermediate type, so a user can find the branch
// that does not fit.
TEST_F(SetOperations, AUnionPositionThatCannotMeetNamesEveryBranchsType)
{
    std::vector<AutoPtr<DSIResultSetColumn>> branches;
    branches.push_back(MakeColumn(MakeType(SQL_INTEGER), "t", "a"));
    branches.push_back(MakeColumn(MakeType(SQL_BIGINT), "u", "b"));
    branches.push_back(MakeColumn(MakeType(SQL_TYPE_DATE), "v", "c"));
    DSIExtCoercionHandler handler;
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> metadata;
    const SupportTest::ErrorShape error =
        RaisedBy([&] { AEMetadataUtils::CoerceMetadataForUnion(handler, Borrow(branches), type, metadata); });
    EXPECT_EQ("IncompatibleColumnTypes", error.m_key);
    EXPECT_EQ((std::vector<std::string>{"(SQL_INTEGER, SQL_BIGINT, SQL_TYPE_DATE)"}), error.m_params);
    // The output is still null after a failure, so a caller does not receive the type of the
    // merges that had succeeded.
    EXPECT_TRUE(type.IsNull());
}

// Columns are paired by position and their names play no part: a meets x, and b meets y. The
// result takes its names from the left operand.
TEST_F(SetOperations, ResultColumnsOfTwoOperandsPositionByPosition)
{
    std::vector<AutoPtr<DSIResultSetColumn>> left;
    left.push_back(MakeColumn(MakeType(SQL_CHAR, 200), "t", "a", DSI_NO_NULLS));
    left.push_back(MakeColumn(MakeType(SQL_INTEGER), "t", "b", DSI_NO_NULLS));
    std::vector<AutoPtr<DSIResultSetColumn>> right;
    right.push_back(MakeColumn(MakeType(SQL_CHAR, 100), "u", "x", DSI_NO_NULLS));
    right.push_back(MakeColumn(MakeType(SQL_NUMERIC, -1, 15, 4), "u", "y", DSI_NULLABLE));
    RecordingHandler handler;
    AutoPtr<DSIResultSetColumns> columns = AEMetadataUtils::GetMetadataColsForSetOperation(
        handler, Borrow(left), Borrow(right), AE_LTC_EXCEPT, SE_ERR_INCOMPATIBLE_EXCEPT_COLUMN_TYPES);

    ASSERT_EQ(2, columns->GetColumnCount());
    IColumn* text = columns->GetColumn(0);
    EXPECT_EQ(SQL_VARCHAR, text->GetMetadata()->GetSqlType());
    EXPECT_EQ(200u, text->GetColumnSize());
    EXPECT_EQ(DSI_NO_NULLS, text->IsNullable());
    EXPECT_EQ("a", NameOf(text->GetColumnMetadata().m_name));
    IColumn* number = columns->GetColumn(1);
    EXPECT_EQ(SQL_NUMERIC, number->GetMetadata()->GetSqlType());
    // INTEGER has 10 digits and NUMERIC(15,4) has 11 before the point, so 11 + 4 gives 15 and the
    // numeric operand's sizes are already enough.
    EXPECT_EQ(15, number->GetMetadata()->GetPrecision());
    EXPECT_EQ(4, number->GetMetadata()->GetScale());
    // The right column's nullability counts even for EXCEPT, although the rows of such a result
    // come from the left operand.
    EXPECT_EQ(DSI_NULLABLE, number->IsNullable());
    // Both hooks run for one position before the next position starts. The handler gets the column
    // sizes of the operands, 10 for the INTEGER and 15 for the NUMERIC.
    const std::vector<std::string> calls = {
        "except type 1(200) 1(100)",
        "except metadata a 0 x 0",
        "except type 4(10) 2(15)",
        "except metadata b 0 y 1",
    };
    EXPECT_EQ(calls, handler.m_calls);
}

// The first pair fits, so the error must come from the second position. Its key follows the error
// code that the caller passes in, which is why each operation supplies its own.
TEST_F(SetOperations, AnIncompatiblePairOfTwoOperandsNamesBothColumns)
{
    std::vector<AutoPtr<DSIResultSetColumn>> left;
    left.push_back(MakeColumn(MakeType(SQL_INTEGER), "t", "a"));
    left.push_back(MakeColumn(MakeType(SQL_VARCHAR, 5), "", "expr"));
    std::vector<AutoPtr<DSIResultSetColumn>> right;
    right.push_back(MakeColumn(MakeType(SQL_INTEGER), "u", "x"));
    right.push_back(MakeColumn(MakeType(SQL_INTEGER), "u", "y"));
    DSIExtCoercionHandler handler;
    const SupportTest::ErrorShape error = RaisedBy([&] {
        AEMetadataUtils::GetMetadataColsForSetOperation(handler, Borrow(left), Borrow(right), AE_LTC_UNION,
                                                        SE_ERR_INCOMPATIBLE_UNION_COLUMN_TYPES);
    });
    EXPECT_EQ("IncompatibleUnionColumnTypes", error.m_key);
    // A column without a table name is shown by its name alone, and the other one as table and
    // column.
    EXPECT_EQ((std::vector<std::string>{"expr", "u.y"}), error.m_params);

    // Leaves one right column against two left ones. The lists are borrowed again inside the
    // lambda, so the call sees the shortened vector.
    right.pop_back();
    const SupportTest::ErrorShape fewer = RaisedBy([&] {
        AEMetadataUtils::GetMetadataColsForSetOperation(handler, Borrow(left), Borrow(right), AE_LTC_INTERSECT,
                                                        SE_ERR_INCOMPATIBLE_INTERSECT_COLUMN_TYPES);
    });
    // A wrong column count has its own error key, whatever code the caller passed, and its
    // parameter names the operation.
    EXPECT_EQ("InvalidNumberColumnsSet", fewer.m_key);
    EXPECT_EQ((std::vector<std::string>{"intersect"}), fewer.m_params);
}

// A relation that shows borrowed columns.
class ColumnsRelation : public AETerminalExprT<AERelationalExpr>
{
public:
    // Stores the pointers alone, so the columns have to be owned elsewhere for as long as this
    // relation or a clone of it is in use.
    explicit ColumnsRelation(std::vector<IColumn*> in_columns) : m_columns(std::move(in_columns)) {}

    tolva_uint16 GetColumnCount() const override { return static_cast<tolva_uint16>(m_columns.size()); }
    // An index past the end raises std::out_of_range, so a wrong position cannot read beyond the
    // vector.
    IColumn* GetColumn(tolva_uint16 in_index) const override { return m_columns.at(in_index); }
    void SetDataNeeded(tolva_uint16, bool) override {}
    void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
    // The copy shares the borrowed columns with the original, and the caller owns the new node.
    ColumnsRelation* Clone() const override { return new ColumnsRelation(*this); }
    AENodeType GetNodeType() const override { return AE_NT_RX_TABLE; }
    tolva_wstring GetLogString() const override { return tolva_wstring("ColumnsRelation"); }

private:
    std::vector<IColumn*> m_columns;
};

// The left relation sets the number of result columns. The right one may have more, and its
// surplus third column is ignored: left has two columns, right has three, and the result has two.
TEST_F(SetOperations, ResultColumnsOfTwoRelationsFollowTheLeftOnesColumns)
{
    std::vector<AutoPtr<DSIResultSetColumn>> left;
    left.push_back(MakeColumn(MakeType(SQL_SMALLINT), "t", "a", DSI_NO_NULLS));
    left.push_back(MakeColumn(MakeType(SQL_WCHAR, 30), "t", "b", DSI_NO_NULLS));
    std::vector<AutoPtr<DSIResultSetColumn>> right;
    right.push_back(MakeColumn(MakeType(SQL_BIGINT), "u", "x", DSI_NULLABLE));
    right.push_back(MakeColumn(MakeType(SQL_VARCHAR, 300), "u", "y", DSI_NO_NULLS));
    right.push_back(MakeColumn(MakeType(SQL_TYPE_DATE), "u", "z", DSI_NO_NULLS));
    // The relations are declared after the vectors that own their columns, so they are destroyed
    // first and hold no dangling pointers.
    ColumnsRelation leftRelation(Borrow(left));
    ColumnsRelation rightRelation(Borrow(right));
    DSIExtCoercionHandler handler;
    AutoPtr<DSIResultSetColumns> columns = AEMetadataUtils::GetMetadataColsForSetOperation(
        handler, leftRelation, rightRelation, AE_LTC_INTERSECT, SE_ERR_INCOMPATIBLE_INTERSECT_COLUMN_TYPES);
    ASSERT_EQ(2, columns->GetColumnCount());
    EXPECT_EQ(SQL_BIGINT, columns->GetColumn(0)->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_NULLABLE, columns->GetColumn(0)->IsNullable());
    // A wide CHAR(30) with a narrow VARCHAR(300) needs both properties, the wide character type
    // and the long form for lengths above 255.
    EXPECT_EQ(SQL_WLONGVARCHAR, columns->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_EQ(300u, columns->GetColumn(1)->GetColumnSize());

    // Swapping the operands leaves the third left column without a partner. The call is refused,
    // so a surplus is accepted on the right side but not on the left.
    const SupportTest::ErrorShape fewer = RaisedBy([&] {
        AEMetadataUtils::GetMetadataColsForSetOperation(handler, rightRelation, leftRelation, AE_LTC_UNION,
                                                        SE_ERR_INCOMPATIBLE_UNION_COLUMN_TYPES);
    });
    EXPECT_EQ("InvalidNumberColumnsSet", fewer.m_key);
}

} // namespace
