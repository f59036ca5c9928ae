// The query operation, the relational bases, named relations and renamed
// columns.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace {

// Checks the relational nodes against small in-memory relations: casts between node kinds,
// registered column references, the cache flag, cloning, column lookup, result-set column lists,
// name matching and renaming. Tests build their own nodes, through Table or directly on the stack,
// so they share no state and can run in any order. Refused calls go through helpers that capture
// the raised error, often followed by a check that the node stayed as it was. NameOf and NamesOf
// turn columns into plain strings, so one comparison covers both names and order.
AutoPtr<AERelationalExpr> Table(const std::string& in_name, const std::vector<std::string>& in_columns)
{
    return AutoPtr<AERelationalExpr>(new TestTable(in_name, in_columns));
}

std::string NameOf(DSI::IColumn* in_column)
{
    tolva_wstring name;
    in_column->GetName(name);
    return Text(name);
}

// Keeps the order and the repeats of the list, so a comparison against a literal vector also
// proves positions. An empty list gives an empty vector.
std::vector<std::string> NamesOf(const DSI::IColumns& in_columns)
{
    std::vector<std::string> names;
    for (tolva_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
    {
        names.push_back(NameOf(in_columns.GetColumn(i)));
    }
    return names;
}

TEST(AETreeRelational, CastsToAnotherKindThrowNamingTheCast)
{
    TestFilter filter(Table("t", {"a"}));
    // Calls through this const reference can reach only const members, so the casts are tried on a
    // const node as well as on a mutable one.
    const AERelationalExpr& node = filter;
    // Pairs the function name expected in the error with the call that raises it. The lambdas
    // capture by reference, so they must run while filter is alive.
    const std::pair<const char*, std::function<void()> > casts[] = {
        {"GetAsTop", [&] { filter.GetAsTop(); }},
        {"GetAsTop", [&] { node.GetAsTop(); }},
        {"GetAsProject", [&] { filter.GetAsProject(); }},
        {"GetAsTable", [&] { node.GetAsTable(); }},
        {"GetAsNativeRelationalExpr", [&] { filter.GetAsNativeRelationalExpr(); }},
        {"GetAsBinaryRelationalExpr", [&] { filter.GetAsBinaryRelationalExpr(); }},
        {"GetAsNamedRelationalExpr", [&] { node.GetAsNamedRelationalExpr(); }},
        {"FindQColumn", [&] {
             // The record is never read: any storage will do.
             alignas(16) unsigned char record[64];
             AEQColumnName name;
             filter.FindQColumn(name, false, false, *reinterpret_cast<AEColumnInfo*>(record));
         }},
    };
    for (const auto& cast : casts)
    {
        // The entries share this one assertion, so the streamed name is what tells which cast
        // failed.
        EXPECT_TRUE(ThrowsInvalidOperation(cast.second, cast.first, "AETree/Relational/AERelationalExpr")) << cast.first;
    }
    // The sort casts are refused by the query operation base, not the relational one, so the
    // expected location differs and they cannot join the table above.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { filter.GetAsSort(); }, "GetAsSort", "AETree/AEQueryOperation"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.GetAsTopNSort(); }, "GetAsTopNSort"));
    EXPECT_TRUE(filter.IsUnaryRelationalExpr() && !filter.IsBinaryRelationalExpr() && !filter.IsNamed());
    // A cast to a kind the node does have returns the node itself, which is why addresses are
    // compared.
    EXPECT_EQ(&filter, filter.GetAsUnaryRelationalExpr());
    EXPECT_EQ(&filter, node.GetAsRelationalExpr());

    TestJoin join(Table("l", {"a"}), Table("r", {"b"}));
    EXPECT_TRUE(join.IsBinaryRelationalExpr() && !join.IsUnaryRelationalExpr());
    EXPECT_EQ(&join, join.GetAsBinaryRelationalExpr());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { join.GetAsUnaryRelationalExpr(); }, "GetAsUnaryRelationalExpr"));
    // Both operands of a join are required: a null right side is refused at construction even
    // though the left one is valid.
    EXPECT_TRUE(ThrowsInvalidArgument([] { TestJoin bad(Table("l", {"a"}), AutoPtr<AERelationalExpr>()); }));
    // Braces are needed here. With parentheses the line would declare a function named bad and
    // construct nothing, so no error would be raised.
    EXPECT_TRUE(ThrowsInvalidArgument([] { TestFilter bad{AutoPtr<AERelationalExpr>()}; }));
}

// The list of references allows duplicates, and a removal takes out one entry, the earliest match.
// Registering first, second, first and then removing first leaves second, first.
TEST(AETreeRelational, ReferencedColumnsRegisterInOrderAndLeaveFirstFirst)
{
    // Only the addresses are kept, so any will do as long as none is left.
    int slots[2];
    AEColumn* first = reinterpret_cast<AEColumn*>(&slots[0]);
    AEColumn* second = reinterpret_cast<AEColumn*>(&slots[1]);
    TestTable table("t", {"a"});
    table.AddReferencedColumn(first);
    table.AddReferencedColumn(second);
    table.AddReferencedColumn(first);
    table.RemoveReferencedColumn(first);
    EXPECT_EQ((std::vector<AEColumn*>{second, first}), table.GetReferencedColumns());
    // The table's own address was never registered. Removing an unknown pointer is silently
    // ignored, so the size stays at 2.
    table.RemoveReferencedColumn(reinterpret_cast<AEColumn*>(&table));
    EXPECT_EQ(2u, table.GetReferencedColumns().size());
    table.RemoveReferencedColumn(first);
    table.RemoveReferencedColumn(second);
    EXPECT_TRUE(table.GetReferencedColumns().empty());
}

TEST(AETreeRelational, CacheFlagReachesRelationalDescendantsOnly)
{
    // Three levels, a filter over a filter over a table, so the flag has to travel further than
    // the direct operand.
    TestFilter projection(AutoPtr<AERelationalExpr>(new TestFilter(Table("t", {"a"}))));
    projection.SetCanUseCache(true);
    AERelationalExpr* selection = projection.GetOperand();
    EXPECT_TRUE(projection.CanUseCache() && selection->CanUseCache() &&
                static_cast<TestFilter*>(selection)->GetOperand()->CanUseCache());

    // A relation inside the condition is below a node that is no relation.
    TestConditioned conditioned(Table("outer", {"a"}),
                                AutoPtr<AENode>(new TestUnary(AutoPtr<AENode>(new TestTable("inner", {"b"})))));
    conditioned.SetCanUseCache(true);
    EXPECT_TRUE(conditioned.GetLeftOperand()->CanUseCache());
    // The condition is a TestUnary holding the table. The flag goes from relation to relation and
    // stops at that unary node, so the table beneath it keeps its default of false.
    AENode* inner = conditioned.GetRightOperand()->GetChild(0);
    EXPECT_FALSE(inner->GetAsRelationalExpr()->CanUseCache());
    // Clearing the flag descends in the same way as setting it.
    conditioned.SetCanUseCache(false);
    EXPECT_FALSE(conditioned.GetLeftOperand()->CanUseCache());
}

TEST(AETreeRelational, CopyRecordsItsOriginAndKeepsNoExecutionState)
{
    TestFilter filter(Table("t", {"a"}));
    filter.SetCanUseCache(true);
    filter.SetIsOuterJoinExpr(true);
    // A placeholder address: the pointer is stored and compared here, not followed.
    filter.SetMaterializedExpr(reinterpret_cast<ETRelationalExpr*>(&filter));
    AutoPtr<TestFilter> copy(filter.Clone());
    EXPECT_EQ(&filter, copy->GetOrigin());
    // The clone is deep, and the operand's copy records the original operand as its origin, not
    // the filter at the top.
    EXPECT_EQ(filter.GetOperand(), copy->GetOperand()->GetOrigin());
    EXPECT_EQ(nullptr, filter.GetOrigin());
    // Flags describe the relation and are copied. The materialized expression belongs to one
    // execution, so the copy starts with null even though the source has one set.
    EXPECT_EQ(nullptr, copy->GetMaterializedExpr());
    EXPECT_TRUE(copy->GetReferencedColumns().empty());
    EXPECT_TRUE(copy->CanUseCache() && copy->IsOuterJoinExpr());
    EXPECT_EQ(0u, copy->GetIndexes().GetIndexCount());
    // Takes the placeholder out before filter is destroyed, as it points at no real
    // ETRelationalExpr.
    filter.SetMaterializedExpr(nullptr);
}

TEST(AETreeRelational, UnaryRelationPassesDataNeededToItsOperand)
{
    TestFilter filter(Table("t", {"a", "b"}));
    filter.SetDataNeeded(1, true);
    filter.SetDataNeeded(0, false);
    const TestTable& table = static_cast<const TestTable&>(*filter.GetOperand());
    // The test table logs the calls it receives, so this checks column number, flag and order of
    // what the filter passed down.
    EXPECT_EQ((std::vector<std::pair<tolva_uint16, bool> >{{1, true}, {0, false}}), table.m_needed);
    // Holding the operand in taken keeps the table alive while the filter has none. With nothing
    // to forward to, SetDataNeeded must throw.
    AutoPtr<AERelationalExpr> taken = filter.TakeOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { filter.SetDataNeeded(0, true); }, "SetDataNeeded"));
}

TEST(AETreeQueryOperation, FindColumnByName)
{
    // Columns 0 and 2 differ only in case, which makes the same search unique or ambiguous
    // depending on the last argument of FindColumn.
    TestTable table("t", {"a", "B", "A"});
    // 99 is no valid column here, so finding it again later proves that a failed search leaves the
    // output alone.
    tolva_uint16 index = 99;
    EXPECT_TRUE(table.FindColumn(tolva_wstring("B"), index, true));
    EXPECT_EQ(1, index);
    EXPECT_TRUE(table.FindColumn(tolva_wstring("a"), index, true));
    EXPECT_EQ(0, index);
    index = 99;
    EXPECT_FALSE(table.FindColumn(tolva_wstring("b"), index, true));
    EXPECT_FALSE(table.FindColumn(tolva_wstring("z"), index, false));
    EXPECT_EQ(99, index);

    // "a" and "A" are the same name when case does not count.
    const ThrownError twice = ThrownBy([&] { table.FindColumn(tolva_wstring("a"), index, false); });
    EXPECT_EQ("NonUniqueColRef", twice.m_key);
    EXPECT_EQ((std::vector<std::string>{"a"}), twice.m_params);
    EXPECT_EQ(99, index);
    // An empty name is a caller's error, unlike a name that is merely absent, which returns false.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.FindColumn(tolva_wstring(), index, true); }));
}

TEST(AETreeQueryOperation, ResultSetColumnsFollowTheOperation)
{
    TestTable none("none", {});
    AutoPtr<DSI::DSIResultSetColumns> empty = none.CreateResultSetColumns();
    EXPECT_EQ(0, empty->GetColumnCount());

    TestTable table("t", {"a", "b", "c"});
    AutoPtr<DSI::DSIResultSetColumns> all = table.CreateResultSetColumns();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), NamesOf(*all));
    // The list shares the metadata objects of the table's columns; it does not duplicate them.
    EXPECT_EQ(table.GetColumn(1)->GetMetadata(), all->GetColumn(1)->GetMetadata());
    // The numbers select source columns in the order given, and repeats are kept: 2, 0, 2 yields
    // c, a, c.
    AutoPtr<DSI::DSIResultSetColumns> some = table.CreateResultSetColumns({2, 0, 2});
    EXPECT_EQ((std::vector<std::string>{"c", "a", "c"}), NamesOf(*some));

    // Renaming replaces the columns behind the list; the list follows.
    table.OverrideColumnNames({tolva_wstring("x"), tolva_wstring("y"), tolva_wstring("z")});
    // A list made before the renaming still shows the old names until UpdateResultSetColumns is
    // called on it.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), NamesOf(*all));
    table.UpdateResultSetColumns(all.Get());
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), NamesOf(*all));
    // Destroying the list must not destroy the columns, which the table still answers with.
    all.Clear();
    EXPECT_EQ("y", NameOf(table.GetColumn(1)));
}

TEST(AETreeNamed, MatchNameByQualifierAndQuoting)
{
    // The arguments after the columns are schema and then catalog, the reverse of the order in
    // Case.
    TestTable table("Orders", {"a"}, "Sales", "Shop");
    struct Case
    {
        const char* m_catalog;
        const char* m_schema;
        const char* m_table;
        bool m_tableQuoted;
        bool m_matches;
    };
    // The second and third entries differ only in quoting: unquoted orders finds Orders, quoted it
    // needs the exact case. A wrong schema or catalog defeats a fitting table name, and Order
    // shows that a prefix is not enough.
    const Case cases[] = {
        {"", "", "Orders", false, true},     {"", "", "orders", false, true},
        {"", "", "orders", true, false},     {"", "Sales", "Orders", false, true},
        {"", "Other", "Orders", false, false}, {"Shop", "Sales", "Orders", false, true},
        {"Other", "", "Orders", false, false}, {"", "", "Order", false, false},
    };
    for (const Case& test : cases)
    {
        AEQTableName name;
        name.m_catalog = tolva_wstring(test.m_catalog);
        name.m_schema = tolva_wstring(test.m_schema);
        name.m_table = tolva_wstring(test.m_table);
        name.m_isTableQuoted = test.m_tableQuoted;
        EXPECT_EQ(test.m_matches, table.MatchName(name, false, true)) << test.m_catalog << "." << test.m_schema << "."
                                                                     << test.m_table;
    }
    AEQTableName bare;
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.MatchName(bare, false, true); }));

    // A correlation name takes the table's place.
    table.SetCorName(tolva_wstring("o"));
    bare.m_table = tolva_wstring("O");
    EXPECT_TRUE(table.MatchName(bare, false, true));
    bare.m_table = tolva_wstring("Orders");
    // Once a correlation name is set, the original table name no longer matches.
    EXPECT_FALSE(table.MatchName(bare, false, true));
    AEQTableName qualified;
    // Set beforehand to show that GetQTableName fills in the names but leaves this quoting flag as
    // it found it.
    qualified.m_isSchemaQuoted = true;
    table.GetQTableName(qualified);
    EXPECT_EQ("o", Text(qualified.m_table));
    EXPECT_TRUE(qualified.m_schema.IsEmpty() && qualified.m_isSchemaQuoted);
}

TEST(AETreeNamed, OverrideColumnNamesRenamesEveryColumnOrNone)
{
    TestTable table("t", {"a", "b"});
    table.SetCorName(tolva_wstring("alias"));
    std::vector<tolva_wstring> names;
    table.GetColumnNames(names);
    // A correlation name alone renames no column, so there are no names to report yet.
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(table.HasRenamedColumns());

    const ThrownError wrong = ThrownBy([&] {
        table.OverrideColumnNames({tolva_wstring("x"), tolva_wstring("y"), tolva_wstring("z")});
    });
    EXPECT_EQ("CorrelationSpecInvalidNumColumns", wrong.m_key);
    // The parameters are the correlation name, the number of columns the table has and the number
    // of names supplied: alias, 2, 3.
    EXPECT_EQ((std::vector<std::string>{"alias", "2", "3"}), wrong.m_params);
    EXPECT_FALSE(table.HasRenamedColumns());

    table.OverrideColumnNames({tolva_wstring("x"), tolva_wstring("y")}, true);
    DSI::IColumn* renamed = table.GetColumn(1);
    tolva_wstring label;
    renamed->GetLabel(label);
    EXPECT_EQ("y", NameOf(renamed));
    EXPECT_EQ("y", Text(label));
    EXPECT_EQ("y", Text(renamed->GetColumnMetadata().m_name));
    EXPECT_FALSE(renamed->IsUnnamed());
    // Only the naming changes. The type metadata is still the base column's own object, and the
    // base column keeps its old name.
    EXPECT_EQ(table.GetBaseColumn(1)->GetMetadata(), renamed->GetMetadata());
    EXPECT_EQ("b", NameOf(table.GetBaseColumn(1)));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.GetColumn(2); }));
    table.GetColumnNames(names);
    EXPECT_EQ(2u, names.size());
    EXPECT_EQ("x", Text(names[0]));

    // A name looked up by the relation's columns is a renamed one.
    tolva_uint16 index = 0;
    EXPECT_TRUE(table.FindColumn(tolva_wstring("y"), index, true));
    EXPECT_FALSE(table.FindColumn(tolva_wstring("b"), index, true));
}

// A copy's renamed columns answer for the copy's own columns.
TEST(AETreeNamed, CopiedRenamedColumnsForwardToTheCopy)
{
    TestTable table("t", {"a"});
    table.OverrideColumnNames({tolva_wstring("x")});
    AutoPtr<TestTable> copy(table.Clone());
    DSI::IColumn* copied = copy->GetColumn(0);
    EXPECT_NE(table.GetColumn(0), copied);
    EXPECT_EQ("x", NameOf(copied));
    // The copied wrapper must point at the copy's base column; one still tied to the source would
    // dangle once the source is gone.
    EXPECT_EQ(copy->GetBaseColumn(0)->GetMetadata(), copied->GetMetadata());
    EXPECT_NE(table.GetBaseColumn(0)->GetMetadata(), copied->GetMetadata());
    // Changing the base column after the copy was made proves that the wrapper forwards the
    // question and holds no snapshot, and that the original is unaffected.
    copy->ColumnAt(0).Description().m_nullable = DSI::DSI_NO_NULLS;
    EXPECT_EQ(DSI::DSI_NO_NULLS, copied->IsNullable());
    EXPECT_NE(DSI::DSI_NO_NULLS, table.GetColumn(0)->IsNullable());
}

TEST(AETreeNamed, OverrideCorrelationSpecTakesTheSourceNames)
{
    TestTable source("s", {"a", "b"});
    TestTable target("t", {"c", "d"});

    // Nothing to take: nothing changes.
    target.OverrideCorrelationSpec(&source);
    EXPECT_TRUE(target.GetCorName().IsEmpty());
    EXPECT_FALSE(target.HasRenamedColumns());

    source.SetCorName(tolva_wstring("src"));
    source.OverrideColumnNames({tolva_wstring("x"), tolva_wstring("y")});
    // In turn: no source, a map with one entry for two target columns, and a map naming column 2
    // of a source whose last column is 1.
    const std::function<void()> refused[] = {
        [&] { target.OverrideCorrelationSpec(nullptr); },
        [&] { target.OverrideCorrelationSpec(&source, {0}); },
        [&] { target.OverrideCorrelationSpec(&source, {0, 2}); },
    };
    for (const auto& call : refused)
    {
        EXPECT_TRUE(ThrowsInvalidArgument(call));
        // Checked after each refusal, so validation has to finish before the correlation name or a
        // column name is changed.
        EXPECT_TRUE(target.GetCorName().IsEmpty());
        EXPECT_FALSE(target.HasRenamedColumns());
    }

    // Entry i of the map names the source column whose name target column i takes. With 1, 0 the
    // target's c becomes y and its d becomes x.
    target.OverrideCorrelationSpec(&source, {1, 0});
    EXPECT_EQ("src", Text(target.GetCorName()));
    EXPECT_EQ("y", NameOf(target.GetColumn(0)));
    EXPECT_EQ("x", NameOf(target.GetColumn(1)));
    EXPECT_EQ(target.GetBaseColumn(0)->GetMetadata(), target.GetColumn(0)->GetMetadata());

    // A source without a correlation name leaves the target's.
    TestTable plain("p", {"e", "f"});
    plain.OverrideColumnNames({tolva_wstring("m"), tolva_wstring("n")});
    // Without a map the names are taken by position, and they replace those of the earlier
    // override.
    target.OverrideCorrelationSpec(&plain);
    EXPECT_EQ("src", Text(target.GetCorName()));
    EXPECT_EQ("m", NameOf(target.GetColumn(0)));
}

} // namespace
