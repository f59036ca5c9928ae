// Parsing helpers shared by the parser's tests: parse with a test connection,
// the tree as a one-line shape, and the failure a statement raises.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"
#include "VAZAziruz/Parser/fuzz/PSTestConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace ParserTest {

// The tree itself, owned by the caller; throws what the parser throws.
std::unique_ptr<Tolva::VAZAziruz::PSRootParseNode> Parse(const std::string& in_sql);
std::unique_ptr<Tolva::VAZAziruz::PSRootParseNode> Parse(const std::string& in_sql,
                                                         Tolva::VAZAziruz::PSTestConnection& io_connection);

struct Failure
{
    bool m_failed = false;
    std::string m_key;
    std::string m_sqlState;
    std::vector<std::string> m_parameters;
};

// What parsing in_sql raises; m_failed false when it parses.
Failure ParseFailure(const std::string& in_sql);
Failure ParseFailure(const std::string& in_sql, Tolva::VAZAziruz::PSTestConnection& io_connection);
Failure Describe(const Tolva::Support::ErrorException& in_exception);
// The first parameter of the parsing failure of in_sql (the parser's error key),
// the key of any other failure, or "parsed".
std::string ErrorKey(const std::string& in_sql);

std::string Utf8(const Tolva::Support::tolva_wstring& in_text);

// A one-line form of a subtree: non-terminals by their type without "PS_NT_"
// and their children in parentheses; leaves as null, id:x, qid:x (quoted),
// lit:text, flag:KEYWORD (or flag#n), ?n (parameter), fn:NAME, ival:text/type/p/f
// and itype:text.
std::string Shape(Tolva::VAZAziruz::PSParseNode* in_node);
// The shape of the tree of in_sql, or "" (with a test failure) when it does not parse.
std::string ShapeOf(const std::string& in_sql);
std::string ShapeOf(const std::string& in_sql, Tolva::VAZAziruz::PSTestConnection& io_connection);

} // namespace ParserTest
