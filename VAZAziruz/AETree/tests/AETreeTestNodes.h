// Small node classes of each family for the node model's tests: leaves,
// unary and binary plain nodes, value nodes, relations and a statement.
#pragma once

#include "DSI/ExecutedSQLInfo.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"

#include <string>
#include <vector>

namespace AETreeTest {

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Every test node is visited through DefaultVisit.
#define AE_TEST_NODE_COMMON(cls, kind)                                                                      \
    void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }               \
    cls* Clone() const override { return new cls(*this); }                                                 \
    AENodeType GetNodeType() const override { return m_kind; }                                              \
    tolva_wstring GetLogString() const override { return tolva_wstring(#cls ": " + m_label); }              \
    AENodeType m_kind = (kind);                                                                             \
    std::string m_label

// A leaf of any kind, named by a label.
class TestLeaf : public AETerminalExprT<AENode>
{
public:
    explicit TestLeaf(std::string in_label = "leaf", AENodeType in_kind = AE_NT_BX_BOOLEANTRUE)
    {
        m_label = in_label;
        m_kind = in_kind;
    }
    // Counts Validate calls on this node.
    void Validate() override { ++m_validated; }
    int m_validated = 0;
    AE_TEST_NODE_COMMON(TestLeaf, AE_NT_BX_BOOLEANTRUE);
};

// A node over one owned node.
class TestUnary : public AEUnaryExprT<AENode, AENode>
{
public:
    TestUnary() {}
    explicit TestUnary(AutoPtr<AENode> in_operand, std::string in_label = "unary")
        : AEUnaryExprT<AENode, AENode>(in_operand)
    {
        m_label = in_label;
        m_kind = AE_NT_BX_NOT;
    }
    AE_TEST_NODE_COMMON(TestUnary, AE_NT_BX_NOT);
};

// A node over two owned nodes.
class TestBinary : public AEBinaryExprT<AENode, AENode, AENode>
{
public:
    TestBinary(AutoPtr<AENode> in_left, AutoPtr<AENode> in_right, std::string in_label = "binary",
               AENodeType in_kind = AE_NT_BX_AND)
        : AEBinaryExprT<AENode, AENode, AENode>(in_left, in_right)
    {
        m_label = in_label;
        m_kind = in_kind;
    }
    AE_TEST_NODE_COMMON(TestBinary, AE_NT_BX_AND);
};

// A value leaf whose type and description the test sets.
class TestValue : public AETerminalExprT<AEValueExpr>
{
public:
    explicit TestValue(std::string in_label = "value")
    {
        m_label = in_label;
        m_kind = AE_NT_VX_LITERAL;
    }
    // Names it (name and label) as a column of a table would be named.
    TestValue* Named(const std::string& in_name, const std::string& in_table = std::string());
    TestValue* Typed(tolva_int16 in_sqlType, tolva_uint32 in_size = 0);
    DSI::DSIColumnMetadata& Description() { return *m_colMetadata; }
    void SetDynamicParameterFlag(bool in_flag) { m_hasDynamicParameterExpr = in_flag; }
    void SetUntypedNull(bool in_flag) { m_isUntypedNull = in_flag; }
    AE_TEST_NODE_COMMON(TestValue, AE_NT_VX_LITERAL);
};

AutoPtr<AENode> Leaf(const std::string& in_label, AENodeType in_kind = AE_NT_BX_BOOLEANTRUE);
SharedPtr<AEValueExpr> Value(const std::string& in_label = "value");
SharedPtr<AEValueExpr> NamedValue(const std::string& in_name, const std::string& in_table = std::string());

// A leaf that counts its destruction.
class CountedLeaf : public TestLeaf
{
public:
    CountedLeaf(std::string in_label, int& io_destroyed) : TestLeaf(in_label), m_destroyed(io_destroyed) {}
    ~CountedLeaf() override { ++m_destroyed; }
    CountedLeaf* Clone() const override { return new CountedLeaf(*this); }

private:
    int& m_destroyed;
};

// A value that counts its destruction.
class CountedValue : public TestValue
{
public:
    CountedValue(std::string in_label, int& io_destroyed) : TestValue(in_label), m_destroyed(io_destroyed) {}
    ~CountedValue() override { ++m_destroyed; }
    CountedValue* Clone() const override { return new CountedValue(*this); }

private:
    int& m_destroyed;
};

// A value node over one shared value operand.
class TestUnaryValue : public AEUnaryValueExpr
{
public:
    TestUnaryValue() { m_kind = AE_NT_VX_NEGATE; }
    explicit TestUnaryValue(SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(in_operand)
    {
        m_kind = AE_NT_VX_NEGATE;
    }
    DSI::DSIColumnMetadata& Description() { return *m_colMetadata; }
    AE_TEST_NODE_COMMON(TestUnaryValue, AE_NT_VX_NEGATE);
};

// A value node over two shared value operands.
class TestBinaryValue
    : public AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, SharedPtr<AEValueExpr>, SharedPtr<AEValueExpr> >
{
public:
    TestBinaryValue(SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
        : AEBinaryExprT(in_left, in_right)
    {
        m_kind = AE_NT_VX_ADD;
    }
    AE_TEST_NODE_COMMON(TestBinaryValue, AE_NT_VX_ADD);
};

// A named relation whose columns are value leaves; it records the columns
// marked as needed.
class TestTable : public AETerminalExprT<AENamedRelationalExpr>
{
public:
    TestTable(const std::string& in_table, const std::vector<std::string>& in_columns,
              const std::string& in_schema = "sch", const std::string& in_catalog = "cat");
    tolva_uint16 GetColumnCount() const override { return static_cast<tolva_uint16>(m_columns.size()); }
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override { m_needed.emplace_back(in_column, in_needed); }
    void GetCatalogName(tolva_wstring& out_name) const override { out_name = GetCorName().IsEmpty() ? m_catalog : tolva_wstring(); }
    void GetSchemaName(tolva_wstring& out_name) const override { out_name = GetCorName().IsEmpty() ? m_schema : tolva_wstring(); }
    void GetTableName(tolva_wstring& out_name) const override { out_name = GetCorName().IsEmpty() ? m_table : GetCorName(); }
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override { return m_columns.at(in_column).Get(); }
    TestValue& ColumnAt(size_t in_index) { return static_cast<TestValue&>(*m_columns.at(in_index)); }

    std::vector<std::pair<tolva_uint16, bool> > m_needed;
    AE_TEST_NODE_COMMON(TestTable, AE_NT_RX_DUMMYTABLE);

private:
    TestTable(const TestTable& in_other);

    tolva_wstring m_catalog;
    tolva_wstring m_schema;
    tolva_wstring m_table;
    std::vector<SharedPtr<AEValueExpr> > m_columns;
};

// A relation over one relation, showing its operand's columns.
class TestFilter : public AEUnaryRelationalExpr
{
public:
    explicit TestFilter(AutoPtr<AERelationalExpr> in_operand, AENodeType in_kind = AE_NT_RX_SELECT)
        : AEUnaryRelationalExpr(in_operand)
    {
        m_kind = in_kind;
    }
    tolva_uint16 GetColumnCount() const override { return GetOperand()->GetColumnCount(); }
    DSI::IColumn* GetColumn(tolva_uint16 in_index) const override { return GetOperand()->GetColumn(in_index); }
    AE_TEST_NODE_COMMON(TestFilter, AE_NT_RX_SELECT);
};

// A relation over two relations, showing the left one's columns.
class TestJoin : public AEBinaryRelationalExpr
{
public:
    TestJoin(AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right)
        : AEBinaryRelationalExpr(in_left, in_right)
    {
        m_kind = AE_NT_RX_CROSSJOIN;
    }
    tolva_uint16 GetColumnCount() const override { return GetLeftOperand()->GetColumnCount(); }
    DSI::IColumn* GetColumn(tolva_uint16 in_index) const override { return GetLeftOperand()->GetColumn(in_index); }
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override
    {
        GetLeftOperand()->SetDataNeeded(in_column, in_needed);
    }
    AE_TEST_NODE_COMMON(TestJoin, AE_NT_RX_CROSSJOIN);
};

// A relation over a relation and a condition node, which is no relation.
class TestConditioned : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AENode>
{
public:
    TestConditioned(AutoPtr<AERelationalExpr> in_relation, AutoPtr<AENode> in_condition)
        : AEBinaryExprT(in_relation, in_condition)
    {
        m_kind = AE_NT_RX_SELECT;
    }
    tolva_uint16 GetColumnCount() const override { return 0; }
    DSI::IColumn* GetColumn(tolva_uint16) const override { return nullptr; }
    void SetDataNeeded(tolva_uint16, bool) override {}
    AE_TEST_NODE_COMMON(TestConditioned, AE_NT_RX_SELECT);
};

// A row-count statement over one node.
class TestStatement : public AEUnaryExprT<AERowCountStatement, AENode>
{
public:
    explicit TestStatement(AutoPtr<AENode> in_operand, AENodeType in_kind = AE_NT_STMT_INSERT)
        : AEUnaryExprT(in_operand)
    {
        m_kind = in_kind;
    }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::INSERT; }
    AE_TEST_NODE_COMMON(TestStatement, AE_NT_STMT_INSERT);
};

// The labels of the nodes of the walk, and their levels.
struct WalkStep
{
    std::string m_label;
    size_t m_level;
    bool operator==(const WalkStep& in_other) const
    {
        return (m_label == in_other.m_label) && (m_level == in_other.m_level);
    }
};

std::string LabelOf(const AENode* in_node);
std::string Text(const tolva_wstring& in_text);

} // namespace AETreeTest
