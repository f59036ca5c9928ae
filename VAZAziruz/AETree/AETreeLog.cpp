// The indented text dump of an algebraic tree into a log file of its own under the LogPath directory.
#include "VAZAziruz/AETree/AETreeLog.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeLogVisitor.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Dumps a tree in walk order, either line by line into the log through AETreeLogVisitor or as one
// string. Both ways take the depth from AETreeWalker and the text from the node. The visitor makes
// its own four blanks per level, so this constant must match it for the two dumps to look alike.
const tolva_wstring AE_TREE_LOG_INDENT("    ");

} // namespace

AETreeLog::AETreeLog(const tolva_wstring& in_name) : DSILog(in_name)
{
    SetLogLevel(LOG_TRACE);
    SetLogNamespace("Tolva::VAZAziruz");
}

AETreeLog::~AETreeLog()
{
}

void AETreeLog::DumpToLog(AENode* in_root)
{
    TOLVA_ASSERT(in_root);
    AETreeLogVisitor visitor(*this);
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        // The level has to be read before GetNext, which moves the walker on to the following
        // node.
        visitor.SetCurLevel(walker.GetNextLevel());
        walker.GetNext()->AcceptVisitor(visitor);
    }
}

tolva_wstring AETreeLog::DumpToString(AENode* in_root)
{
    TOLVA_ASSERT(in_root);
    size_t count = 0;
    // A first walk only counts the nodes, so that the lines are reserved in one block.
    for (AETreeWalker counter(in_root); counter.HasMore(); counter.GetNext())
    {
        ++count;
    }
    std::vector<tolva_wstring> lines;
    lines.reserve(count);
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        // Kept in a variable because the order in which the operands of + are evaluated is not
        // fixed.
        const size_t level = walker.GetNextLevel();
        lines.push_back(AE_TREE_LOG_INDENT.Repeat(level) + walker.GetNext()->GetLogString());
    }
    tolva_wstring text;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        text += (0 == i) ? lines[i] : tolva_wstring("\n") + lines[i];
    }
    return text;
}

void AETreeLog::FormatLogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                              const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                              tolva_string& out_line)
{
    if (LOG_DEBUG == in_logLevel)
    {
        // The format is copied unexpanded, as its arguments are not passed in: a line from the
        // visitor gives "%s" and a newline.
        out_line = in_messageFormat;
        out_line += "\n";
        return;
    }
    DSILog::FormatLogLine(in_logLevel, in_namespace, in_className, in_functionName, in_messageFormat, out_line);
}
