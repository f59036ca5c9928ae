// The result column of a column definition, made by the data store's
// column factory from the definition's name, type name and parameters.
#include "builder_test_support.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/DSIExt/DSIExtParserConnection.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"
#include "VAZAziruz/Parser/PSTreeWalker.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

// Parses column definitions, turns them into result columns and checks the name, SQL type and
// length those columns report. Each definition is wrapped in a one-column CREATE TABLE so that the
// parser gets a whole statement; the tree is then walked to its column definition node, and
// CreateColumn takes that node together with a query scope. One scope serves all the cases, while
// the connection, the parse tree and the column are made anew for each.
struct DefinitionCase
{
    const char* m_definition;
    const char* m_name;
    tolva_int16 m_sqlType;
    // Zero marks a type whose length is not compared, so the INTEGER and DOUBLE cases skip the
    // last check.
    tolva_uint64 m_length;
};

TEST_F(TreeBuilder, ColumnsOfColumnDefinitions)
{
    const std::vector<DefinitionCase> cases = {
        {"a INTEGER", "a", SQL_INTEGER, 0},
        {"b VARCHAR(20)", "b", SQL_VARCHAR, 20},
        {"c DOUBLE", "c", SQL_DOUBLE, 0},
    };
    SharedPtr<AEQueryScope> scope(AEQueryScope::CreateQueryScope(*m_engine));
    for (const DefinitionCase& c : cases)
    {
        DSIExtParserConnection connection(*m_objects.m_connection);
        AutoPtr<PSRootParseNode> root(PSParser().Parse(
            &connection, tolva_wstring::CreateFromUTF8(std::string("CREATE TABLE n (") + c.m_definition + ")"), false));
        ASSERT_FALSE(root.IsNull()) << c.m_definition;
        PSParseNode* definition = nullptr;
        for (PSTreeWalker walker(root->GetRootNode()); walker.HasMore();)
        {
            PSParseNode* node = walker.GetNext();
            // The data type is tested first, so a node that is not a parent is never asked for its
            // non-terminal type.
            if ((PS_DT_PARENT == node->GetDataType()) && (PS_NT_COLUMN_DEFINITION == node->GetNonTerminalType()))
            {
                definition = node;
                break;
            }
        }
        ASSERT_NE(nullptr, definition) << c.m_definition;
        AutoPtr<DSIResultSetColumn> column(CreateColumn(definition, *scope));
        ASSERT_FALSE(column.IsNull()) << c.m_definition;
        tolva_wstring name;
        column->GetName(name);
        EXPECT_EQ(c.m_name, name.GetAsUTF8()) << c.m_definition;
        EXPECT_EQ(c.m_sqlType, column->GetMetadata()->GetSqlType()) << c.m_definition;
        if (0 != c.m_length)
        {
            EXPECT_EQ(c.m_length, column->GetMetadata()->GetLengthOrIntervalPrecision()) << c.m_definition;
        }
    }
}

} // namespace
} // namespace BuilderTest
