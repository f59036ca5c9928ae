// What the tests of the value nodes share: the type services and the type
// factory of the type-rule tests, the node model's small test nodes, and a
// visitor that records which visit operation a node reached.
#pragma once

#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"
#include "types/type_rules_support.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

#include <gtest/gtest.h>
#include <string>

namespace ValueTest {

using namespace AETreeTest;
using namespace TypeRulesTest;

class ValueNodes : public TypeRules
{
};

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

inline std::string VisitedBy(AENode& in_node)
{
    VisitRecorder recorder;
    in_node.AcceptVisitor(recorder);
    return recorder.m_visited;
}

} // namespace ValueTest
