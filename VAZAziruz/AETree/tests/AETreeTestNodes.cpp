// Small node classes of each family for the node model's tests.
#include "AETreeTestNodes.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sql.h>

namespace AETreeTest {

// Builds the values and tables that tests put into trees, and reads nodes back as plain text.
// Named and Typed change a TestValue in place, and Named returns the same object so that
// NamedValue can wrap it in a SharedPtr straight after new. TestTable makes its columns through
// these helpers, and LabelOf undoes the prefix that the test nodes' GetLogString adds.
TestValue* TestValue::Named(const std::string& in_name, const std::string& in_table)
{
    m_colMetadata->m_name = tolva_wstring(in_name);
    m_colMetadata->m_label = tolva_wstring(in_name);
    m_colMetadata->m_tableName = tolva_wstring(in_table);
    m_colMetadata->m_unnamed = false;
    m_label = in_name;
    return this;
}

TestValue* TestValue::Typed(tolva_int16 in_sqlType, tolva_uint32 in_size)
{
    // The process's factory when a test installed one: a type keeps its
    // factory, which must outlive it.
    static SqlTypeMetadataFactory s_factory;
    // The choice is made on each call; the function's static fallback lives until the program
    // exits, so types made from it stay valid across tests.
    SqlTypeMetadataFactory* factory = SingletonWrapperT<SqlTypeMetadataFactory>::IsSet()
                                          ? SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()
                                          : &s_factory;
    m_typeMetadata = factory->CreateNewSqlTypeMetadata(in_sqlType);
    // The size is overwritten even when the caller omits it: Typed(SQL_INTEGER) sets it to 0.
    m_colMetadata->m_charOrBinarySize = in_size;
    return this;
}

AutoPtr<AENode> Leaf(const std::string& in_label, AENodeType in_kind)
{
    return AutoPtr<AENode>(new TestLeaf(in_label, in_kind));
}

SharedPtr<AEValueExpr> Value(const std::string& in_label)
{
    return SharedPtr<AEValueExpr>(new TestValue(in_label));
}

SharedPtr<AEValueExpr> NamedValue(const std::string& in_name, const std::string& in_table)
{
    return SharedPtr<AEValueExpr>((new TestValue())->Named(in_name, in_table));
}

TestTable::TestTable(const std::string& in_table, const std::vector<std::string>& in_columns,
                     const std::string& in_schema, const std::string& in_catalog)
    : m_catalog(in_catalog), m_schema(in_schema), m_table(in_table)
{
    m_label = in_table;
    m_kind = AE_NT_RX_DUMMYTABLE;
    for (const std::string& column : in_columns)
    {
        m_columns.push_back(NamedValue(column, in_table));
        // The cast holds because NamedValue creates a TestValue. Each column starts as
        // SQL_INTEGER; a test can retype it through ColumnAt.
        static_cast<TestValue&>(*m_columns.back()).Typed(SQL_INTEGER);
    }
}

TestTable::TestTable(const TestTable& in_other)
    : AETerminalExprT(in_other),
      m_kind(in_other.m_kind),
      m_label(in_other.m_label),
      m_catalog(in_other.m_catalog),
      m_schema(in_other.m_schema),
      m_table(in_other.m_table)
{
    // Columns are cloned so that retyping one in the copy leaves the source table alone. m_needed
    // is not copied, so a clone starts with an empty record.
    for (const SharedPtr<AEValueExpr>& column : in_other.m_columns)
    {
        m_columns.push_back(SharedPtr<AEValueExpr>(column->Clone()));
    }
}

std::string Text(const tolva_wstring& in_text)
{
    return in_text.GetAsUTF8();
}

std::string LabelOf(const AENode* in_node)
{
    const std::string text = Text(in_node->GetLogString());
    // Only the first separator counts: "TestLeaf: a: b" gives "a: b", and a text without one, such
    // as "AEValueSubQuery", is returned whole.
    const size_t colon = text.find(": ");
    return (std::string::npos == colon) ? text : text.substr(colon + 2);
}

} // namespace AETreeTest
