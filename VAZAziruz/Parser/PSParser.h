// The entry of the SQL parser: one statement text in, its parse tree out.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

class IParserConnection;
class PSRootParseNode;

class PSParser
{
public:
    PSParser() {}
    ~PSParser() {}

    // A new root owned by the caller, or null when the grammar finished
    // without a top node. in_skipLimitChecks leaves only the identifier
    // length checked. Failures leave as the parser's, the lexer's and the
    // limit checker's exceptions; a failed parse leaves nothing behind.
    PSRootParseNode* Parse(IParserConnection* in_connection, const Support::tolva_wstring& in_sqlText,
                           bool in_skipLimitChecks);
};

} // namespace VAZAziruz
} // namespace Tolva
