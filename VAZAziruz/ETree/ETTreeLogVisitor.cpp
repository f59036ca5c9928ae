// Writes one line per node into a tree log.
#include "VAZAziruz/ETree/ETTreeLogVisitor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/ETTreeLog.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Logs a node as its log string and address, indented by the level that DumpToLog sets just before
// the visit.
void ETTreeLogVisitor::DefaultVisit(ETNode* in_node)
{
    TOLVA_ASSERT(in_node);
    std::string line(static_cast<size_t>(4 * m_curLevel), ' ');
    line += in_node->GetLogString().GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    // The text is an argument and not the format, so a percent sign in it is not read as a
    // conversion.
    m_log.LogDebug("Tolva::VAZAziruz", "ETTreeLogVisitor", "DefaultVisit", "%s (Node=%p)", line.c_str(),
                   static_cast<const void*>(in_node));
}
