/*
 * Runs SQL text through the parser and the tree builder against a small in-memory schema and gives
 * back the tree, a short text form of it, or the error raised. TreeBuilder owns the connection
 * objects and a SchemaEngine made on their statement; Build and ErrorOf parse, clear the context's
 * parameters and then build, and TreeOf and ConditionOf render what Build returns. The engine
 * records its table, column and special-column requests for tests to read. Connection properties
 * must be in place before the engine is made, so a change to them calls for a new engine.
 */
#include "builder_test_support.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "VAZAziruz/AEBuilder/AEAetBuilder.h"
#include "VAZAziruz/DSIExt/DSIExtColumnFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtParserConnection.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"

#include <sqlext.h>

namespace BuilderTest {

// The base starts with no columns; the body adds them one by one, because each column's
// description has to be completed with the catalog and table names first.
SchemaTable::SchemaTable(const std::string& in_catalog, const std::string& in_table,
                         const std::vector<std::pair<std::string, tolva_int16>>& in_columns)
    : MemoryTable(std::vector<DSIResultSetColumn*>()),
      m_catalog(tolva_wstring::CreateFromUTF8(in_catalog)),
      m_table(tolva_wstring::CreateFromUTF8(in_table))
{
    for (const std::pair<std::string, tolva_int16>& column : in_columns)
    {
        DSIResultSetColumn* named = NewColumn(column.first, column.second);
        // Described as the MongoDB data store describes its columns.
        DSIColumnMetadata& description = const_cast<DSIColumnMetadata&>(named->GetColumnMetadata());
        description.m_unnamed = false;
        description.m_catalogName = m_catalog;
        description.m_tableName = m_table;
        // The description is filled in before the column is handed over to m_columns.
        m_columns.AddColumn(named);
    }
}

SharedPtr<DSIExtResultSet> SchemaEngine::OpenTable(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                                   const tolva_wstring& in_table, DSIExtTableOpenType in_openType)
{
    // Recorded before any name is checked, so a lookup that finds nothing leaves an entry too.
    // Opening t for reading with no catalog gives "||t"; with the catalog db it gives "db||t".
    m_requests.push_back(in_catalog.GetAsUTF8() + "|" + in_schema.GetAsUTF8() + "|" + in_table.GetAsUTF8() +
                         (TABLE_OPEN_READ_ONLY == in_openType ? "" : "|" + std::to_string(in_openType)));
    // A schema, or a catalog other than db, means no such table, which is answered with a null
    // result and not with an error.
    if (!in_schema.IsEmpty() || (!in_catalog.IsEmpty() && !in_catalog.IsEqual(tolva_wstring("db"), false)))
    {
        return SharedPtr<DSIExtResultSet>();
    }
    if (in_table.IsEqual(tolva_wstring("t"), false))
    {
        // The table reports db as its catalog even when the request left the catalog out.
        return SharedPtr<DSIExtResultSet>(new SchemaTable("db", "t", {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}}));
    }
    if (in_table.IsEqual(tolva_wstring("u"), false))
    {
        return SharedPtr<DSIExtResultSet>(new SchemaTable("db", "u", {{"a", SQL_INTEGER}, {"c", SQL_DOUBLE}}));
    }
    return SharedPtr<DSIExtResultSet>();
}

namespace {

// The special columns of a table: one row per name, the name its COLUMN_NAME.
class BestRowIDSource : public DSIMetadataSource
{
public:
    BestRowIDSource(const DSIMetadataRestrictions& in_restrictions, std::vector<std::string> in_names)
        : DSIMetadataSource(in_restrictions), m_names(std::move(in_names))
    {
    }

    void CloseCursor() override { m_position = m_names.size(); }
    // Every table has these columns: the source keeps every row.
    void PassdownFilters(std::vector<DSIMetadataFilter*>& io_filters) override
    {
        for (DSIMetadataFilter* filter : io_filters)
        {
            // The source disposes of the filters it is handed; clearing the vector afterwards
            // keeps the caller from meeting deleted pointers.
            delete filter;
        }
        io_filters.clear();
    }
    bool GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize) override
    {
        // Only the name column carries data; each other column reads as null.
        if (DSI_COLUMN_NAME_COLUMN_TAG != in_columnTag)
        {
            in_data->SetNull(true);
            return false;
        }
        // Needs a preceding Move that returned true: the position is used as an index without a
        // check.
        return DSITypeUtilities::OutputWVarCharStringData(tolva_wstring::CreateFromUTF8(m_names[m_position]), in_data,
                                                         in_offset, in_maxSize);
    }
    bool Move(DSIDirection, tolva_signed_native) override
    {
        // The first call lands on row 0 and later ones step forward, whatever direction or offset
        // is passed. With one name the calls give true, then false; with none the first gives
        // false.
        m_position = m_started ? m_position + 1 : 0;
        m_started = true;
        return m_position < m_names.size();
    }

private:
    std::vector<std::string> m_names;
    size_t m_position = 0;
    bool m_started = false;
};

} // namespace

namespace {

// The engine's column factory, recording what it is asked for. The data
// store's type names have no interval: an interval column is made as an
// INTEGER stand-in.
class RecordingColumnFactory : public DSIExtColumnFactory
{
public:
    explicit RecordingColumnFactory(SchemaEngine& in_engine) : DSIExtColumnFactory(&in_engine), m_engine(in_engine) {}

    AutoPtr<DSIResultSetColumn> CreateCustomColumn(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                                   const tolva_wstring& in_table, const tolva_wstring& in_column,
                                                   const tolva_wstring& in_typeName,
                                                   const std::vector<tolva_wstring>& in_typeParameters,
                                                   DSINullable in_nullable) override
    {
        if (m_isMakingStandIn)
        {
            return AutoPtr<DSIResultSetColumn>();
        }
        std::string parameters;
        for (const tolva_wstring& parameter : in_typeParameters)
        {
            // The comma goes in front of each parameter but the first: 10 and 2 become "10,2", and
            // no parameters leave the field empty.
            parameters += (parameters.empty() ? "" : ",") + parameter.GetAsUTF8();
        }
        m_engine.m_columnRequests.push_back(in_column.GetAsUTF8() + "|" + in_typeName.GetAsUTF8() + "|" + parameters +
                                            "|" + std::to_string(in_nullable));
        // Matches names that begin with this text, so whatever interval qualifier follows it does
        // not matter.
        if (0 == in_typeName.GetAsUTF8().find("SQL_INTERVAL"))
        {
            m_isMakingStandIn = true;
            // Name and nullability are kept, while the type parameters are dropped along with the
            // interval type.
            AutoPtr<DSIResultSetColumn> standIn(CreateColumn(in_catalog, in_schema, in_table, in_column,
                                                             tolva_wstring("INTEGER"), std::vector<tolva_wstring>(),
                                                             in_nullable));
            m_isMakingStandIn = false;
            return standIn;
        }
        return AutoPtr<DSIResultSetColumn>();
    }

private:
    SchemaEngine& m_engine;
    bool m_isMakingStandIn = false;
};

class RecordingBehaviorProvider : public DSIExtCustomBehaviorProvider
{
public:
    explicit RecordingBehaviorProvider(SchemaEngine& in_engine) : m_engine(in_engine) {}

    void InitializeColumnFactory(DSIExtSqlDataEngine*) override
    {
        // The factory gets the engine held as a SchemaEngine, not the argument, because it writes
        // to m_columnRequests, which the base engine type does not declare.
        SetColumnFactory(new RecordingColumnFactory(m_engine));
    }

private:
    SchemaEngine& m_engine;
};

} // namespace

DSIExtCustomBehaviorProvider* SchemaEngine::CreateCustomBehaviorProvider()
{
    // The provider keeps only a reference to this engine, so it must not be used once the engine
    // is gone.
    return new RecordingBehaviorProvider(*this);
}

DSIMetadataSource* SchemaEngine::MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                                      const DSIMetadataRestrictions& in_restrictions,
                                                      const tolva_wstring& in_escapeChar,
                                                      const tolva_wstring& in_identifierQuoteChar,
                                                      bool in_filterAsIdentifier)
{
    if (DSI_SPECIAL_COLUMNS_METADATA == in_metadataTableID)
    {
        // Counts requests for the source, not the rows read from it. The source takes its own copy
        // of the names, so a later change to m_bestRowID affects only sources made after it.
        ++m_bestRowIDRequests;
        return new BestRowIDSource(in_restrictions, m_bestRowID);
    }
    return EngineTestDataEngine::MakeNewMetadataTable(in_metadataTableID, in_restrictions, in_escapeChar,
                                                      in_identifierQuoteChar, in_filterAsIdentifier);
}

TreeBuilder::TreeBuilder()
{
    // As the MongoDB data store's connection: catalogs (databases) and no
    // schemas; every identifier compares without regard to case.
    DSIPropertyUtilities::SetSchemaSupport(m_objects.m_connection.Get(), false);
    DSIPropertyUtilities::SetReadOnly(m_objects.m_connection.Get(), false);
    SetIdentifierCases(SQL_IC_MIXED, SQL_IC_MIXED);
    // Made last, so that the engine finds the connection properties set above.
    m_engine = new SchemaEngine(m_objects.m_statement.Get());
}

// Changes the connection only. An engine that already exists is left alone, so call RenewEngine
// afterwards for the new cases to take effect.
void TreeBuilder::SetIdentifierCases(tolva_uint16 in_identifierCase, tolva_uint16 in_quotedIdentifierCase)
{
    m_objects.m_connection->SetProperty(DSI_CONN_IDENTIFIER_CASE,
                                        AttributeData::MakeNewUInt16AttributeData(in_identifierCase));
    m_objects.m_connection->SetProperty(DSI_CONN_QUOTED_IDENTIFIER_CASE,
                                        AttributeData::MakeNewUInt16AttributeData(in_quotedIdentifierCase));
}

void TreeBuilder::SetReadOnly(bool in_isReadOnly)
{
    DSIPropertyUtilities::SetReadOnly(m_objects.m_connection.Get(), in_isReadOnly);
    // Unlike SetIdentifierCases, this replaces the engine itself, and what the old one had
    // recorded is lost.
    RenewEngine();
}

void TreeBuilder::RenewEngine()
{
    // The old engine is released before the new one is constructed, so two never share the
    // statement. Request lists, m_bestRowID and m_createNativeResult start afresh, and pointers
    // taken from the old engine must not be used.
    m_engine.Clear();
    m_engine = new SchemaEngine(m_objects.m_statement.Get());
}

TreeBuilder::~TreeBuilder()
{
    // The engine was made on the statement in m_objects, so it goes while that statement still
    // exists.
    m_engine.Clear();
}

AutoPtr<AEStatement> TreeBuilder::Build(const std::string& in_sql)
{
    try
    {
        DSIExtParserConnection connection(*m_objects.m_connection);
        AutoPtr<PSRootParseNode> root(PSParser().Parse(&connection, tolva_wstring::CreateFromUTF8(in_sql), false));
        if (root.IsNull())
        {
            // Records the failure without stopping the test, so callers have to check for null
            // themselves.
            ADD_FAILURE() << in_sql << ": no parse tree";
            return AutoPtr<AEStatement>();
        }
        // One context serves every build of an engine; without this the markers of an earlier
        // statement would still be in its parameter list.
        m_engine->GetContext()->ClearParameters();
        return AEAetBuilder::Build(root->GetRootNode(), m_engine.Get());
    }
    catch (const ErrorException& e)
    {
        ADD_FAILURE() << in_sql << ": " << e.GetMessageKeyOrText().GetAsUTF8();
    }
    return AutoPtr<AEStatement>();
}

std::string TreeBuilder::TreeOf(const std::string& in_sql)
{
    AutoPtr<AEStatement> statement(Build(in_sql));
    // An empty string stands for a failure that Build has already reported.
    return statement.IsNull() ? std::string() : AETreeLog::DumpToString(statement.Get()).GetAsUTF8();
}

BuildError TreeBuilder::ErrorOf(const std::string& in_sql)
{
    BuildError error;
    try
    {
        // Parsing is inside the try as well, so an error of the parser is returned in the same way
        // as one of the builder.
        DSIExtParserConnection connection(*m_objects.m_connection);
        AutoPtr<PSRootParseNode> root(PSParser().Parse(&connection, tolva_wstring::CreateFromUTF8(in_sql), false));
        m_engine->GetContext()->ClearParameters();
        AutoPtr<AEStatement> statement(AEAetBuilder::Build(root->GetRootNode(), m_engine.Get()));
        // Reached only when nothing was thrown; the error then goes back with its fields empty.
        ADD_FAILURE() << in_sql << ": built";
    }
    catch (const ErrorException& e)
    {
        error.m_key = e.GetMessageKeyOrText().GetAsUTF8();
        for (const tolva_wstring& parameter : *e.GetMessageParams())
        {
            error.m_parameters.push_back(parameter.GetAsUTF8());
        }
        error.m_state = SQLState::GetSQLStateText(e.GetStateKey());
    }
    return error;
}

std::string ShapeOf(const AENode* in_node)
{
    if (nullptr == in_node)
    {
        return "<none>";
    }
    // Joins the shapes of the direct children with ", " and recurses through ShapeOf; a node
    // without children gives an empty text.
    const auto children = [](const AENode* in_parent) {
        std::string text;
        for (size_t i = 0; i < in_parent->GetChildCount(); ++i)
        {
            text += (0 == i ? "" : ", ") + ShapeOf(in_parent->GetChild(i));
        }
        return text;
    };
    switch (in_node->GetNodeType())
    {
    case AE_NT_BX_AND:
        return "AND(" + children(in_node) + ")";
    case AE_NT_BX_OR:
        return "OR(" + children(in_node) + ")";
    case AE_NT_BX_NOT:
        return "NOT(" + children(in_node) + ")";
    case AE_NT_BX_NULLPREDICATE:
        return "ISNULL(" + children(in_node) + ")";
    case AE_NT_BX_COMPARISON:
    {
        // The operator's enumerator is the index, so the names must stay in the enumerators'
        // order, here and in the quantified case below.
        static const char* const s_operators[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
        return std::string(s_operators[in_node->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp()]) + "(" +
               children(in_node) + ")";
    }
    case AE_NT_BX_INPREDICATE:
        return "IN(" + children(in_node) + ")";
    case AE_NT_BX_LIKEPREDICATE:
        return "LIKE(" + children(in_node) + ")";
    case AE_NT_BX_EXISTSPREDICATE:
        return "EXISTS(" + children(in_node) + ")";
    case AE_NT_BX_QUANTIFIEDCOMPARISON:
    {
        static const char* const s_operators[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
        const AEQuantifiedComparison* comparison = in_node->GetAsBooleanExpr()->GetAsQuantifiedComparison();
        // Any quantifier other than ALL is written as _ANY.
        return std::string(s_operators[comparison->GetComparisonOp()]) +
               (SE_QUANT_ALL == comparison->GetQuantifierType() ? "_ALL(" : "_ANY(") + children(in_node) + ")";
    }
    case AE_NT_RX_SUBQUERY:
    {
        // A sub-query by its select list, marked when it reads an enclosing query.
        const AESubQuery* subQuery = in_node->GetAsRelationalExpr()->GetAsSubQuery();
        // The walk stops here: the sub-query's own condition and tables are not shown, only its
        // column names, as in SELECT[a].
        std::string columns;
        for (tolva_uint16 i = 0; i < subQuery->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            subQuery->GetColumn(i)->GetName(name);
            columns += (0 == i ? "" : ", ") + name.GetAsUTF8();
        }
        return std::string(subQuery->IsCorrelated() ? "CORRELATED[" : "SELECT[") + columns + "]";
    }
    case AE_NT_VALUELIST:
        // A list of one loses its parentheses, so a > 0, whose sides are lists of one, reads GT(a,
        // 0), while a IN (1, 2) reads IN(a, (1, 2)).
        return (1 == in_node->GetChildCount()) ? children(in_node) : "(" + children(in_node) + ")";
    case AE_NT_VX_COLUMN:
    {
        tolva_wstring name;
        // The bare name without its table: column a of t and column a of u look the same in the
        // result.
        in_node->GetAsValueExpr()->GetName(name);
        return name.GetAsUTF8();
    }
    case AE_NT_VX_LITERAL:
        return in_node->GetAsValueExpr()->GetAsLiteral()->GetLiteralValue().GetAsUTF8();
    case AE_NT_VX_PARAMETER:
        return "?";
    default:
        // Other nodes give their own log line without their children, for example "AEScalarFn:
        // RAND".
        return in_node->GetLogString().GetAsUTF8();
    }
}

std::string TreeBuilder::ConditionOf(const std::string& in_sql)
{
    AutoPtr<AEStatement> statement(Build(in_sql));
    if (statement.IsNull())
    {
        return std::string();
    }
    AETreeWalker walker(statement.Get());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_SELECT == node->GetNodeType())
        {
            return ShapeOf(node->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond());
        }
    }
    ADD_FAILURE() << in_sql << ": no selection";
    return std::string();
}

std::string Lines(const std::vector<std::string>& in_lines)
{
    std::string text;
    for (size_t i = 0; i < in_lines.size(); ++i)
    {
        // The newline goes between lines and not after the last, so "x" and "y" give two lines
        // with no trailing break, and an empty vector gives an empty text.
        text += (0 == i) ? in_lines[i] : "\n" + in_lines[i];
    }
    return text;
}

} // namespace BuilderTest
