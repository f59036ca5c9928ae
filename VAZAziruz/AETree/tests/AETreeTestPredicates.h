// What the tests of the predicate, sort and semantic nodes share: a data
// engine's context over the data-engine tests' statement, whose coercion
// handler and supported conversions the test scripts; typed values and
// relations; boolean leaves that count their destruction.
#pragma once

#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"
#include "engine_test_support.h"
#include "types/type_rules_support.h"

#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace AETreeTest {

using namespace Tolva::DSI;
using TypeRulesTest::MakeType;

// A value expression of a given type; its column size is the type's length
// for character and binary types.
class TypedOperand : public AETerminalExprT<AEValueExpr>
{
public:
    TypedOperand(AutoPtr<SqlTypeMetadata> in_type, std::string in_label, AENodeType in_kind = AE_NT_VX_SCALAR_FN);
    DSI::DSIColumnMetadata& Description() { return *m_colMetadata; }
    // Of the same kind and label.
    bool IsEqual(const AENode* in_another) const override
    {
        return AENode::IsEqual(in_another) && (LabelOf(in_another) == m_label);
    }
    AE_TEST_NODE_COMMON(TypedOperand, AE_NT_VX_SCALAR_FN);
};

// A value of the type made by MakeType.
SharedPtr<AEValueExpr> ValueOf(tolva_int16 in_type, tolva_int64 in_length = -1, int in_precision = -1,
                               int in_scale = -1, bool in_unsigned = false, const std::string& in_label = "v");
TypedOperand& AsTyped(AEValueExpr* in_value);
AutoPtr<AEValueList> RowOf(std::initializer_list<SharedPtr<AEValueExpr> > in_values);

// in_call raises the engine error of in_key with in_params, which reaches
// the application as in_sqlState.
void ExpectEngineError(const std::function<void()>& in_call, const char* in_key, const char* in_sqlState,
                       const std::vector<std::string>& in_params = std::vector<std::string>());

// A relation whose output columns are the given values.
class TypedTable : public AETerminalExprT<AERelationalExpr>
{
public:
    explicit TypedTable(std::vector<SharedPtr<AEValueExpr> > in_columns, const std::string& in_label = "t");
    tolva_uint16 GetColumnCount() const override { return static_cast<tolva_uint16>(m_columns.size()); }
    DSI::IColumn* GetColumn(tolva_uint16 in_index) const override { return m_columns.at(in_index).Get(); }
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override { m_needed.emplace_back(in_column, in_needed); }

    std::vector<std::pair<tolva_uint16, bool> > m_needed;
    AE_TEST_NODE_COMMON(TypedTable, AE_NT_RX_TABLE);

private:
    TypedTable(const TypedTable& in_other);

    std::vector<SharedPtr<AEValueExpr> > m_columns;
};

// A sub-query node (kind 25) over a relation of the given columns.
AutoPtr<AERelationalExpr> SubQueryOf(std::vector<SharedPtr<AEValueExpr> > in_columns);

// A boolean leaf of any predicate kind that counts its destruction.
class CountedCondition : public AETerminalExprT<AEBooleanExpr>
{
public:
    CountedCondition(std::string in_label, int* io_destroyed = nullptr);
    ~CountedCondition() override;
    AE_TEST_NODE_COMMON(CountedCondition, AE_NT_BX_BOOLEANTRUE);

private:
    int* m_destroyed;
};

AutoPtr<AEBooleanExpr> Condition(const std::string& in_label, int* io_destroyed = nullptr);

// A type that counts its destruction.
class CountedType : public SqlTypeMetadata
{
public:
    CountedType(const SqlTypeMetadata& in_type, int& io_destroyed) : SqlTypeMetadata(in_type), m_destroyed(io_destroyed) {}
    ~CountedType() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// The engine's default handler, except for the types the test hands out;
// it records what it was asked.
class ScriptedCoercionHandler : public DSIExtCoercionHandler
{
public:
    CoercedType CoerceComparisonType(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                     unsigned int in_leftSize, unsigned int in_rightSize) override;
    CoercedType CoerceInType(const SqlTypeMetadata& in_left, const std::vector<SqlTypeMetadata*>& in_list,
                             unsigned int in_leftSize, const std::vector<unsigned int>& in_listSizes) override;
    CoercedType CoerceLikeType(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                               unsigned int in_leftSize, unsigned int in_rightSize) override;
    void CoerceLikeColumnMetadata(const DSI::DSIColumnMetadata& in_value, const DSI::DSIColumnMetadata& in_pattern,
                                  const DSI::DSIColumnMetadata& in_escape, DSI::DSIColumnMetadata* io_result) override;
    void CoerceOtherColumnMetadata(const DSI::DSIColumnMetadata& in_left, const DSI::DSIColumnMetadata& in_right,
                                   DSI::DSIColumnMetadata& io_result) override;

    // The SQL type a type hook answers with; 0 to decline.
    tolva_int16 m_answer = 0;
    // Each call: the hook's name and the types and sizes it was given.
    std::vector<std::string> m_calls;
    // Given to the result column metadata by the column-metadata hooks.
    std::string m_label;
};

// Exactly the conversions the test lists.
class ScriptedConversions : public ISupportedConversions
{
public:
    bool IsSupportedConversion(tolva_int16 in_sourceType, tolva_int16 in_targetType) const override
    {
        return m_allowed.count(std::make_pair(in_sourceType, in_targetType)) > 0;
    }
    std::set<std::pair<tolva_int16, tolva_int16> > m_allowed;
};

// A data-engine context whose coercion handler and conversions are scripted.
class PredicateTest : public ::testing::Test
{
protected:
    PredicateTest();
    ~PredicateTest() override;

    DSIExtDataEngineContext* Context();
    EngineTest::EngineTestDataEngine& Engine() { return *m_engine; }
    // Its properties are read when the context is made.
    IConnection& Connection() { return *m_objects->m_connection; }
    IStatement* Statement() { return m_objects->m_statement.Get(); }
    // The context's; it is made on first use.
    ScriptedCoercionHandler& Handler()
    {
        Context();
        return *m_handler;
    }
    ScriptedConversions& Conversions()
    {
        Context();
        return *m_conversions;
    }

private:
    std::unique_ptr<EngineTest::EngineTestObjects> m_objects;
    std::unique_ptr<EngineTest::EngineTestDataEngine> m_engine;
    ScriptedCoercionHandler* m_handler = nullptr;
    ScriptedConversions* m_conversions = nullptr;
};

} // namespace AETreeTest
