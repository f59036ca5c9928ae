// A log of whole execution trees, one indented line per node: the file
// "ETree.log" in the LogPath directory, or a string.
#pragma once

#include "DSI/DSILog.h"

namespace Tolva {
namespace VAZAziruz {

class ETNode;

class ETTreeLog : public DSI::DSILog
{
public:
    // in_fileName in the LogPath directory; every line is written whatever
    // the driver's log level.
    explicit ETTreeLog(const Support::tolva_wstring& in_fileName);
    // in_path as it is.
    explicit ETTreeLog(const tolva_string& in_path);
    ~ETTreeLog() override;

    // Debug lines are the message alone; the other levels keep the standard line.
    void FormatLogLine(Support::LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                       const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                       tolva_string& out_line) override;
    // One line per node of the tree under in_root, in pre-order.
    virtual void DumpToLog(ETNode* in_root);

    // The same lines joined by line feeds, without the addresses and
    // without a line feed after the last; a null root is a broken invariant.
    static Support::tolva_wstring DumpToString(ETNode* in_root);
};

} // namespace VAZAziruz
} // namespace Tolva
