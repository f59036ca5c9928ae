// What the tree builder's tests share: a data engine over a small schema of
// two tables in the catalog "db" (t with the columns a INTEGER and b
// VARCHAR, u with a INTEGER and c DOUBLE), SQL text built into its tree,
// and the tree or the error as text.
#pragma once

#include "engine_test_support.h"

#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"
#include "DSI/Client/DSIResultSetColumns.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace BuilderTest {

using namespace EngineTest;

// A table of the schema: its names and columns.
class SchemaTable : public MemoryTable
{
public:
    SchemaTable(const std::string& in_catalog, const std::string& in_table,
                const std::vector<std::pair<std::string, tolva_int16>>& in_columns);

    void GetCatalogName(tolva_wstring& out_name) override { out_name = m_catalog; }
    void GetSchemaName(tolva_wstring& out_name) override { out_name = tolva_wstring(); }
    void GetTableName(tolva_wstring& out_name) override { out_name = m_table; }

private:
    tolva_wstring m_catalog;
    tolva_wstring m_table;
};

// Opens t and u of the catalog "db" (the catalog may be left out), by name
// without regard to case, and records every table asked for.
class SchemaEngine : public EngineTestDataEngine
{
public:
    explicit SchemaEngine(IStatement* in_statement) : EngineTestDataEngine(in_statement) {}

    SharedPtr<DSIExtResultSet> OpenTable(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                         const tolva_wstring& in_table, DSIExtTableOpenType in_openType) override;
    // The special columns of every table: the names of m_bestRowID.
    DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                            const DSIMetadataRestrictions& in_restrictions,
                                            const tolva_wstring& in_escapeChar,
                                            const tolva_wstring& in_identifierQuoteChar,
                                            bool in_filterAsIdentifier) override;
    using EngineTestDataEngine::MakeNewMetadataTable;

    // Every column the column factory was asked for, as
    // "name|type name|parameters joined by ,|nullability".
    std::vector<std::string> m_columnRequests;

    DSIExtCustomBehaviorProvider* CreateCustomBehaviorProvider() override;

    // The native results the engine makes; without a maker the engine's
    // default refusal.
    std::function<SharedPtr<DSIExtNativeResultSet>(const tolva_wstring&, const std::vector<tolva_wstring>&)>
        m_createNativeResult;
    SharedPtr<DSIExtNativeResultSet> CreateNativeResultSet(const tolva_wstring& in_text,
                                                           const std::vector<tolva_wstring>& in_names) override
    {
        return m_createNativeResult ? m_createNativeResult(in_text, in_names)
                                    : EngineTestDataEngine::CreateNativeResultSet(in_text, in_names);
    }

    // The columns of each table's best row identifier.
    std::vector<std::string> m_bestRowID;
    // How often the special columns were asked for.
    size_t m_bestRowIDRequests = 0;

    // Catalog, schema and table of each OpenTable, joined by "|", and
    // the open type after a second "|" when it is not 0 (reading).
    std::vector<std::string> m_requests;
};

// The error a build raised: its key, its parameters and its SQLSTATE.
struct BuildError
{
    std::string m_key;
    std::vector<std::string> m_parameters;
    std::string m_state;
};

class TreeBuilder : public ::testing::Test
{
protected:
    TreeBuilder();
    ~TreeBuilder() override;

    // The connection's identifier-case properties (SQL_IC_*), read by the
    // next engine (RenewEngine).
    void SetIdentifierCases(tolva_uint16 in_identifierCase, tolva_uint16 in_quotedIdentifierCase);
    void RenewEngine();
    // The connection read-only or writable (as the fixture starts), for a
    // new engine.
    void SetReadOnly(bool in_isReadOnly);

    // The statement of the text; a failure of the parse or the build fails
    // the test and gives null.
    AutoPtr<AEStatement> Build(const std::string& in_sql);
    // The tree of the text as its log (one node a line, four blanks a level).
    std::string TreeOf(const std::string& in_sql);
    // The error the build of the text raises; a build that succeeds fails
    // the test.
    BuildError ErrorOf(const std::string& in_sql);

    // The condition of the first selection of the text's tree in short:
    // AND(x, y), OR(x, y), NOT(x), ISNULL(a, b), comparisons as GT(a, 1),
    // IN(a, (1, 2)), LIKE(b, x%), EXISTS(q), GT_ALL(a, q), a sub-query q as
    // SELECT[its columns] (CORRELATED[...] when it reads an enclosing
    // query), columns by name, literals by value, markers as ?.
    std::string ConditionOf(const std::string& in_sql);

    EngineTestObjects m_objects;
    AutoPtr<SchemaEngine> m_engine;
};

// A boolean or value subtree in the short form of ConditionOf.
std::string ShapeOf(const AENode* in_node);

// The lines of a tree log joined back: the expected tree written one
// element a line.
std::string Lines(const std::vector<std::string>& in_lines);

} // namespace BuilderTest
