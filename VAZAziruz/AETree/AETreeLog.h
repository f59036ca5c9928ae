// A diagnostic dump of an algebraic tree: one line per node in walk order,
// its log string indented four blanks per level.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace VAZAziruz {

class AENode;

class AETreeLog
{
public:
    // The lines joined by newlines, none after the last. A null root is a
    // broken invariant.
    static Support::tolva_wstring DumpToString(AENode* in_root);
    // Each line through the logger's debug entry (a tree log writes such
    // lines bare).
    static void DumpToLog(Support::ILogger& in_log, AENode* in_root);
};

} // namespace VAZAziruz
} // namespace Tolva
