// The native value expression and the value sub-query: their children,
// validation, copies, the sub-query's type and its cache marks.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AENativeValueExpr.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"

using namespace ValueTest;

namespace {

// Counts its destruction.
class CountedNativeValue : public DSIExtNativeValueExpression
{
public:
    // The counter is held by reference, so it must be declared before, and outlive, each pointer
    // to the object.
    CountedNativeValue(const char* in_text, int& io_destroyed)
        : DSIExtNativeValueExpression(tolva_wstring(in_text)), m_destroyed(io_destroyed)
    {
    }
    ~CountedNativeValue() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Builds a node from parallel lists: value i is named p followed by i and has declared type i. The
// node takes over both the value list and the types.
SharedPtr<AENativeValueExpr> Native(SharedPtr<DSIExtNativeValueExpression> in_object,
                                    const std::vector<SharedPtr<AEValueExpr> >& in_values,
                                    std::vector<tolva_int16> in_types)
{
    AutoPtr<AEValueList> list(new AEValueList());
    std::vector<tolva_wstring> names;
    for (const SharedPtr<AEValueExpr>& value : in_values)
    {
        list->AddNode(value);
        // The number is one character made from '0', so the names run from p0 to p9 and the helper
        // serves at most ten values.
        names.push_back(tolva_wstring("p") + tolva_wstring(static_cast<tolva_char>('0' + names.size()), 1));
    }
    AutoVector<SqlTypeMetadata> types;
    for (tolva_int16 type : in_types)
    {
        // A type of 0 becomes a null entry, which is how a test makes a passing value without a
        // declared type. Detach hands the others over to the vector, which owns them until the
        // node takes them.
        types.push_back((0 == type) ? nullptr : MakeType(type).Detach());
    }
    AutoPtr<SqlTypeMetadata> result = MakeType(SQL_VARCHAR, 64);
    SharedPtr<AENativeValueExpr> node(new AENativeValueExpr(in_object, *result, list, types, names));
    EXPECT_TRUE(types.empty()) << "the node takes the declared types";
    return node;
}

// The parameter list is the node's only child and is present even when nothing is passed. Code
// that walks the tree therefore sees one child with no children of its own, and index 1 is out of
// range.
TEST_F(ValueNodes, ANativeValueWithoutPassingHasAnEmptyList)
{
    int destroyed = 0;
    SharedPtr<DSIExtNativeValueExpression> object(new CountedNativeValue("{$literal: 1}", destroyed));
    SharedPtr<AENativeValueExpr> node = Native(object, {}, {});
    ASSERT_EQ(1u, node->GetChildCount());
    EXPECT_EQ(node->GetParamList(), node->GetChild(0));
    EXPECT_EQ(0u, node->GetParamList()->GetChildCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(1); }));
    EXPECT_FALSE(node->HasDynamicParameterExpr());
    ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 64}, node->GetMetadata(), "the declared type");
    EXPECT_EQ(object.Get(), node->GetNativeValue().Get());
    EXPECT_EQ("AENativeValueExpr", Text(node->GetLogString()));
    EXPECT_EQ("NativeValueExpr", VisitedBy(*node));
    node->Validate();

    SharedPtr<AEValueExpr> passed = NamedValue("x");
    // The flag is set on the passed value, two levels down, and must show through the list at the
    // node itself.
    static_cast<TestValue&>(*passed).SetDynamicParameterFlag(true);
    SharedPtr<AENativeValueExpr> passing = Native(object, {passed}, {SQL_INTEGER});
    EXPECT_TRUE(passing->HasDynamicParameterExpr());
    // Clone copies the passed values and their declared types but shares the native object, so a
    // change to that object is seen by both nodes.
    SharedPtr<AENativeValueExpr> copy(passing->Clone());
    EXPECT_EQ(object.Get(), copy->GetNativeValue().Get()) << "the native object is shared";
    EXPECT_NE(passing->GetParamList()->GetChild(0), copy->GetParamList()->GetChild(0));
    EXPECT_NE(passing->GetParamMetadata()[0], copy->GetParamMetadata()[0]);
    EXPECT_EQ(passing->GetParamNames(), copy->GetParamNames());
    // Dropping the local pointer, the first node and the original leaves the copy as the last
    // holder. The counter stays at 0 until the copy goes and then reaches exactly 1.
    object.Reset();
    node.Reset();
    passing.Reset();
    EXPECT_EQ(0, destroyed);
    copy.Reset();
    EXPECT_EQ(1, destroyed);
}

TEST_F(ValueNodes, ANativeValueNeedsADeclaredTypeForEachPassingValue)
{
    int destroyed = 0;
    SharedPtr<DSIExtNativeValueExpression> object(new CountedNativeValue("$x", destroyed));
    // Construction accepts the missing second type; it is Validate that reports it. A missing
    // native object is likewise accepted at first and refused by Validate or on reading it.
    SharedPtr<AENativeValueExpr> node = Native(object, {NamedValue("a"), NamedValue("b")}, {SQL_INTEGER, 0});
    EXPECT_EQ("InvalidSqlDataTypeSpecified", ThrownBy([&] { node->Validate(); }).m_key);
    EXPECT_EQ("InvalidAET", ThrownBy([&] { Native(SharedPtr<DSIExtNativeValueExpression>(), {}, {})->Validate(); }).m_key);
    EXPECT_TRUE(ThrowsInvalidOperation(
        [&] { Native(SharedPtr<DSIExtNativeValueExpression>(), {}, {})->GetNativeValue(); }, "GetNativeValue"));
    AutoVector<SqlTypeMetadata> none;
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        // An absent list is refused at once by the constructor, unlike an empty one, which is the
        // normal form of an expression without passing values.
        AENativeValueExpr listless(object, *MakeType(SQL_INTEGER), AutoPtr<AEValueList>(), none,
                                   std::vector<tolva_wstring>());
    }));
}

// A table of one typed column, of the table kind.
AutoPtr<AERelationalExpr> OneColumnTable(TestTable*& out_table)
{
    // The raw pointer lets the test inspect the table after ownership has moved into a tree. It is
    // valid only while that tree lives and must not be deleted.
    out_table = new TestTable("t", {"a"});
    out_table->m_kind = AE_NT_RX_TABLE;
    out_table->ColumnAt(0).Typed(SQL_VARCHAR, 17);
    out_table->ColumnAt(0).Description().m_nullable = DSI_NO_NULLS;
    return AutoPtr<AERelationalExpr>(out_table);
}

// The type is read through the filter from the table's column. The sub-query keeps its own
// metadata object with the same contents, while the collation is the very object of the column.
TEST_F(ValueNodes, AValueSubQueryIsTypedByItsFirstColumn)
{
    TestTable* table = nullptr;
    AEValueSubQuery subQuery(AutoPtr<AERelationalExpr>(new TestFilter(OneColumnTable(table))), false);
    EXPECT_EQ(SQL_VARCHAR, subQuery.GetMetadata()->GetSqlType());
    EXPECT_NE(table->ColumnAt(0).GetMetadata(), subQuery.GetMetadata());
    EXPECT_EQ(DSI_NO_NULLS, subQuery.IsNullable());
    EXPECT_EQ(table->ColumnAt(0).GetColumnSize(), subQuery.GetColumnMetadata().m_charOrBinarySize);
    EXPECT_EQ(table->ColumnAt(0).GetCollation().Get(), subQuery.GetCollation().Get());
    EXPECT_FALSE(subQuery.IsCorrelated());
    EXPECT_EQ("AEValueSubQuery", Text(subQuery.GetLogString()));
    EXPECT_EQ("ValueSubQuery", VisitedBy(subQuery));
    AutoPtr<AEValueSubQuery> copy(subQuery.Clone());
    EXPECT_TRUE(copy->IsEquivalent(&subQuery));
    EXPECT_NE(subQuery.GetOperand(), copy->GetOperand());
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEValueSubQuery empty(AutoPtr<AERelationalExpr>(), false); }));
}

// A correlated sub-query depends on the current outer row, so the filter's rows cannot be reused
// from one evaluation to the next. The table beneath does not depend on that row and stays
// cacheable in both passes; the filter is cacheable only in the uncorrelated one.
TEST_F(ValueNodes, ACorrelatedSubQueryCachesOnlyItsTables)
{
    for (const bool correlated : {false, true})
    {
        TestTable* table = nullptr;
        TestFilter* filter = new TestFilter(OneColumnTable(table));
        AEValueSubQuery subQuery(AutoPtr<AERelationalExpr>(filter), correlated);
        EXPECT_TRUE(table->CanUseCache()) << correlated;
        EXPECT_EQ(!correlated, filter->CanUseCache()) << correlated;
        EXPECT_EQ(correlated, subQuery.IsCorrelated());
    }
}

} // namespace
