// Parsing helpers shared by the parser's tests: parse with a test connection, the tree as a one-line shape.
#include "ParserTestHelpers.h"

#include "Support/SQLState.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeLog.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSParser.h"

#include <gtest/gtest.h>


using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace ParserTest {

// Turns SQL text into a parse tree, and the tree or the exception into plain strings that tests
// can compare. The overloads without a connection make a PSTestConnection with its defaults for
// the one call and forward to the others. Parse lets exceptions through, ParseFailure has Describe
// copy them into a Failure, and ShapeOf reports them as a test failure. Shape does the walk over
// the tree, while ErrorKey condenses a Failure to a single string.
std::string Utf8(const tolva_wstring& in_text)
{
    return in_text.GetAsUTF8();
}

std::unique_ptr<PSRootParseNode> Parse(const std::string& in_sql, PSTestConnection& io_connection)
{
    PSParser parser;
    return std::unique_ptr<PSRootParseNode>(
        parser.Parse(&io_connection, tolva_wstring::CreateFromUTF8(in_sql), false));
}

std::unique_ptr<PSRootParseNode> Parse(const std::string& in_sql)
{
    PSTestConnection connection;
    return Parse(in_sql, connection);
}

Failure Describe(const ErrorException& in_exception)
{
    Failure failure;
    failure.m_failed = true;
    failure.m_key = Utf8(in_exception.GetLocalizableDiagnostic().GetMessageKeyOrMessage());
    failure.m_sqlState = SQLState::GetSQLStateText(in_exception.GetStateKey());
    const std::vector<tolva_wstring>* parameters = in_exception.GetMessageParams();
    for (const tolva_wstring& parameter : *parameters)
    {
        failure.m_parameters.push_back(Utf8(parameter));
    }
    return failure;
}

Failure ParseFailure(const std::string& in_sql, PSTestConnection& io_connection)
{
    try
    {
        // The tree is a temporary, destroyed at once, as only an exception matters here. One that
        // is no ErrorException passes on to the caller.
        Parse(in_sql, io_connection);
    }
    catch (const ErrorException& e)
    {
        return Describe(e);
    }
    return Failure();
}

Failure ParseFailure(const std::string& in_sql)
{
    PSTestConnection connection;
    return ParseFailure(in_sql, connection);
}

std::string ErrorKey(const std::string& in_sql)
{
    const Failure failure = ParseFailure(in_sql);
    if (!failure.m_failed)
    {
        return "parsed";
    }
    // The general key ParsingFailure says little, so its first parameter is returned instead;
    // without parameters the general key itself is the result.
    return (("ParsingFailure" == failure.m_key) && !failure.m_parameters.empty()) ? failure.m_parameters[0]
                                                                                  : failure.m_key;
}

// Recurses once per tree level, so the stack needed grows with the depth of the tree.
std::string Shape(PSParseNode* in_node)
{
    switch (in_node->GetDataType())
    {
        case PS_DT_PARENT:
        {
            // Cuts the six characters of PS_NT_, so PS_NT_EQUALS_OP becomes EQUALS_OP. A shorter
            // log string would make substr throw.
            std::string shape = Utf8(in_node->GetLogString()).substr(6);
            if (0 == in_node->GetChildCount())
            {
                return shape;
            }
            shape += "(";
            for (tolva_size_t i = 0; i < in_node->GetChildCount(); ++i)
            {
                shape += (0 == i) ? "" : ", ";
                shape += Shape(in_node->GetChild(i));
            }
            return shape + ")";
        }
        case PS_DT_IDENTIFIER:
            return (in_node->IsQuoted() ? "qid:" : "id:") + Utf8(in_node->ToString());
        case PS_DT_NULL:
            return "null";
        case PS_DT_FLAG:
        {
            const tolva_wstring* keyword = PSParseTypeStrings::GetFlagKeyword(in_node->GetFlagValue());
            // A flag without a keyword shows its number, which keeps different flags apart in the
            // shape.
            return (nullptr == keyword) ? "flag#" + std::to_string(in_node->GetFlagValue()) : "flag:" + Utf8(*keyword);
        }
        case PS_DT_SCALARORAGGRFN:
            return "fn:" + Utf8(in_node->ToString());
        case PS_DT_LITERAL:
            return "lit:" + Utf8(in_node->ToString());
        case PS_DT_PARAMETER:
        {
            const PSParameterParseNode* parameter = static_cast<const PSParameterParseNode*>(in_node);
            return parameter->IsDefaultValue() ? "?default" : "?" + std::to_string(parameter->GetIndex());
        }
        case PS_DT_INTERVAL_LITERAL:
        {
            const PSIntervalLiteralParseNode* interval = static_cast<const PSIntervalLiteralParseNode*>(in_node);
            // Both precisions are part of the shape, so literals with the same text but different
            // precisions do not compare equal.
            return "ival:" + Utf8(in_node->ToString()) + "/" + std::to_string(interval->GetLiteralType()) + "/" +
                   std::to_string(interval->GetLeadingFieldPrecision()) + "/" +
                   std::to_string(interval->GetFractionalSecondsPrecision());
        }
        case PS_DT_INTERVAL_DATATYPE:
            return "itype:" + Utf8(in_node->ToString());
    }
    // Reached for a data type that has no case above.
    return "?";
}

std::string ShapeOf(const std::string& in_sql, PSTestConnection& io_connection)
{
    try
    {
        std::unique_ptr<PSRootParseNode> root = Parse(in_sql, io_connection);
        if (!root || (nullptr == root->GetRootNode()))
        {
            // ADD_FAILURE marks the test as failed but does not leave the function, so an empty
            // string is returned for the caller's comparison.
            ADD_FAILURE() << "no tree for: " << in_sql;
            return std::string();
        }
        return Shape(root->GetRootNode());
    }
    catch (const ErrorException& e)
    {
        const Failure failure = Describe(e);
        // A failure may carry fewer than two parameters, hence the size checks before each is
        // printed.
        ADD_FAILURE() << "parse of [" << in_sql << "] failed: " << failure.m_key << " "
                      << (failure.m_parameters.empty() ? std::string() : failure.m_parameters[0]) << " "
                      << (failure.m_parameters.size() > 1 ? failure.m_parameters[1] : std::string());
        return std::string();
    }
}

std::string ShapeOf(const std::string& in_sql)
{
    PSTestConnection connection;
    return ShapeOf(in_sql, connection);
}

} // namespace ParserTest
