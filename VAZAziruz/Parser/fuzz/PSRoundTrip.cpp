// The round-trip check of the parser and the SQL text generator: what parses renders.
#include "VAZAziruz/Parser/fuzz/PSRoundTrip.h"

#include "Support/Exceptions/ErrorException.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeLogVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"
#include "VAZAziruz/Parser/fuzz/PSTestConnection.h"
#include "testing/fuzz/FuzzInternalFault.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Checks that SQL text survives parsing, rendering and parsing again with the same tree.
// PSCheckRoundTrip parses the input, prints its tree with the printer below, tries the naming of
// PIVOT columns, then renders the statement and compares the printed tree of the rendered text
// with the first. The printer writes certain equivalent constructs alike, so that a different but
// equal form does not count as a change. Rendering is tried with the limit flag off and, if that
// text does not lead back to the same tree, with it on.
class RoundTripCanonicalPrinter
{
public:
    std::string Print(PSParseNode* in_root)
    {
        // Text and parameter counter start afresh, so one printer can print several trees and each
        // numbers its parameters from 1.
        m_text.clear();
        m_nextParameter = 1;
        Node(in_root, 0);
        return m_text;
    }

private:
    // The depth as a number keeps deep trees linear in size; the indent,
    // capped, keeps shallow ones readable.
    void Line(int in_depth, const std::string& in_text)
    {
        m_text.append(std::to_string(in_depth)).push_back(' ');
        // At depth 25 the line starts with 25 and a space, followed by 40 spaces of indent, not
        // 50.
        m_text.append(static_cast<size_t>(2 * std::min(in_depth, MAX_INDENT)), ' ').append(in_text).push_back('\n');
    }

    static constexpr int MAX_INDENT = 20;

    static std::string Name(PSNonTerminalType in_type)
    {
        return PSParseTypeStrings::GetNonTerminalName(in_type).GetAsUTF8();
    }

    static bool IsKind(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        // The data type is tested first, so a leaf is never asked for its non-terminal type.
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
    }

    // Items from in_first to in_last (inclusive) as a left-nested chain of cross joins.
    void CrossChain(PSParseNode* in_list, size_t in_first, size_t in_last, int in_depth)
    {
        // The range must not be empty: a single item ends the recursion and is printed without a
        // join around it.
        if (in_first == in_last)
        {
            Node(in_list->GetChild(in_first), in_depth);
            return;
        }
        // The last item becomes the right side and everything before it the left side. Items a, b,
        // c print as a cross join of (a cross join b) and c, the shape of explicitly chained
        // joins.
        Line(in_depth, Name(PS_NT_CROSS_JOIN));
        CrossChain(in_list, in_first, in_last - 1, in_depth + 1);
        Node(in_list->GetChild(in_last), in_depth + 1);
    }

    void TableReferenceList(PSParseNode* in_list, int in_depth)
    {
        Line(in_depth, Name(PS_NT_TABLE_REFERENCE_LIST));
        const size_t count = in_list->GetChildCount();
        size_t runStart = 0;
        // Runs one step past the last item so that the end of the list closes the final run. For
        // a, b, an outer join escape and c, the output is the chain of a and b, the escape by
        // itself, then c.
        for (size_t i = 0; i <= count; ++i)
        {
            const bool escape = (i < count) && IsKind(in_list->GetChild(i), PS_NT_OUTER_JOIN_VT);
            if ((i == count) || escape)
            {
                // An escape at the start or directly after another leaves an empty run. Skipping
                // it also keeps i - 1 from wrapping around at zero.
                if (i > runStart)
                {
                    CrossChain(in_list, runStart, i - 1, in_depth + 1);
                }
                if (escape)
                {
                    Node(in_list->GetChild(i), in_depth + 1);
                }
                runStart = i + 1;
            }
        }
    }

    void Node(PSParseNode* in_node, int in_depth)
    {
        switch (in_node->GetDataType())
        {
            case PS_DT_PARENT:
                break;
            case PS_DT_PARAMETER:
            {
                const PSParameterParseNode* parameter = static_cast<const PSParameterParseNode*>(in_node);
                // Parameters are told apart by their order of appearance. A default value prints
                // without a number and does not use one up, so the following parameter keeps its
                // place in the count.
                Line(in_depth, parameter->IsDefaultValue() ? std::string("PS_DT_PARAMETER: default")
                                                           : "PS_DT_PARAMETER: " + std::to_string(m_nextParameter++));
                return;
            }
            default:
                Line(in_depth, PSParseTreeLogVisitor::LogText(in_node).GetAsUTF8());
                return;
        }
        const PSNonTerminalType type = in_node->GetNonTerminalType();
        if (PS_NT_TABLE_REFERENCE_LIST == type)
        {
            TableReferenceList(in_node, in_depth);
            return;
        }
        // A three-part IF prints as a searched CASE, so IF(c, x, y) matches CASE WHEN c THEN x
        // ELSE y END. The extra lines and depths must mirror the nodes of a real CASE: c and x lie
        // three levels down, y two. An IF with another child count takes the general path.
        if ((PS_NT_IF == type) && (3 == in_node->GetChildCount()))
        {
            Line(in_depth, Name(PS_NT_SEARCHED_CASE));
            Line(in_depth + 1, Name(PS_NT_SEARCHED_WHEN_CLAUSE_LIST));
            Line(in_depth + 2, Name(PS_NT_SEARCHED_WHEN_CLAUSE));
            Node(in_node->GetChild(0), in_depth + 3);
            Node(in_node->GetChild(1), in_depth + 3);
            Line(in_depth + 1, Name(PS_NT_ELSE_CLAUSE));
            Node(in_node->GetChild(2), in_depth + 2);
            return;
        }
        // Both operators print under one name, so a tree with a concatenation sign equals one with
        // a plus sign in its place.
        Line(in_depth, Name((PS_NT_CONCAT_SIGN == type) ? PS_NT_BINARY_PLUS_SIGN : type));
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            Node(in_node->GetChild(i), in_depth + 1);
        }
    }

    std::string m_text;
    int m_nextParameter = 1;
};

// Each parse gets its own connection and parser, which end with this call; the caller owns the
// returned tree.
std::unique_ptr<PSRootParseNode> RoundTripParse(const tolva_wstring& in_sql)
{
    PSTestConnection connection;
    PSParser parser;
    return std::unique_ptr<PSRootParseNode>(parser.Parse(&connection, in_sql, false));
}

// Joins the message key or text and its parameters into one line, for example key | first |
// second. PSCheckRoundTrip also inspects the start of this text, so the message must stay in
// front.
std::string RoundTripFailureText(const ErrorException& in_exception)
{
    std::string description = in_exception.GetLocalizableDiagnostic().GetMessageKeyOrMessage().GetAsUTF8();
    for (const tolva_wstring& parameter : *in_exception.GetMessageParams())
    {
        description += " | " + parameter.GetAsUTF8();
    }
    return description;
}

// The values of every PIVOT IN item are rendered as the engine names its
// columns from them: a refusal there reaches the application, so an
// internal fault is a fault (the whole statement's rendering may refuse
// what the generator has no form for). The first fault's text, or empty.
std::string PivotNamingFault(PSParseNode* in_root)
{
    // An explicit stack: statements nest deeper than the call stack allows.
    std::vector<PSParseNode*> pending(1, in_root);
    while (!pending.empty())
    {
        PSParseNode* node = pending.back();
        pending.pop_back();
        if (nullptr == node)
        {
            continue;
        }
        for (size_t i = 0; i < node->GetChildCount(); ++i)
        {
            // Children are pushed before the node itself is examined, so a PIVOT nested inside
            // another is reached too. Null children are pushed as well and dropped when popped.
            pending.push_back(node->GetChild(i));
        }
        if ((PS_DT_PARENT != node->GetDataType()) || (PS_NT_PIVOT_COLUMN != node->GetNonTerminalType()) ||
            (0 == node->GetChildCount()) || (nullptr == node->GetChild(0)))
        {
            continue;
        }
        PSParseNode* values = node->GetChild(0);
        for (size_t i = 0; i < values->GetChildCount(); ++i)
        {
            PSParseNode* value = values->GetChild(i);
            // Only composite values are rendered; null and leaf values are passed over.
            if ((nullptr == value) || (PS_DT_PARENT != value->GetDataType()))
            {
                continue;
            }
            try
            {
                PSSql92Generator generator(true, false);
                generator.GenerateSqlFragment(value);
            }
            catch (const ErrorException& e)
            {
                // An ordinary refusal is ignored and the search goes on with the next value.
                if (DocodbcFuzz::IsInternalFault(e))
                {
                    return "naming a PIVOT column: " + RoundTripFailureText(e);
                }
            }
        }
    }
    return std::string();
}

} // namespace

namespace Tolva {
namespace VAZAziruz {

std::string PSCanonicalTreeText(PSParseNode* in_root)
{
    RoundTripCanonicalPrinter printer;
    return printer.Print(in_root);
}

// Each early return leaves in the result what was learned so far, so the trees and text may be
// filled even when the check fails.
PSRoundTripResult PSCheckRoundTrip(const std::string& in_sql)
{
    PSRoundTripResult result;
    std::unique_ptr<PSRootParseNode> first;
    try
    {
        first = RoundTripParse(tolva_wstring::CreateFromUTF8(in_sql));
    }
    catch (const ErrorException& e)
    {
        // Input that does not parse keeps the result's initial outcome, with the reason recorded;
        // only an internal fault changes the outcome.
        result.m_failure = RoundTripFailureText(e);
        if (DocodbcFuzz::IsInternalFault(e))
        {
            result.m_outcome = PSRoundTripResult::INTERNAL_FAULT;
        }
        return result;
    }
    catch (...)
    {
        result.m_failure = "not an engine error";
        return result;
    }
    if (!first || (nullptr == first->GetRootNode()))
    {
        return result;
    }
    result.m_firstTree = PSCanonicalTreeText(first->GetRootNode());
    // Done before the whole statement is rendered, because a refusal there returns early and would
    // hide a fault in naming.
    const std::string naming = PivotNamingFault(first->GetRootNode());
    if (!naming.empty())
    {
        result.m_outcome = PSRoundTripResult::INTERNAL_FAULT;
        result.m_failure = naming;
        return result;
    }
    // Stands if the first rendering throws, since the handler records only the failure text.
    result.m_outcome = PSRoundTripResult::NOT_RENDERED;
    // The second pass runs only when the first text failed to parse or gave another tree. If
    // neither pass matches, the outcome of the last parse stands.
    for (const bool useLimit : {false, true})
    {
        tolva_wstring text;
        try
        {
            PSSql92Generator generator(true, useLimit);
            // The generator gets a bare pointer; ownership stays with first, which outlives it.
            generator.SetRootNode(first.get());
            text = generator.GenerateSqlStatement();
        }
        catch (const ErrorException& e)
        {
            result.m_failure = RoundTripFailureText(e);
            return result;
        }
        result.m_text = text.GetAsUTF8();
        std::unique_ptr<PSRootParseNode> second;
        try
        {
            second = RoundTripParse(text);
        }
        catch (const ErrorException& e)
        {
            // Both conditions are needed: the syntax error state alone covers ordinary parse
            // errors, and the text starting with Max singles out an exceeded limit. A message
            // shorter than three characters simply does not match.
            const bool limit = (DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION == e.GetStateKey()) &&
                               (0 == RoundTripFailureText(e).compare(0, 3, "Max"));
            result.m_outcome = limit ? PSRoundTripResult::LIMIT_EXCEEDED : PSRoundTripResult::NOT_REPARSED;
            result.m_failure = RoundTripFailureText(e);
            continue;
        }
        if (!second || (nullptr == second->GetRootNode()))
        {
            result.m_outcome = PSRoundTripResult::NOT_REPARSED;
            continue;
        }
        result.m_secondTree = PSCanonicalTreeText(second->GetRootNode());
        if (result.m_secondTree == result.m_firstTree)
        {
            result.m_outcome = PSRoundTripResult::SAME_TREE;
            // Removes the reason left by a failed first pass, so a match carries no failure text.
            result.m_failure.clear();
            return result;
        }
        result.m_outcome = PSRoundTripResult::DIFFERENT_TREE;
    }
    return result;
}

} // namespace VAZAziruz
} // namespace Tolva
