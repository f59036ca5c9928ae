// The round-trip check of the parser and the SQL text generator: what parses
// renders, and the text parses back to the same tree. Trees are compared by
// their parse-tree log text after the generator's deliberate spellings are
// undone: concatenation is written with the plus sign, a FROM list as a chain
// of CROSS JOINs, IF as a searched CASE, and a TOP or LIMIT moves its
// parameter markers, so parameters are numbered afresh in tree order.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

struct PSRoundTripResult
{
    enum Outcome
    {
        NOT_PARSED,     // the statement itself does not parse
        NOT_RENDERED,   // the generator does not render such a statement
        SAME_TREE,      // rendered and read back as the same tree
        NOT_REPARSED,   // rendered text that does not parse: a fault
        DIFFERENT_TREE, // rendered text that parses to another tree: a fault
        // The rendered text breaks a limit the statement kept: one quoted word
        // for the several words of a type name can be longer than each was.
        LIMIT_EXCEEDED,
        // The parser or the generator failed with an internal fault (an
        // invalid argument, operation or parse tree, no reason given) instead
        // of refusing the statement: a fault.
        INTERNAL_FAULT
    };

    Outcome m_outcome = NOT_PARSED;
    std::string m_text;       // the rendered text
    std::string m_firstTree;  // canonical log text of the statement's tree
    std::string m_secondTree; // the same of the rendered text's tree
    std::string m_failure;    // what failed, for the report

    bool IsFault() const
    {
        return (NOT_REPARSED == m_outcome) || (DIFFERENT_TREE == m_outcome) || (INTERNAL_FAULT == m_outcome);
    }
};

// Parses, renders with each of the generator's two row-limit forms, parses
// again and compares; the first form that matches wins.
PSRoundTripResult PSCheckRoundTrip(const std::string& in_sql);

// The canonical log text of a tree.
std::string PSCanonicalTreeText(PSParseNode* in_root);

} // namespace VAZAziruz
} // namespace Tolva
