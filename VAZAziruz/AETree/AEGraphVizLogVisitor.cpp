// Writes the edges from each node it visits to its children, and their labels, into a GraphViz log.
#include "VAZAziruz/AETree/AEGraphVizLogVisitor.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/AETree/AEGraphVizLog.h"
#include "VAZAziruz/AETree/AENode.h"

#include <cstdint>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The same node must give the same text both as a parent and as a child, or its edges would not
// join up. Both uses in DefaultVisit therefore go through this function.
std::string AEGraphVizIdentifier(const AENode& in_node)
{
    const tolva_wstring address =
        NumberConverter::ConvertUInt64ToWString(static_cast<tolva_uint64>(reinterpret_cast<std::uintptr_t>(&in_node)));
    return (in_node.GetLogString() + address).GetAsUTF8();
}

} // namespace

void AEGraphVizLogVisitor::DefaultVisit(AENode* in_node)
{
    const std::string identifier = AEGraphVizIdentifier(*in_node);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        const AENode* child = in_node->GetChild(i);
        // A child slot can be empty, for instance while an operand is taken, and it then adds
        // neither edge nor label.
        if (nullptr == child)
        {
            continue;
        }
        const std::string childIdentifier = AEGraphVizIdentifier(*child);
        m_log.LogLine("\"" + identifier + "\" -> \"" + childIdentifier + "\"");
        // The label shows the log string alone; the address serves only to tell vertices apart.
        m_log.LogLine("\"" + childIdentifier + "\"[label = \"" + child->GetLogString().GetAsUTF8() + "\"]");
    }
}
