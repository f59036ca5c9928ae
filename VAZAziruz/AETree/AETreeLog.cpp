#include "VAZAziruz/AETree/AETreeLog.h"

#include "Support/ILogger.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const tolva_wstring AE_TREE_LOG_INDENT(L"    ");

// The indented line of the next node of the walk.
tolva_wstring AENextLine(AETreeWalker& io_walker)
{
    const size_t level = io_walker.GetNextLevel();
    AENode* node = io_walker.GetNext();
    tolva_wstring line;
    for (size_t i = 0; i < level; ++i)
    {
        line += AE_TREE_LOG_INDENT;
    }
    line += node->GetLogString();
    return line;
}

} // namespace

tolva_wstring AETreeLog::DumpToString(AENode* in_root)
{
    TOLVA_ASSERT(in_root);
    tolva_wstring text;
    AETreeWalker walker(in_root);
    bool first = true;
    while (walker.HasMore())
    {
        if (!first)
        {
            text += L"\n";
        }
        first = false;
        text += AENextLine(walker);
    }
    return text;
}

void AETreeLog::DumpToLog(ILogger& in_log, AENode* in_root)
{
    TOLVA_ASSERT(in_root);
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        const std::string line = AENextLine(walker).GetAsPlatformString();
        in_log.LogDebug("Tolva::VAZAziruz", "AETreeLogVisitor", "DefaultVisit", "%s", line.c_str());
    }
}
