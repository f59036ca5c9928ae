// Writes the edges from each node it visits to its children, and their
// labels, into a GraphViz log. A node is named by its log string and its
// address, so that two nodes of the same text stay apart and a node shared
// by two parents is one vertex.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class AEGraphVizLog;

class AEGraphVizLogVisitor : public AENodeVisitor
{
public:
    explicit AEGraphVizLogVisitor(AEGraphVizLog& in_log) : m_log(in_log) {}

    void DefaultVisit(AENode* in_node) override;

private:
    AEGraphVizLog& m_log;
};

} // namespace VAZAziruz
} // namespace Tolva
