// Parse-tree fragments for filter conditions: a qualified column reference.
#include "VAZAziruz/Parser/PSParseTreeFactory.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"

#include <memory>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// A qualifier part: a null node when empty, else a quoted identifier taken as written.
PSParseNode* NamePart(const tolva_wstring& in_name)
{
    if (in_name.IsEmpty())
    {
        // The null node holds the position, so the later parts keep their fixed indexes.
        return new PSNullParseNode();
    }
    return new PSIdentifierParseNode(in_name, true);
}

// Adds a new child that the fragment then owns.
void Attach(PSNonTerminalParseNode& io_parent, PSParseNode* in_child)
{
    // Holds the child until the parent has it; after that, destroying the parent's fragment
    // destroys the child too.
    std::unique_ptr<PSParseNode> child(in_child);
    io_parent.AddChild(child.get());
    child.release();
}

PSFragmentPtr NewFragment(PSNonTerminalType in_type)
{
    return PSFragmentPtr(new PSNonTerminalParseNode(in_type));
}

} // namespace

void PSFragmentDeallocator::Free(const PSNonTerminalParseNode* in_fragment)
{
    // A plain delete would free just the top node, so the whole tree is destroyed here. A null
    // pointer is accepted, and the cast is needed because the destroy function takes a non-const
    // node.
    DestroyNTParseNode(const_cast<PSNonTerminalParseNode*>(in_fragment));
}

PSFragmentPtr PSParseTreeFactory::BuildColumnReference(const tolva_wstring& in_column, const tolva_wstring& in_table,
                                                       const tolva_wstring& in_schema,
                                                       const tolva_wstring& in_catalog)
{
    if (in_column.IsEmpty())
    {
        SETHROW_INVALID_ARG("PSParseTreeFactory");
    }
    // The children go in from catalog to column, the reverse of the parameter order. Column C of
    // table T with no schema or catalog gives null, null, T, C, and the decorator later fills
    // these parts by index.
    PSFragmentPtr reference = NewFragment(PS_NT_COLUMN_REFERENCE);
    Attach(*reference, NamePart(in_catalog));
    Attach(*reference, NamePart(in_schema));
    Attach(*reference, NamePart(in_table));
    Attach(*reference, new PSIdentifierParseNode(in_column, true));
    return reference;
}

PSFragmentPtr PSParseTreeFactory::BuildBinaryComparisonFilter(PSComparisonType in_comparison,
                                                              const tolva_wstring& in_literal,
                                                              PSLiteralType in_literalType,
                                                              const tolva_wstring& in_column,
                                                              const tolva_wstring& in_table,
                                                              const tolva_wstring& in_schema,
                                                              const tolva_wstring& in_catalog)
{
    // Checked before anything is allocated, although BuildColumnReference would reject an empty
    // column as well.
    if (in_column.IsEmpty())
    {
        SETHROW_INVALID_ARG("PSParseTreeFactory");
    }
    // Indexed by the comparison value, so the order must match PSComparisonType: a value of 2
    // picks the greater-than operator. A new comparison needs an entry here and a wider range
    // check below.
    static const PSNonTerminalType s_operators[] = {PS_NT_EQUALS_OP,       PS_NT_NOT_EQUALS_OP,
                                                    PS_NT_GREATER_THAN_OP, PS_NT_GREATER_THAN_OR_EQUALS_OP,
                                                    PS_NT_LESS_THAN_OP,    PS_NT_LESS_THAN_OR_EQUALS_OP};
    if ((in_comparison < PS_COMPARISON_EQ) || (in_comparison > PS_COMPARISON_LE))
    {
        SETHROW_INVALID_ARG("PSParseTreeFactory");
    }
    PSFragmentPtr filter = NewFragment(s_operators[in_comparison]);
    PSFragmentPtr left = NewFragment(PS_NT_ROW_VALUE_LIST);
    // Each side is wrapped in its own row value list, even for a single value. Detach passes
    // ownership to Attach, so just one owner is left to free the reference.
    Attach(*left, BuildColumnReference(in_column, in_table, in_schema, in_catalog).Detach());
    Attach(*filter, left.Detach());
    PSFragmentPtr right = NewFragment(PS_NT_ROW_VALUE_LIST);
    // The literal's text is stored as given, so a character string must arrive with its quotes.
    Attach(*right, new PSLiteralParseNode(in_literal, in_literalType));
    Attach(*filter, right.Detach());
    return filter;
}

// Here the qualifiers come as catalog, schema, table, the opposite of the other two builders. All
// are strings, so swapped arguments would still compile.
PSFragmentPtr PSParseTreeFactory::BuildIsNullFilter(bool in_isNull, const tolva_wstring& in_column,
                                                    const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                                    const tolva_wstring& in_table)
{
    if (in_column.IsEmpty())
    {
        SETHROW_INVALID_ARG("PSParseTreeFactory");
    }
    PSFragmentPtr filter = NewFragment(PS_NT_NULL);
    PSFragmentPtr row = NewFragment(PS_NT_ROW_VALUE_LIST);
    Attach(*row, BuildColumnReference(in_column, in_table, in_schema, in_catalog).Detach());
    Attach(*filter, row.Detach());
    // The second child carries the choice: true gives PS_FLAG_IS for IS NULL, false gives
    // PS_FLAG_NOT for IS NOT NULL.
    Attach(*filter, new PSFlagParseNode(PS_NT_IS_OR_IS_NOT, in_isNull ? PS_FLAG_IS : PS_FLAG_NOT));
    return filter;
}

PSFragmentPtr PSParseTreeFactory::BuildCompoundFilter(PSNonTerminalParseNode* in_left,
                                                      PSNonTerminalParseNode* in_right, PSNonTerminalType in_type)
{
    // A rejected call takes over neither operand, so both stay with the caller.
    if ((nullptr == in_left) || (nullptr == in_right) || ((PS_NT_AND != in_type) && (PS_NT_OR != in_type)))
    {
        SETHROW_INVALID_ARG("PSParseTreeFactory");
    }
    PSFragmentPtr compound = NewFragment(in_type);
    // From here the compound owns both operands and destroys them with itself, so the caller must
    // have given them up, and they must be separate trees that share no node. A detached compound
    // can be an operand in turn, which is how longer conditions are built.
    compound->AddChild(in_left);
    compound->AddChild(in_right);
    return compound;
}
