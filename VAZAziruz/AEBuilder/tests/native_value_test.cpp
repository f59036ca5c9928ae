// Native value expressions: the PASSING values are built in order with
// their names and types, the data engine makes the object of the text, and
// the RETURNING type is the node's. The framework's data engine makes none.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/Value/AENativeValueExpr.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

// A data engine that makes the native objects of its texts and records
// what it was asked.
class NativeEngine : public SchemaEngine
{
public:
    explicit NativeEngine(IStatement* in_statement) : SchemaEngine(in_statement) {}

    SharedPtr<DSIExtNativeValueExpression> CreateNativeValueExpression(
        const tolva_wstring& in_nativeText, const std::vector<tolva_wstring>& in_parameterNames) override
    {
        m_text = in_nativeText.GetAsUTF8();
        m_names.clear();
        for (const tolva_wstring& name : in_parameterNames)
        {
            m_names.push_back(name.GetAsUTF8());
        }
        return SharedPtr<DSIExtNativeValueExpression>(new DSIExtNativeValueExpression(in_nativeText));
    }

    std::string m_text;
    std::vector<std::string> m_names;
};

class NativeValues : public TreeBuilder
{
};

TEST_F(NativeValues, PassingValuesInOrderWithTheirNamesAndTypes)
{
    NativeEngine* engine = new NativeEngine(m_objects.m_statement.Get());
    m_engine.Clear();
    m_engine = engine;
    AutoPtr<AEStatement> statement(
        Build("SELECT {NATIVE 'db.c.find(''x'')' PASSING (a : VARCHAR AS p, b AS q) RETURNING INTEGER} FROM t"));
    ASSERT_FALSE(statement.IsNull());
    EXPECT_EQ("db.c.find('x')", engine->m_text);
    EXPECT_EQ(std::vector<std::string>({"p", "q"}), engine->m_names);
    const AEValueExpr* item = ProjectionOf(statement.Get())->GetNode(0)->GetAsUnaryValueExpr()->GetOperand();
    ASSERT_EQ(AE_NT_VX_NATIVEVALUEEXPR, item->GetNodeType());
    AENativeValueExpr* native = static_cast<AENativeValueExpr*>(const_cast<AEValueExpr*>(item));
    EXPECT_EQ(std::vector<std::string>({"p", "q"}),
              std::vector<std::string>({native->GetParamNames()[0].GetAsUTF8(), native->GetParamNames()[1].GetAsUTF8()}));
    EXPECT_EQ(SQL_INTEGER, native->GetMetadata()->GetSqlType());
    ASSERT_EQ(2u, native->GetParamList()->GetChildCount());
    EXPECT_EQ("a", ShapeOf(native->GetParamList()->GetChild(0)));
    EXPECT_EQ("b", ShapeOf(native->GetParamList()->GetChild(1)));
    ASSERT_EQ(2u, native->GetParamMetadata().size());
    // The written type, else the value's own.
    EXPECT_EQ(SQL_VARCHAR, native->GetParamMetadata()[0]->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, native->GetParamMetadata()[1]->GetSqlType());

    ASSERT_FALSE(Build("SELECT {NATIVE 'y' RETURNING VARCHAR} FROM t").IsNull());
    EXPECT_TRUE(engine->m_names.empty());
}

TEST_F(NativeValues, TheFrameworksEngineHasNone)
{
    // The PASSING values are built first: their errors come before.
    EXPECT_EQ("ColumnNotFound", ErrorOf("SELECT {NATIVE 'x' PASSING (nosuch AS p) RETURNING VARCHAR} FROM t").m_key);
    EXPECT_EQ("FuncNotSupported", ErrorOf("SELECT {NATIVE 'x' PASSING (a AS p) RETURNING VARCHAR} FROM t").m_key);
}

} // namespace
} // namespace BuilderTest
