// The nodes of the main road of a query: the table over a result set, the
// dummy table, the sub-query, the projection and the selection, and the
// query statement.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "resultset_support.h"
#include "types/type_rules_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEDummyTable.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace AETreeTest;

namespace {

// A result set of named columns under a catalog, schema and table name.
class NamedResultSet : public ResultSetTest::MemoryTable
{
public:
    // The base starts without columns and one INTEGER column is added per name, so a name's
    // position in in_columns is its column number.
    NamedResultSet(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table,
                   const std::vector<std::string>& in_columns)
        : MemoryTable(std::vector<DSI::DSIResultSetColumn*>()),
          m_catalog(in_catalog),
          m_schema(in_schema),
          m_table(in_table)
    {
        for (const std::string& column : in_columns)
        {
            m_columns.AddColumn(ResultSetTest::NewColumn(column, SQL_INTEGER));
        }
    }
    void GetCatalogName(tolva_wstring& out_name) override { out_name = tolva_wstring(m_catalog); }
    void GetSchemaName(tolva_wstring& out_name) override { out_name = tolva_wstring(m_schema); }
    void GetTableName(tolva_wstring& out_name) override { out_name = tolva_wstring(m_table); }
    // Null while m_hasColumns is false, which is how a test gets a result set without select
    // columns. Otherwise the columns stay owned by this object.
    DSI::IColumns* GetSelectColumns() override { return m_hasColumns ? &m_columns : nullptr; }

    std::string m_catalog;
    std::string m_schema;
    std::string m_table;
    // Can be changed after the result set has been shared with a table, since the getter reads it
    // at each call.
    bool m_hasColumns = true;
};

// With the default catalog and schema, a table t logs as cat.sch.t.
SharedPtr<DSIExtResultSet> ResultSet(const std::string& in_table, const std::vector<std::string>& in_columns,
                                     const std::string& in_catalog = "cat", const std::string& in_schema = "sch")
{
    return SharedPtr<DSIExtResultSet>(new NamedResultSet(in_catalog, in_schema, in_table, in_columns));
}

// Returned as the base type so that it can be passed straight in as the operand of another node.
AutoPtr<AERelationalExpr> TableOf(const std::string& in_table, const std::vector<std::string>& in_columns)
{
    return AutoPtr<AERelationalExpr>(new AETable(ResultSet(in_table, in_columns)));
}

std::string ReadNameOf(DSI::IColumn* in_column)
{
    tolva_wstring name;
    in_column->GetName(name);
    return name.GetAsUTF8();
}

std::string Log(const AENode& in_node)
{
    return in_node.GetLogString().GetAsUTF8();
}

class RelationalReading : public TypeRulesTest::TypeRules
{
};

// An empty part is left out together with its dot: without a catalog the log reads sch.t, without
// a schema cat.t. A correlation name hides the whole qualified name: as x, the table logs as x,
// gives x as its table name and reports an empty catalog, although its result set still has one.
TEST_F(RelationalReading, TableNamesAndLogs)
{
    struct Case
    {
        std::string m_catalog;
        std::string m_schema;
        std::string m_corName;
        std::string m_log;
        // What the table itself answers, which differs from m_catalog once a correlation name is
        // set.
        std::string m_reportedCatalog;
    };
    const std::vector<Case> cases = {
        {"cat", "sch", "", "AETable: cat.sch.t", "cat"},
        {"", "sch", "", "AETable: sch.t", ""},
        {"cat", "", "", "AETable: cat.t", "cat"},
        {"cat", "sch", "x", "AETable: x", ""},
    };
    for (const Case& c : cases)
    {
        AETable table(ResultSet("t", {"a"}, c.m_catalog, c.m_schema));
        if (!c.m_corName.empty())
        {
            table.SetCorName(tolva_wstring(c.m_corName));
        }
        EXPECT_EQ(c.m_log, Log(table));
        tolva_wstring name;
        table.GetCatalogName(name);
        EXPECT_EQ(c.m_reportedCatalog, name.GetAsUTF8());
        table.GetTableName(name);
        EXPECT_EQ(c.m_corName.empty() ? "t" : c.m_corName, name.GetAsUTF8());
        EXPECT_EQ(AE_NT_RX_TABLE, table.GetNodeType());
        EXPECT_EQ(0u, table.GetChildCount());
        // A table is a leaf of the tree, so even index 0 is out of range.
        EXPECT_TRUE(ThrowsInvalidArgument([&] { table.GetChild(0); }));
    }
}

// Two failures are kept apart: a null result set is an invalid argument, whereas one whose select
// columns are null is reported as InvalidAET. The latter is checked both on construction and when
// a result set is swapped in.
TEST_F(RelationalReading, ATableWithoutSelectColumnsIsAMalformedTree)
{
    // This plain pointer serves to flip the flag later; ownership goes to the shared pointer on
    // the next line.
    NamedResultSet* resultSet = new NamedResultSet("cat", "sch", "t", {"a"});
    SharedPtr<DSIExtResultSet> shared(resultSet);
    resultSet->m_hasColumns = false;
    EXPECT_EQ("InvalidAET", ThrownBy([&] { AETable table(shared); }).m_key);
    // The extra parentheses matter: without them the statement would declare a function called
    // table, and no constructor would run.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AETable table((SharedPtr<DSIExtResultSet>())); }));

    // The table below stands on another, complete result set, so the error can come only from the
    // one being swapped in. The flag is cleared inside the lambda, just before that swap.
    resultSet->m_hasColumns = true;
    AETable table(ResultSet("t", {"a"}));
    EXPECT_EQ("InvalidAET", [&] {
        resultSet->m_hasColumns = false;
        return ThrownBy([&] { table.SetTable(shared); }).m_key;
    }());
}

// The columns a table hands out are holders that stay in place while the column behind them is
// exchanged. Pointers fetched over a and b therefore read x and y after the swap, and whoever
// holds them needs no update.
TEST_F(RelationalReading, SwappingTheResultSetKeepsTheColumnsHandedOut)
{
    AETable table(ResultSet("t", {"a", "b"}));
    DSI::IColumn* first = table.GetColumn(0);
    DSI::IColumn* second = table.GetColumn(1);
    table.SetTable(ResultSet("handler", {"x", "y"}));
    EXPECT_EQ(first, table.GetColumn(0));
    EXPECT_EQ(second, table.GetColumn(1));
    EXPECT_EQ("x", ReadNameOf(first));
    EXPECT_EQ("y", ReadNameOf(second));
    EXPECT_EQ("AETable: cat.sch.handler", Log(table));

    // The new result set must have as many columns as the table has: three can't stand in for two.
    // The check has to come before any change, because after a refusal the table must still read
    // from handler.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.SetTable(ResultSet("three", {"p", "q", "r"})); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.SetTable(SharedPtr<DSIExtResultSet>()); }));
    EXPECT_EQ("x", ReadNameOf(table.GetColumn(0))) << "a refused swap changes nothing";
    EXPECT_EQ("AETable: cat.sch.handler", Log(table));
}

// The delete, upsert and update marks replace one another: setting a later one clears the one
// before it. Updated column indexes are refused on an unmarked table and on a delete target, and
// accepted on an upsert target, so the mark has to be set before the indexes.
TEST_F(RelationalReading, DmlMarksAndUpdatedColumns)
{
    AETable table(ResultSet("t", {"a", "b"}));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.SetUpdatedColumnIndexes({0}); })) << "not a target";
    table.SetIsDelete();
    EXPECT_TRUE(table.IsDelete());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.SetUpdatedColumnIndexes({0}); }));
    table.SetIsUpsert();
    EXPECT_FALSE(table.IsDelete());
    EXPECT_TRUE(table.IsUpsert());
    table.SetUpdatedColumnIndexes({1});
    // Going from upsert to update changes the mark alone; the index set {1} given under the upsert
    // is still there.
    table.SetIsUpdate();
    EXPECT_TRUE(table.IsUpdate());
    EXPECT_FALSE(table.IsUpsert());
    EXPECT_EQ(std::set<tolva_uint16>({1}), table.GetUpdatedColumnIndexes());

    // The mark and the index set travel with the copy, and its new holders still read the same
    // names.
    AutoPtr<AETable> copy(table.Clone());
    EXPECT_TRUE(copy->IsUpdate());
    EXPECT_EQ(std::set<tolva_uint16>({1}), copy->GetUpdatedColumnIndexes());
    EXPECT_NE(table.GetColumn(0), copy->GetColumn(0)) << "a copy has holders of its own";
    EXPECT_EQ("a", ReadNameOf(copy->GetColumn(0)));
}

// Equality compares what a table is called to the outside, not which result set it reads. A
// correlation name takes part in that: t and t AS x differ, and the two are equal again once both
// are called x.
TEST_F(RelationalReading, TableEqualityFollowsTheExposedNames)
{
    AETable one(ResultSet("t", {"a"}));
    AETable other(ResultSet("t", {"a"}));
    EXPECT_TRUE(one.IsEqual(&other)) << "same names, different result sets";
    other.SetCorName(tolva_wstring("x"));
    EXPECT_FALSE(one.IsEqual(&other));
    one.SetCorName(tolva_wstring("x"));
    EXPECT_TRUE(one.IsEqual(&other));

    // The other node kinds are unequal to a table, even a projection whose operand has the same
    // name and column.
    AutoPtr<AEValueList> list(new AEValueList());
    list->AddNode(NamedValue("a"));
    AEProject project(TableOf("t", {"a"}), list);
    AETable plain(ResultSet("t", {"a"}));
    EXPECT_FALSE(plain.IsEqual(&project));
    AEDummyTable dummy;
    EXPECT_FALSE(plain.IsEqual(&dummy));
}

// The new table takes the correlation name x and the overridden column names p and q from the old
// one, though its own result set calls its columns c1 and c2. Nodes that refer to those names can
// stay as they are while the rows come from handler.
TEST_F(RelationalReading, AReplacementTableTakesOverTheNamesOfWhatItReplaces)
{
    AETable replaced(ResultSet("t", {"a", "b"}));
    replaced.SetCorName(tolva_wstring("x"));
    replaced.OverrideColumnNames({tolva_wstring("p"), tolva_wstring("q")});
    // The sort information passed here is kept with the table and can be read back from it.
    AETable replacement(ResultSet("handler", {"c1", "c2"}), &replaced, SESortInfo(2, {SESortSpec(1, false)}));
    EXPECT_EQ("AETable: x", Log(replacement));
    EXPECT_EQ("p", ReadNameOf(replacement.GetColumn(0)));
    EXPECT_EQ("q", ReadNameOf(replacement.GetColumn(1)));
    EXPECT_EQ(2, replacement.GetPassdownSortInfo().m_code);
    ASSERT_EQ(1u, replacement.GetPassdownSortInfo().m_sortSpecs.size());
    // Without a table to replace there are no names to take over, so null is refused.
    EXPECT_TRUE(ThrowsInvalidArgument(
        [&] { AETable none(ResultSet("handler", {"c1"}), nullptr, SESortInfo()); }));
}

// A dummy table has no columns and no name. Two of them are equal, having nothing to differ in,
// but a dummy differs from a real table.
TEST_F(RelationalReading, DummyTable)
{
    AEDummyTable dummy;
    AEDummyTable other;
    AETable table(ResultSet("t", {"a"}));
    EXPECT_EQ(0, dummy.GetColumnCount());
    // Starts with a text so that the check proves the call empties the string and doesn't merely
    // leave it alone.
    tolva_wstring name(L"x");
    dummy.GetTableName(name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(dummy.IsEqual(&other));
    EXPECT_FALSE(dummy.IsEqual(&table));
    EXPECT_EQ("AEDummyTable", Log(dummy));
    AutoPtr<AEDummyTable> copy(dummy.Clone());
    EXPECT_EQ(AE_NT_RX_DUMMYTABLE, copy->GetNodeType());
}

// The clause given on construction decides the three flags, of which at most one is true. To the
// outside a sub-query has just its correlation name: catalog and schema are empty, while its
// columns are those of its operand, in the same order.
TEST_F(RelationalReading, SubQueryClausesNamesAndColumns)
{
    struct Case
    {
        AEQSClauseType m_clause;
        bool m_from;
        bool m_pivot;
        bool m_unpivot;
    };
    const std::vector<Case> cases = {
        {AE_QS_FROM, true, false, false},
        {AE_QS_PIVOT, false, true, false},
        {AE_QS_UNPIVOT, false, false, true},
        {AESubQuery::NO_CLAUSE, false, false, false},
    };
    for (const Case& c : cases)
    {
        AESubQuery query(TableOf("t", {"a", "b"}), tolva_wstring("q"), false, c.m_clause);
        EXPECT_EQ(c.m_from, query.IsInFromClause());
        EXPECT_EQ(c.m_pivot, query.IsInPivotClause());
        EXPECT_EQ(c.m_unpivot, query.IsInUnpivotClause());
    }
    // This constructor takes a flag for the FROM clause instead of a clause type; false gives the
    // same three answers as NO_CLAUSE. The argument before it marks the sub-query as correlated.
    AESubQuery outside(TableOf("t", {"a", "b"}), tolva_wstring("q"), true, false);
    EXPECT_FALSE(outside.IsInFromClause());
    EXPECT_FALSE(outside.IsInPivotClause());
    EXPECT_FALSE(outside.IsInUnpivotClause());
    tolva_wstring name;
    outside.GetCatalogName(name);
    EXPECT_TRUE(name.IsEmpty());
    outside.GetSchemaName(name);
    EXPECT_TRUE(name.IsEmpty());
    outside.GetTableName(name);
    EXPECT_EQ("q", name.GetAsUTF8());
    EXPECT_EQ("AESubQuery: q", Log(outside));
    EXPECT_EQ(2, outside.GetColumnCount());
    EXPECT_EQ("b", ReadNameOf(outside.GetColumn(1)));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AESubQuery none(AutoPtr<AERelationalExpr>(), tolva_wstring("q"), false, true); }));
}

// The result of a join inside a correlated sub-query can change with the outer row, so the join is
// not cached, but the tables under it are. Without correlation the join itself may use the cache,
// as the second half shows.
TEST_F(RelationalReading, ACorrelatedSubQueryCachesOnlyItsTables)
{
    AutoPtr<AERelationalExpr> join(new AECrossJoin(TableOf("t", {"a"}), TableOf("u", {"b"})));
    // Noted before the sub-query takes the join over, so that the marks can be read on the node
    // afterwards.
    AERelationalExpr* joinNode = join.Get();
    AESubQuery correlated(join, tolva_wstring("q"), true, true);
    correlated.EvaluateUseCaching();
    EXPECT_FALSE(joinNode->CanUseCache());
    EXPECT_TRUE(joinNode->GetChild(0)->GetAsRelationalExpr()->CanUseCache());
    EXPECT_TRUE(joinNode->GetChild(1)->GetAsRelationalExpr()->CanUseCache());

    AutoPtr<AERelationalExpr> plain(new AECrossJoin(TableOf("t", {"a"}), TableOf("u", {"b"})));
    AERelationalExpr* plainNode = plain.Get();
    AESubQuery uncorrelated(plain, tolva_wstring("q"), false, true);
    uncorrelated.EvaluateUseCaching();
    EXPECT_TRUE(plainNode->CanUseCache());
}

// A projection's columns are the values of its list: three values give columns 0 to 2. The operand
// is child 0 and the list child 1, and the list alone is reported as a direct dependency.
TEST_F(RelationalReading, ProjectionColumnsAndItsList)
{
    AutoPtr<AEValueList> list(new AEValueList());
    list->AddNode(NamedValue("x"));
    list->AddNode(NamedValue("y"));
    list->AddNode(NamedValue("z"));
    // The address is noted before ownership of the list passes to the projection.
    AEValueList* listNode = list.Get();
    AEProject project(TableOf("t", {"a"}), list);
    EXPECT_EQ(3, project.GetColumnCount());
    EXPECT_EQ("y", ReadNameOf(project.GetColumn(1)));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { project.GetColumn(3); }));
    EXPECT_EQ(listNode, project.GetChild(1));
    EXPECT_EQ(&project, listNode->GetParent());
    std::vector<AENode*> dependencies;
    project.GetDirectDependencies(dependencies);
    EXPECT_EQ(std::vector<AENode*>({listNode}), dependencies);

    // Made while the projection still has its list; that list is later taken and destroyed, after
    // which the copy must still have three columns.
    AutoPtr<AEProject> copy(project.Clone());
    // Taking the list clears its parent and leaves the projection without one, so a second take is
    // an invalid operation rather than a null result.
    AutoPtr<AEValueList> taken(project.TakeProjectionList());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { project.TakeProjectionList(); }, "TakeProjectionList",
                                       "AETree/Relational/AEProject"));
    taken.Clear();
    EXPECT_EQ(3, copy->GetColumnCount()) << "the copy owns its own list";
    EXPECT_EQ("z", ReadNameOf(copy->GetColumn(2)));
    // Null is refused even though the place is empty at this point. A real list fills it, after
    // which another is refused: a list has to be taken out before the next can be set.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { project.SetProjectionList(AutoPtr<AEValueList>()); }));
    AutoPtr<AEValueList> again(new AEValueList());
    again->AddNode(NamedValue("w"));
    project.SetProjectionList(again);
    EXPECT_EQ(1, project.GetColumnCount());
    AutoPtr<AEValueList> third(new AEValueList());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { project.SetProjectionList(third); }, "SetProjectionList",
                                       "AETree/Relational/AEProject"));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEProject none(TableOf("t", {"a"}), AutoPtr<AEValueList>()); }));
}

// A selection passes its operand's columns through unchanged and adds a condition. As with the
// projection's list, the condition has to be taken out before another can be set, and taking it
// twice is an error.
TEST_F(RelationalReading, SelectionConditionAndOperandColumns)
{
    AutoPtr<AERelationalExpr> operand(TableOf("t", {"a", "b"}));
    DSI::IColumn* column = operand->GetColumn(1);
    AESelect select(operand, AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    EXPECT_EQ(2, select.GetColumnCount());
    EXPECT_EQ(column, select.GetColumn(1)) << "the operand's own column";
    AutoPtr<AEBooleanExpr> replacement(new AEBooleanTrue());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { select.SetSelectCond(replacement); }, "SetSelectCond",
                                       "AETree/Relational/AESelect"));
    EXPECT_NE(nullptr, select.GetSelectCond()) << "the old condition stays";
    AutoPtr<AEBooleanExpr> condition(select.TakeSelectCond());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { select.TakeSelectCond(); }, "TakeSelectCond",
                                       "AETree/Relational/AESelect"));
    // Setting the condition again also restores its link to the selection as its parent.
    select.SetSelectCond(condition);
    EXPECT_EQ(&select, select.GetSelectCond()->GetParent());
    // The operand is the dependency here and the condition is not listed, the reverse of a
    // projection, which lists its value list and leaves the operand out.
    std::vector<AENode*> dependencies;
    select.GetDirectDependencies(dependencies);
    ASSERT_EQ(1u, dependencies.size());
    EXPECT_EQ(select.GetOperand(), dependencies[0]);

    // The selection has no columns of its own to fall back on: asked for their number without an
    // operand, it raises InvalidAET and does not answer zero.
    AutoPtr<AERelationalExpr> taken(select.TakeOperand());
    EXPECT_EQ("InvalidAET", ThrownBy([&] { select.GetColumnCount(); }).m_key);
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AESelect none(TableOf("t", {"a"}), AutoPtr<AEBooleanExpr>()); }));
}

// A query statement wraps one operation as its single child and describes its result through that
// child's columns.
TEST_F(RelationalReading, QueryStatement)
{
    AutoPtr<AERelationalExpr> table(TableOf("t", {"a", "b"}));
    AutoPtr<AEValueList> list(new AEValueList());
    // The columns are bound before the projection takes the table. Ownership moves but the table
    // object stays the same, so they go on pointing at the projection's operand.
    list->AddNode(SharedPtr<AEValueExpr>(new AEColumn(table->GetAsNamedRelationalExpr(), 0)));
    list->AddNode(SharedPtr<AEValueExpr>(new AEColumn(table->GetAsNamedRelationalExpr(), 1)));
    AEQuery query(AutoPtr<AEQueryOperation>(new AEProject(table, list)));
    EXPECT_EQ(1u, query.GetChildCount());
    EXPECT_EQ(AE_NT_RX_PROJECT, query.GetChild(0)->GetNodeType());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { query.GetChild(1); }));
    // Addresses are compared because the query returns a reference to the shared constant, not an
    // object of its own.
    EXPECT_EQ(&DSI::ExecutedSQLInfo::SELECT_CURSOR, &query.GetExecutedSQLInfo());
    // The caller owns the created column set; its columns come in the order of the projection
    // list.
    AutoPtr<DSI::DSIResultSetColumns> columns(query.CreateResultSetColumns());
    ASSERT_EQ(2, columns->GetColumnCount());
    EXPECT_EQ("a", ReadNameOf(columns->GetColumn(0)));
    EXPECT_EQ("b", ReadNameOf(columns->GetColumn(1)));
    AutoPtr<AEQuery> copy(query.Clone());
    EXPECT_EQ(AE_NT_STMT_QUERY, copy->GetNodeType());
    EXPECT_NE(query.GetChild(0), copy->GetChild(0));
    EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
    // The copy's columns read the copy's table.
    const AENode* copiedProject = copy->GetChild(0);
    // From the projection, child 1 is the value list and its child 0 the first column. Had it kept
    // the original binding, it would refer to a table outside the copied tree.
    const AEColumn* copiedColumn = copiedProject->GetChild(1)->GetChild(0)->GetAsValueExpr()->GetAsColumn();
    EXPECT_EQ(copiedProject->GetChild(0), copiedColumn->GetNamedRelationalExpr());
}

} // namespace
