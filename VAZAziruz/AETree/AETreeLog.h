// The indented text dump of an algebraic tree into a log file of its own
// under the LogPath directory: one line per node, its log string indented
// four blanks per level. The file is readable by its owner only.
#pragma once

#include "DSI/DSILog.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

class AENode;

class AETreeLog : public DSI::DSILog
{
public:
    // Logs at LOG_TRACE, for the namespace "Tolva::VAZAziruz".
    explicit AETreeLog(const Support::tolva_wstring& in_name);
    ~AETreeLog() override;

    // One line per node that accepts a visitor, in walk order.
    void DumpToLog(AENode* in_root);
    // The lines of every node joined by newlines, none after the last. The
    // root must be given.
    static Support::tolva_wstring DumpToString(AENode* in_root);

    // A debug line is its text alone; the other levels as the DSI log
    // writes them.
    void FormatLogLine(DSI::LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                       const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                       tolva_string& out_line) override;
};

} // namespace VAZAziruz
} // namespace Tolva
