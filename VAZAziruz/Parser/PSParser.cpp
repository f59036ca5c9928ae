// The entry of the SQL parser: one statement text in, its parse tree out.
#include "VAZAziruz/Parser/PSParser.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/Parser/PSLimitChecker.h"
#include "VAZAziruz/Parser/PSParseTreeBuilder.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

PSRootParseNode* PSParser::Parse(IParserConnection* in_connection, const tolva_wstring& in_sqlText,
                                 bool in_skipLimitChecks)
{
    TOLVA_ASSERT(nullptr != in_connection);
    PSLimitChecker limitChecker(in_connection, true, in_skipLimitChecks);
    PSParseTreeBuilder builder(*in_connection, limitChecker, in_sqlText);
    return builder.BuildParseTree();
}
