// What the tests of the value nodes share: the type services and the type
// factory of the type-rule tests, the node model's small test nodes, and a
// visitor that records which visit operation a node reached.
#pragma once

#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"
#include "types/type_rules_support.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEValueList.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace EngineTest {
struct EngineTestObjects;
class EngineTestDataEngine;
} // namespace EngineTest

namespace Tolva {
namespace VAZAziruz {
class DSIExtDataEngineContext;
class DSIExtSqlDataEngine;
} // namespace VAZAziruz
} // namespace Tolva

namespace ValueTest {

using namespace AETreeTest;
using namespace TypeRulesTest;

class ValueNodes : public TypeRules
{
};

// With a data engine over the engine tests' statement, whose context the
// parameters read: the connection's longest character and binary literals
// and whether parameter lengths are widened, as each test sets them before
// it asks for the context.
class ValueEngineNodes : public ValueNodes
{
protected:
    ValueEngineNodes();
    ~ValueEngineNodes() override;
    // Each test's own engine; TearDown then SetUp starts afresh.
    void SetUp() override;
    void TearDown() override;

    void SetLiteralLimits(tolva_uint32 in_maxChar, tolva_uint32 in_maxBinary);
    void SetWidenParameters(bool in_widen);
    DSIExtDataEngineContext* Context();
    DSIExtSqlDataEngine& Engine();

private:
    std::unique_ptr<EngineTest::EngineTestObjects> m_objects;
    std::unique_ptr<EngineTest::EngineTestDataEngine> m_engine;
};

// A value list of the given values, owned by one parent.
AutoPtr<AENode> OwnedListOf(const std::vector<SharedPtr<AEValueExpr> >& in_values);
// A value (of the column kind) of a type with its length, which is also
// the column size it reports.
// A value of the column kind named x of table t: its type, length,
// precision and scale (-1 keeps the type's) and sign.
SharedPtr<AEValueExpr> Operand(tolva_int16 in_type, tolva_unsigned_native in_length = 0, int in_precision = -1,
                               int in_scale = -1, bool in_unsigned = false);
SharedPtr<AEValueExpr> TypedValue(tolva_int16 in_sqlType, tolva_unsigned_native in_length = 0,
                                  const std::string& in_label = "value");

// The name of the visit operation that a node's AcceptVisitor called.
class VisitRecorder : public AENodeVisitor
{
public:
#define AE_VALUE_TEST_VISIT(name, cls)                                                                      \
    void Visit##name(cls*) override { m_visited = #name; }
    AE_NODE_VISIT_ROWS(AE_VALUE_TEST_VISIT)
#undef AE_VALUE_TEST_VISIT
    void DefaultVisit(AENode*) override { m_visited = "Default"; }

    std::string m_visited;
};

// Stands for an execution relation in tests that never ask it anything.
inline ETRelationalExpr* FakeExecutionRelation(int& io_anything)
{
    return reinterpret_cast<ETRelationalExpr*>(&io_anything);
}

inline std::string VisitedBy(AENode& in_node)
{
    VisitRecorder recorder;
    in_node.AcceptVisitor(recorder);
    return recorder.m_visited;
}

} // namespace ValueTest
