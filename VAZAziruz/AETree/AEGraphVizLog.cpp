// A GraphViz description of an algebraic tree in a text file under the LogPath directory.
#include "VAZAziruz/AETree/AEGraphVizLog.h"

#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEGraphVizLogVisitor.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The name is appended to the log path exactly as given, with no separator added here.
AEGraphVizLog::AEGraphVizLog(const tolva_wstring& in_name)
    : TextFile(TolvaSettingReader::GetLogPath() + in_name, OPENMODE_WRITE_NEW, nullptr, true, true)
{
}

AEGraphVizLog::~AEGraphVizLog()
{
}

void AEGraphVizLog::LogLine(const std::string& in_line)
{
    WriteLine(in_line);
}

// Labels are written from the parent's side, so the root gets an edge line for each child but no
// label line of its own. The visitor writes through this same log, which keeps its lines between
// the two braces.
void AEGraphVizLog::DumpToLog(AENode* in_root)
{
    TOLVA_ASSERT(in_root);
    LogLine("digraph query {");
    AEGraphVizLogVisitor visitor(*this);
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        walker.GetNext()->AcceptVisitor(visitor);
    }
    LogLine("}");
}
