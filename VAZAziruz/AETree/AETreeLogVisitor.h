// Writes the line of each node it visits into a tree log, indented by the
// level the walk gives it.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AETreeLog;

class AETreeLogVisitor : public AENodeVisitor
{
public:
    explicit AETreeLogVisitor(AETreeLog& in_log) : m_log(in_log), m_curLevel(0) {}

    void SetCurLevel(size_t in_level) { m_curLevel = in_level; }
    // Four blanks per level, then the node's log string in the
    // application's narrow encoding.
    void DefaultVisit(AENode* in_node) override;

private:
    AETreeLog& m_log;
    size_t m_curLevel;
};

} // namespace VAZAziruz
} // namespace Tolva
