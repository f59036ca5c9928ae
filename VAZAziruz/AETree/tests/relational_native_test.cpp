// Native queries: declared columns or those the native result set reports,
// the PASSING values and their types, validation, refreshes and copies.
#include "statement_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"

using namespace StatementTest;

namespace {

// A native query whose columns are scripted; it counts what it is asked.
class ScriptedNativeQuery : public DSIExtNativeResultSet
{
public:
    ScriptedNativeQuery() : DSIExtNativeResultSet(tolva_wstring("db.c.find()")) {}

    // Makes up columns n0, n1 and so on. A count of 0 returns no column set at all, which is how a
    // test plays a data store that cannot describe its result.
    AutoPtr<IColumns> GetColumns(const AEValueList& in_params) override
    {
        // Counted before the early return, so a request that yields nothing is recorded too.
        ++m_columnRequests;
        m_lastParamCount = in_params.GetChildCount();
        if (0 == m_columnCount)
        {
            return AutoPtr<IColumns>();
        }
        AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
        for (size_t i = 0; i < m_columnCount; ++i)
        {
            columns->AddColumn(ResultSetTest::NewColumn("n" + std::to_string(i), SQL_VARCHAR));
        }
        return AutoPtr<IColumns>(columns.Detach());
    }
    // Records the building flag of each call and changes the first type in place, so a test can
    // see that the node handed over its own types and not copies.
    void UpdateParameterMetadata(AutoVector<SqlTypeMetadata>& io_types, bool in_isBuilding) override
    {
        m_updates.push_back(in_isBuilding);
        // The first type may be null when Build was asked for an untyped value.
        if (!io_types.empty() && (nullptr != io_types[0]))
        {
            io_types[0]->SetLengthOrIntervalPrecision(99);
        }
    }

    size_t m_columnCount = 2;
    int m_columnRequests = 0;
    size_t m_lastParamCount = 0;
    std::vector<bool> m_updates;
};

class Native : public StatementNodes
{
protected:
    // Builds a node with one PASSING value named p. With in_declared at 0 the column set is empty
    // and the node has to ask the query; in_typed false leaves the value's type null.
    AutoPtr<AENativeRelationalExpr> Build(size_t in_declared, bool in_typed = true)
    {
        AutoPtr<AEValueList> params(new AEValueList());
        params->AddNode(Literal(PS_LITERAL_USINT, "1"));
        AutoVector<SqlTypeMetadata> types;
        types.push_back(in_typed ? MakeType(SQL_VARCHAR, 10).Detach() : nullptr);
        AutoPtr<DSIResultSetColumns> declared(new DSIResultSetColumns(true));
        for (size_t i = 0; i < in_declared; ++i)
        {
            declared->AddColumn(ResultSetTest::NewColumn("d" + std::to_string(i), SQL_INTEGER));
        }
        // The node shares the fixture's query object, so the counters in m_query show what the
        // node asked for.
        AutoPtr<AENativeRelationalExpr> node(new AENativeRelationalExpr(SharedPtr<DSIExtNativeResultSet>(m_query.Get()),
                                                                        params, types, {tolva_wstring("p")},
                                                                        declared));
        // The constructor takes the types out of the vector, so the caller has nothing left to
        // free.
        EXPECT_TRUE(types.empty());
        return node;
    }

    SharedPtr<ScriptedNativeQuery> m_query = SharedPtr<ScriptedNativeQuery>(new ScriptedNativeQuery());
};

// Declared columns settle the shape of the result: neither building, reading nor refreshing the
// node sends a column request.
TEST_F(Native, DeclaredColumnsAreNeverAskedFor)
{
    AutoPtr<AENativeRelationalExpr> node = Build(2);
    EXPECT_EQ((std::vector<std::string>{"d0", "d1"}), ColumnNames(*node));
    EXPECT_EQ(0, m_query->m_columnRequests);
    EXPECT_EQ(2u, node->GetDataNeededColumns().size());
    node->SetDataNeeded(1, true);
    // One flag per column, all 0 at first. Marking column 1 gives {0, 1}, and position 2 is
    // refused.
    EXPECT_EQ((std::vector<tolva_uint8>{0, 1}), node->GetDataNeededColumns());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->SetDataNeeded(2, true); }));
    node->UpdateParameterMetadata();
    EXPECT_EQ(0, m_query->m_columnRequests);
    // A single entry, false, shows that the refresh made the one update call and that construction
    // made none.
    EXPECT_EQ(std::vector<bool>{false}, m_query->m_updates);
    // 99 is what the scripted query wrote; the type was built with length 10.
    EXPECT_EQ(99u, node->GetParamMetadata()[0]->GetLengthOrIntervalPrecision());
    EXPECT_EQ("p", Text(node->GetParamNames()[0]));
    EXPECT_EQ("AENativeRelationalExpr: ", Text(node->GetLogString()));
    node->Validate();
}

// With nothing declared, the columns are asked for while the node is being built, and the request
// passes the PASSING values along.
TEST_F(Native, WithoutDeclaredColumnsTheResultSetTellsThem)
{
    AutoPtr<AENativeRelationalExpr> node = Build(0);
    EXPECT_EQ((std::vector<std::string>{"n0", "n1"}), ColumnNames(*node));
    // One request covers both building the node and reading its columns.
    EXPECT_EQ(1, m_query->m_columnRequests);
    EXPECT_EQ(1u, m_query->m_lastParamCount);
    EXPECT_EQ(2u, node->GetDataNeededColumns().size());
    // A refresh asks again, and the number of columns may not change.
    node->UpdateParameterMetadata();
    EXPECT_EQ(2, m_query->m_columnRequests);
    m_query->m_columnCount = 3;
    // The node was built with two columns and the query now reports three. The refusal must also
    // leave the old two in place.
    EXPECT_TRUE(Raises([&] { node->SetColumns(); }, "LogicError"));
    EXPECT_EQ(2, node->GetColumnCount());

    m_query->m_columnCount = 0;
    // A query that returns no column set stops the node from being built at all.
    EXPECT_TRUE(Raises([&] { Build(0); }, "LogicError"));
}

// The constructor accepts a value whose type is null; Validate is the step that rejects it.
TEST_F(Native, APassingValueWithoutTypeFailsValidation)
{
    AutoPtr<AENativeRelationalExpr> node = Build(1, false);
    EXPECT_TRUE(Raises([&] { node->Validate(); }, "InvalidSqlDataTypeSpecified", {"NULL"}));
    EXPECT_EQ(1u, node->GetChildCount());
    // The value list is the node's one child.
    EXPECT_EQ(node->GetParamList(), node->GetChild(0));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(1); }));
}

// A copy shares the query object, while its values, types, columns and needed flags are its own.
TEST_F(Native, CopyOwnsItsValuesTypesAndColumns)
{
    AutoPtr<AENativeRelationalExpr> node = Build(0);
    node->SetDataNeeded(0, true);
    AutoPtr<AENativeRelationalExpr> copy(node->Clone());
    EXPECT_EQ(node->GetNativeResultSet(), copy->GetNativeResultSet());
    EXPECT_NE(node->GetParamList(), copy->GetParamList());
    EXPECT_EQ(copy.Get(), copy->GetParamList()->GetParent());
    EXPECT_NE(node->GetParamMetadata()[0], copy->GetParamMetadata()[0]);
    EXPECT_NE(node->GetColumn(0), copy->GetColumn(0));
    EXPECT_EQ(node->GetDataNeededColumns(), copy->GetDataNeededColumns());
    // Destroying the source first shows that the names read next come from the copy's own columns.
    node.Clear();
    EXPECT_EQ((std::vector<std::string>{"n0", "n1"}), ColumnNames(*copy));
    // The copy still asks the data store for its columns on a refresh.
    copy->UpdateParameterMetadata();
    // One request came from building the source and one from this refresh, so cloning made none.
    EXPECT_EQ(2, m_query->m_columnRequests);
}

// The engine's own native result set declines to describe columns.
TEST_F(Native, TheFrameworkDefaultNeedsAColumnsClause)
{
    // Overrides nothing, so the base class answers the request for columns.
    class DefaultQuery : public DSIExtNativeResultSet
    {
    public:
        DefaultQuery() : DSIExtNativeResultSet(tolva_wstring("q")) {}
    };
    AutoVector<SqlTypeMetadata> none;
    // With an empty value list and no declared columns, the constructor has to ask the query, and
    // this error reports that a columns clause is needed.
    EXPECT_TRUE(Raises([&] {
        AENativeRelationalExpr bad(SharedPtr<DSIExtNativeResultSet>(new DefaultQuery()),
                                   AutoPtr<AEValueList>(new AEValueList()), none, {}, AutoPtr<DSIResultSetColumns>());
    }, "EmptyColumnsClauseError"));
}

} // namespace
