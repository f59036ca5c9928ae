// Writes one line per node into a tree log: four blanks per level of depth,
// then the node's log string and its address.
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class ETTreeLog;

class ETTreeLogVisitor : public ETNodeVisitor
{
public:
    explicit ETTreeLogVisitor(ETTreeLog& in_log) : m_log(in_log), m_curLevel(0) {}

    void SetCurLevel(tolva_uint64 in_level) { m_curLevel = in_level; }
    // A null node is a broken invariant.
    void DefaultVisit(ETNode* in_node) override;

private:
    ETTreeLog& m_log;
    tolva_uint64 m_curLevel;
};

} // namespace VAZAziruz
} // namespace Tolva
