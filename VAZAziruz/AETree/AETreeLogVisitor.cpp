// Writes the line of each node it visits into a tree log, indented by the level the walk gives it.
#include "VAZAziruz/AETree/AETreeLogVisitor.h"

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeLog.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AETreeLogVisitor::DefaultVisit(AENode* in_node)
{
    // The text is the argument of "%s", so a percent sign in a name is
    // written as it is.
    const std::string line = std::string(4 * m_curLevel, ' ') +
                             in_node->GetLogString().GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    m_log.LogDebug("Tolva::VAZAziruz", "AETreeLogVisitor", "DefaultVisit", "%s", line.c_str());
}
