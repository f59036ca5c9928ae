// A GraphViz description of an algebraic tree in a text file under the
// LogPath directory: an edge and a label for every child of every node.
// The file is created anew, readable by its owner only.
#pragma once

#include "Support/PlatformAbstraction/TextFile.h"

#include <string>

namespace Tolva {
namespace VAZAziruz {

class AENode;

class AEGraphVizLog : public Support::TextFile
{
public:
    // A file that cannot be created throws the file's error.
    explicit AEGraphVizLog(const Support::tolva_wstring& in_name);
    // Closes the file.
    ~AEGraphVizLog() override;

    void LogLine(const std::string& in_line);
    // "digraph query {", the lines of every node in walk order, then "}".
    // The root must be given.
    void DumpToLog(AENode* in_root);
};

} // namespace VAZAziruz
} // namespace Tolva
