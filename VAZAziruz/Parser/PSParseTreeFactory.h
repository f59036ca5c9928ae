// Parse-tree fragments for filter conditions: a qualified column reference,
// a comparison of a column with a literal, IS [NOT] NULL, and the AND or OR
// of two conditions. Each fragment belongs to no root: the caller owns it
// until its nodes are registered with a root or destroyed.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class PSNonTerminalParseNode;

// Deletes a fragment with every node below it.
struct PSFragmentDeallocator
{
    static void Free(const PSNonTerminalParseNode* in_fragment);
};

typedef Support::AutoPtr<PSNonTerminalParseNode, PSFragmentDeallocator> PSFragmentPtr;

// The comparison operators of a filter, in the engine's order.
enum PSComparisonType : int
{
    PS_COMPARISON_EQ = 0,
    PS_COMPARISON_NE = 1,
    PS_COMPARISON_GT = 2,
    PS_COMPARISON_GE = 3,
    PS_COMPARISON_LT = 4,
    PS_COMPARISON_LE = 5
};

class PSParseTreeFactory
{
public:
    // An empty column name fails with invalid argument; empty qualifier parts become null nodes.
    static PSFragmentPtr BuildColumnReference(const Support::tolva_wstring& in_column,
                                              const Support::tolva_wstring& in_table,
                                              const Support::tolva_wstring& in_schema,
                                              const Support::tolva_wstring& in_catalog);
    static PSFragmentPtr BuildBinaryComparisonFilter(PSComparisonType in_comparison,
                                                     const Support::tolva_wstring& in_literal,
                                                     PSLiteralType in_literalType,
                                                     const Support::tolva_wstring& in_column,
                                                     const Support::tolva_wstring& in_table,
                                                     const Support::tolva_wstring& in_schema,
                                                     const Support::tolva_wstring& in_catalog);
    // Qualifiers catalog first, unlike the comparison filter.
    static PSFragmentPtr BuildIsNullFilter(bool in_isNull, const Support::tolva_wstring& in_column,
                                           const Support::tolva_wstring& in_catalog,
                                           const Support::tolva_wstring& in_schema,
                                           const Support::tolva_wstring& in_table);
    // Takes the two conditions as the new node's children; in_type is AND or OR.
    static PSFragmentPtr BuildCompoundFilter(PSNonTerminalParseNode* in_left, PSNonTerminalParseNode* in_right,
                                             PSNonTerminalType in_type);
};

} // namespace VAZAziruz
} // namespace Tolva
