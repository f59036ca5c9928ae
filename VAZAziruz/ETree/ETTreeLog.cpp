// A log of whole execution trees, one indented line per node.
#include "VAZAziruz/ETree/ETTreeLog.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/ETTreeLogVisitor.h"
#include "VAZAziruz/ETree/ETTreeWalker.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Writes an execution tree as text, one line per node and indented by depth, to a log file or into
// a string. Both dumps take the nodes and their order from ETTreeWalker. DumpToLog sends an
// ETTreeLogVisitor to each node, whose debug lines FormatLogLine reduces to the bare message,
// while DumpToString builds its lines itself.
const char* const ET_TREE_LOG_NAMESPACE = "Tolva::VAZAziruz";

} // namespace

ETTreeLog::ETTreeLog(const tolva_wstring& in_fileName) : DSILog(in_fileName)
{
    SetLogLevel(LOG_TRACE);
    SetLogNamespace(ET_TREE_LOG_NAMESPACE);
}

ETTreeLog::ETTreeLog(const tolva_string& in_path) : DSILog(in_path, LOG_TRACE, ET_TREE_LOG_NAMESPACE)
{
}

ETTreeLog::~ETTreeLog()
{
}

void ETTreeLog::FormatLogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                              const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                              tolva_string& out_line)
{
    if (LOG_DEBUG == in_logLevel)
    {
        out_line = in_messageFormat;
        out_line += "\n";
        return;
    }
    DSILog::FormatLogLine(in_logLevel, in_namespace, in_className, in_functionName, in_messageFormat, out_line);
}

void ETTreeLog::DumpToLog(ETNode* in_root)
{
    ETTreeLogVisitor visitor(*this);
    ETTreeWalker walker(in_root);
    while (walker.HasMore())
    {
        // The level belongs to the node GetNext is about to return, so it is read before the
        // walker moves on.
        visitor.SetCurLevel(walker.GetNextLevel());
        walker.GetNext()->AcceptVisitor(&visitor);
    }
}

tolva_wstring ETTreeLog::DumpToString(ETNode* in_root)
{
    TOLVA_ASSERT(in_root);
    size_t count = 0;
    // A first walk only counts the nodes, so that the second can fill the lines without
    // reallocating the vector.
    for (ETTreeWalker counter(in_root); counter.HasMore(); counter.GetNext())
    {
        ++count;
    }
    std::vector<tolva_wstring> lines;
    lines.reserve(count);
    ETTreeWalker walker(in_root);
    const tolva_wstring indent("    ");
    while (walker.HasMore())
    {
        tolva_wstring line;
        // Four spaces a level: a node at level 2 starts after eight, as in the visitor's lines.
        for (tolva_uint64 level = walker.GetNextLevel(); level > 0; --level)
        {
            line += indent;
        }
        line += walker.GetNext()->GetLogString();
        lines.push_back(line);
    }
    tolva_wstring text;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The line feed goes before each line but the first, so three lines get two.
        if (0 != i)
        {
            text += tolva_wstring("\n");
        }
        text += lines[i];
    }
    return text;
}
