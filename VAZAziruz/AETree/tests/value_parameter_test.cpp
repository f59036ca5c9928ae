// Dynamic parameters, NULL and DEFAULT: construction, the type a marker
// infers from its place, widening, bound values, equality and copies.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEDefault.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"

using namespace ValueTest;

namespace {

class Parameters : public ValueEngineNodes
{
protected:
    SharedPtr<AEParameter> Marker(tolva_uint16 in_index = 1)
    {
        // Markers are numbered from 1. The false makes an ordinary marker, not a static default.
        return SharedPtr<AEParameter>(new AEParameter(in_index, false, Context()));
    }
};

// c = ? with c a VARCHAR(20) column: the marker takes c's type, widened to
// the longest character literal only when parameters are widened.
TEST_F(Parameters, ComparedWithAColumnTheMarkerTakesItsTypeWidenedOnlyWhenAsked)
{
    for (const bool widen : {false, true})
    {
        // The limits come from the engine settings: 8000 for character literals and 900 for binary
        // ones. Only the first matters for a VARCHAR.
        SetLiteralLimits(8000, 900);
        SetWidenParameters(widen);
        TestTable table("t", {"c"});
        table.ColumnAt(0).Typed(SQL_VARCHAR, 20);
        table.ColumnAt(0).GetMetadata()->SetLengthOrIntervalPrecision(20);
        table.ColumnAt(0).GetMetadata()->SetOctetLength(20);
        SharedPtr<AEParameter> marker = Marker();
        TestBinary comparison(OwnedListOf({SharedPtr<AEValueExpr>(new AEColumn(&table, 0))}),
                              OwnedListOf({marker}), "c = ?", AE_NT_BX_COMPARISON);
        // Widening takes the larger of the column's 20 and the limit of 8000. The length, the
        // octet length and the column metadata must all follow, since each is read separately.
        const tolva_int64 expected = widen ? 8000 : 20;
        ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, expected}, marker->GetMetadata(), "c = ?");
        EXPECT_EQ(expected, marker->GetMetadata()->GetOctetLength());
        EXPECT_EQ(static_cast<tolva_uint32>(expected), marker->GetColumnMetadata().m_charOrBinarySize);
        EXPECT_EQ(marker->GetMetadata(), marker->GetMetadata()) << "inferred once and kept";
        // The framework sets the fixture up once per test, not once per loop pass, so each pass
        // renews it by hand. The last SetUp leaves a live fixture for the framework's own
        // TearDown.
        TearDown();
        SetUp();
    }
}

// The comparison node types its operands as it is built: ? = ? gives both
// markers INTEGER, c = ? the marker c's type.
TEST_F(Parameters, AComparisonTypesItsMarkersAsItIsBuilt)
{
    SetWidenParameters(false);
    // AEComparison takes lists on both sides, even for a single value, so each operand is wrapped
    // in a list of one.
    const auto listOf = [](SharedPtr<AEValueExpr> in_value) {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(in_value);
        return list;
    };
    SharedPtr<AEParameter> left = Marker(1);
    SharedPtr<AEParameter> right = Marker(2);
    AEComparison markers(Context(), SE_COMP_EQ, listOf(left), listOf(right));
    EXPECT_EQ(SQL_INTEGER, left->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, right->GetMetadata()->GetSqlType());

    SharedPtr<AEParameter> beside = Marker(3);
    // The column's 26 characters are 19 for date and time, a point and 6 fraction digits. The
    // marker must take over the precision of 6, not just the type code.
    AEComparison withColumn(Context(), SE_COMP_LT, listOf(Operand(SQL_TYPE_TIMESTAMP, 26, 6)), listOf(beside));
    ExpectType({SQL_TYPE_TIMESTAMP, false, 6, ANY_SIZE, ANY_SIZE}, beside->GetMetadata(), "c < ?");
}

TEST_F(Parameters, MarkersWithoutATypedNeighbourAreIntegers)
{
    SharedPtr<AEParameter> left = Marker(1);
    SharedPtr<AEParameter> right = Marker(2);
    // Each marker is the other's only neighbour, so neither has a type to lend and both fall back
    // to INTEGER.
    TestBinary comparison(OwnedListOf({left}), OwnedListOf({right}), "? = ?", AE_NT_BX_COMPARISON);
    ExpectType({SQL_INTEGER, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, left->GetMetadata(), "left");
    ExpectType({SQL_INTEGER, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, right->GetMetadata(), "right");

    // A select list gives no type; a marker outside a tree neither.
    SharedPtr<AEParameter> selected = Marker(3);
    TestFilter project(AutoPtr<AERelationalExpr>(new TestTable("t", {"a"})), AE_NT_RX_PROJECT);
    AEValueList selectList;
    // The marker has a neighbour in the list, but entries of a select list are not operands of
    // each other, so its type is not borrowed.
    selectList.AddNode(SharedPtr<AEValueExpr>(new TestValue()));
    selectList.AddNode(selected);
    selectList.SetParent(&project);
    EXPECT_EQ(SQL_INTEGER, selected->GetMetadata()->GetSqlType());
    // A marker with no parent has nowhere to search and takes the same INTEGER fallback.
    EXPECT_EQ(SQL_INTEGER, Marker(4)->GetMetadata()->GetSqlType());
}

// Each kind of neighbour the search reads.
TEST_F(Parameters, TheSearchReadsTheOtherOperandOfEachOperatorKind)
{
    SetWidenParameters(false);
    for (const AENodeType kind : {AE_NT_VX_ADD, AE_NT_VX_SUBTRACT, AE_NT_VX_MULTIPLY, AE_NT_VX_DIVIDE,
                                  AE_NT_BX_LIKEPREDICATE})
    {
        SharedPtr<AEParameter> marker = Marker();
        TestBinaryValue operation(TypedValue(SQL_DECIMAL), marker);
        // The kind can be set after construction because the marker searches only when GetMetadata
        // is first called. Asking for the type before this line would fix the answer for the wrong
        // kind of node.
        operation.m_kind = kind;
        EXPECT_EQ(SQL_DECIMAL, marker->GetMetadata()->GetSqlType()) << kind;
    }
    // A negated or renamed marker looks past its negation or name.
    SharedPtr<AEParameter> negated = Marker();
    // The marker's direct parent has no other operand, so the search must climb one more level to
    // find the DOUBLE.
    SharedPtr<AEValueExpr> negation(new TestUnaryValue(negated));
    TestBinaryValue difference(TypedValue(SQL_DOUBLE), negation);
    EXPECT_EQ(SQL_DOUBLE, negated->GetMetadata()->GetSqlType());

    // IN: the list beside the marker, else the value tested.
    SharedPtr<AEParameter> listed = Marker();
    // The SMALLINT in the marker's own list wins over the BIGINT being tested.
    TestBinary inList(OwnedListOf({TypedValue(SQL_BIGINT)}), OwnedListOf({listed, TypedValue(SQL_SMALLINT)}), "in",
                      AE_NT_BX_INPREDICATE);
    EXPECT_EQ(SQL_SMALLINT, listed->GetMetadata()->GetSqlType());
    SharedPtr<AEParameter> alone = Marker();
    // Here the list holds only markers, so the search goes on to the tested value and finds the
    // BIGINT.
    TestBinary inMarkers(OwnedListOf({TypedValue(SQL_BIGINT)}), OwnedListOf({alone, Marker(2)}), "in",
                         AE_NT_BX_INPREDICATE);
    EXPECT_EQ(SQL_BIGINT, alone->GetMetadata()->GetSqlType());

    // A SET clause: its target's type.
    SharedPtr<AEParameter> assigned = Marker();
    TestBinaryValue setClause(TypedValue(SQL_TYPE_DATE), assigned);
    setClause.m_kind = AE_NT_SETCLAUSE;
    EXPECT_EQ(SQL_TYPE_DATE, assigned->GetMetadata()->GetSqlType());

    // Under an aggregate there is nothing to follow.
    SharedPtr<AEParameter> aggregated = Marker();
    // The marker is the aggregate's only operand. The search ends there with INTEGER instead of
    // climbing further.
    TestUnaryValue aggregate(aggregated);
    aggregate.m_kind = AE_NT_VX_AGGR_FN;
    EXPECT_EQ(SQL_INTEGER, aggregated->GetMetadata()->GetSqlType());
}

// TOP ? counts rows: an unsigned BIGINT, a DOUBLE for a percentage; the
// skip and count of LIMIT are row counts too.
TEST_F(Parameters, RowCountsOfTopAreUnsignedBigintsAndPercentagesDoubles)
{
    SharedPtr<AEParameter> count = Marker(1);
    // The last argument tells a row count from a percentage. A percentage may have a fraction,
    // hence DOUBLE, while a count is whole and not negative, hence the unsigned BIGINT.
    AETop top(AutoPtr<AERelationalExpr>(new TestTable("t", {"a"})), count, false);
    ExpectType({SQL_BIGINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}, count->GetMetadata(), "TOP ?");

    SharedPtr<AEParameter> percent = Marker(2);
    AETop topPercent(AutoPtr<AERelationalExpr>(new TestTable("t", {"a"})), percent, true);
    EXPECT_EQ(SQL_DOUBLE, percent->GetMetadata()->GetSqlType());

    SharedPtr<AEParameter> skip = Marker(3);
    SharedPtr<AEParameter> limit = Marker(4);
    AETop limited(AutoPtr<AERelationalExpr>(new TestTable("t", {"a"})), skip, limit);
    EXPECT_EQ(SQL_BIGINT, skip->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_BIGINT, limit->GetMetadata()->GetSqlType());
}

// Widening raises a length to the limit of its family but never shortens it: with a limit of 100,
// VARCHAR(10) becomes 100 while VARCHAR(300) stays 300. Types outside the character and binary
// families are left alone.
TEST_F(Parameters, WideningFollowsTheModelsFamily)
{
    // The first number limits character types, narrow and wide alike, and the second limits binary
    // types, so VARBINARY(10) grows to 60 and not to 100.
    SetLiteralLimits(100, 60);
    SetWidenParameters(true);
    const struct
    {
        tolva_int16 m_type;
        tolva_unsigned_native m_length;
        tolva_int64 m_widened;
        // The octet length, which differs from the length only for wide characters: 100 of them
        // take 200 bytes. ANY_SIZE skips the check.
        tolva_int64 m_octets;
    } cases[] = {
        {SQL_VARCHAR, 10, 100, 100},
        {SQL_VARCHAR, 300, 300, 300},
        // Wide characters count UTF-16 code units, two bytes each.
        {SQL_WVARCHAR, 10, 100, 200},
        {SQL_VARBINARY, 10, 60, 60},
        {SQL_INTEGER, 0, ANY_SIZE, ANY_SIZE},
    };
    for (const auto& c : cases)
    {
        SharedPtr<AEParameter> marker = Marker();
        TestBinaryValue operation(TypedValue(c.m_type, c.m_length), marker);
        ExpectType({c.m_type, false, ANY_SIZE, ANY_SIZE, c.m_widened}, marker->GetMetadata(), "widened");
        if (ANY_SIZE != c.m_octets)
        {
            EXPECT_EQ(c.m_octets, marker->GetMetadata()->GetOctetLength()) << c.m_type;
        }
    }
}

TEST_F(Parameters, ConstructionChecksTheIndexAndReadsTheContext)
{
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEParameter marker(0, false, Context()); }));
    // 65535 is refused for an ordinary marker but accepted just below with the static default
    // flag, so that index cannot name a real marker.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEParameter marker(65535, false, Context()); }));
    AEParameter staticDefault(65535, true, Context());
    EXPECT_TRUE(staticDefault.IsStaticDefault());
    // A static default reports this without any call to SetUseDefaultValue.
    EXPECT_TRUE(staticDefault.UseDefaultValue());

    SharedPtr<AEParameter> marker = Marker(2);
    EXPECT_FALSE(marker->IsStaticDefault());
    EXPECT_FALSE(marker->UseDefaultValue());
    EXPECT_EQ(2u, marker->GetIndex());
    EXPECT_EQ(DSI_PARAM_INPUT, marker->GetParameterType());
    EXPECT_EQ(DSI_NULLABLE, marker->GetNullable());
    EXPECT_FALSE(marker->HasDefaultValue());
    EXPECT_TRUE(marker->HasDynamicParameterExpr());
    EXPECT_EQ(DSI_COLLATING_COERCIBLE, marker->GetCollatingCoercibility());
    EXPECT_EQ("AEParameter", Text(marker->GetLogString()));
    EXPECT_EQ("Parameter", VisitedBy(*marker));
    EXPECT_EQ(marker.Get(), marker->GetAsValueExpr()->GetAsParameter());
    // The setter keeps the constructor's rule that an index is not 0, so a renumbered marker stays
    // valid.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { marker->SetIndex(0); }));
    marker->SetIndex(7);
    EXPECT_EQ(7u, marker->GetIndex());
}

TEST_F(Parameters, TheBoundTypeReplacesTheInferredOne)
{
    SharedPtr<AEParameter> marker = Marker();
    // Reading the type first makes the marker infer and store INTEGER, so the bound type below has
    // something to replace.
    EXPECT_EQ(SQL_INTEGER, marker->GetMetadata()->GetSqlType());
    AutoPtr<SqlTypeMetadata> bound = MakeType(SQL_WVARCHAR, 42);
    SqlTypeMetadata* boundType = bound.Get();
    // The marker takes ownership of the detached object. The raw pointer kept above serves only to
    // check that this very object is used.
    marker->SetMetadata(bound.Detach());
    EXPECT_EQ(boundType, marker->GetMetadata());
    EXPECT_EQ(42u, marker->GetColumnMetadata().m_charOrBinarySize);
    // Passing the object the marker already owns must not free it before storing it again;
    // otherwise the marker would be left with a dangling pointer.
    marker->SetMetadata(boundType);
    EXPECT_EQ(boundType, marker->GetMetadata()) << "the same object is kept, not freed";
    EXPECT_TRUE(ThrowsInvalidArgument([&] { marker->SetMetadata(nullptr); }));
}

TEST_F(Parameters, BoundValuesCannotBeReadWhileTheyVary)
{
    SharedPtr<AEParameter> marker = Marker();
    const char value[] = "abc";
    // The marker hands back this same address, so the buffer is not copied and must outlive the
    // reads. The length of 3 leaves out the terminating zero.
    marker->SetInputData(value, 3);
    tolva_uint32 length = 0;
    EXPECT_EQ(value, marker->GetInputData(length));
    EXPECT_EQ(3u, length);
    // While the value may change from one execution to the next, reading either the data or the
    // default mark raises an error, so that no plan is built on a value that will not hold. The
    // mark must be cleared before either can be read again.
    marker->SetValueVariesDuringExecution(true);
    EXPECT_EQ("CannotQueryParameterValueDuringPassdown", ThrownBy([&] { marker->GetInputData(length); }).m_key);
    EXPECT_EQ("CannotQueryParameterValueDuringPassdown", ThrownBy([&] { marker->UseDefaultValue(); }).m_key);
    marker->SetValueVariesDuringExecution(false);
    marker->SetUseDefaultValue(true);
    EXPECT_TRUE(marker->UseDefaultValue());
}

TEST_F(Parameters, EqualityIsIndexAndDirectionAndCopiesKeepBoth)
{
    SharedPtr<AEParameter> first = Marker(1);
    SharedPtr<AEParameter> same = Marker(1);
    SharedPtr<AEParameter> other = Marker(2);
    EXPECT_TRUE(first->IsEqual(same.Get()));
    EXPECT_FALSE(first->IsEqual(other.Get()));
    TestValue notAMarker;
    EXPECT_FALSE(first->IsEqual(&notAMarker));

    TestBinaryValue operation(TypedValue(SQL_REAL), first);
    // Fixes the type before the copy is made. The copy has no parent to search from and would
    // otherwise fall back to INTEGER instead of REAL.
    first->GetMetadata();
    first->SetInputData("x", 1);
    SharedPtr<AEParameter> copy(first->Clone());
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_TRUE(copy->IsEquivalent(first.Get()));
    EXPECT_NE(first->GetMetadata(), copy->GetMetadata());
    EXPECT_EQ(SQL_REAL, copy->GetMetadata()->GetSqlType()) << "a copy keeps the type already found";
    tolva_uint32 length = 0;
    // The copy carries the bound data with its length, and the string is built from that length
    // because bound data need not end in a zero.
    const char* bound = static_cast<const char*>(copy->GetInputData(length));
    EXPECT_EQ(std::string("x"), std::string(bound, length));
}

TEST_F(ValueNodes, NullIsAnUntypedOneCharacterWideValue)
{
    AENull null;
    SqlTypeMetadata* type = null.GetMetadata();
    ExpectType({SQL_WCHAR, false, ANY_SIZE, ANY_SIZE, 1}, type, "NULL");
    // One wide character of two bytes gives the octet length of 2.
    EXPECT_EQ(2, type->GetOctetLength()) << "UTF-16 wide characters";
    EXPECT_EQ(type, null.GetMetadata());
    EXPECT_TRUE(null.IsUntypedNull());
    EXPECT_EQ(DSI_COLLATING_COERCIBLE, null.GetCollatingCoercibility());
    EXPECT_EQ("AENull", Text(null.GetLogString()));
    EXPECT_EQ("Null", VisitedBy(null));
    AutoPtr<AENull> copy(null.Clone());
    EXPECT_TRUE(copy->IsUntypedNull());
    EXPECT_TRUE(copy->IsEquivalent(&null));
    EXPECT_EQ(SQL_WCHAR, copy->GetMetadata()->GetSqlType());
}

// The node only points at a type that someone else owns, and a copy points at the same object,
// unlike the other nodes here, whose copies have their own. The owner must therefore outlive them
// both.
TEST_F(ValueNodes, DefaultBorrowsTheTypeItIsLent)
{
    AutoPtr<SqlTypeMetadata> target = MakeType(SQL_INTEGER);
    {
        AEDefault value;
        // There is no fallback type: until one is lent, asking for it is an invalid operation.
        EXPECT_TRUE(ThrowsInvalidOperation([&] { value.GetMetadata(); }, "GetMetadata", "AETree/Value/AEDefault"));
        value.SetMetadata(target.Get());
        EXPECT_EQ(target.Get(), value.GetMetadata());
        AutoPtr<AEDefault> copy(value.Clone());
        EXPECT_EQ(target.Get(), copy->GetMetadata());
        EXPECT_EQ("AEDefault", Text(value.GetLogString()));
        EXPECT_EQ("Default", VisitedBy(value));
        EXPECT_EQ(&value, value.GetAsDefault());
    }
    EXPECT_EQ(SQL_INTEGER, target->GetSqlType()) << "the lent type outlives the nodes";
}

} // namespace
