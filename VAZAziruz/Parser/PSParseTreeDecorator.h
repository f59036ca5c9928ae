// Adds a filter condition to the WHERE clause of every query of a parsed
// statement for each base table it reads, the filter's column references
// bound to that table. Every node it adds is registered with the root.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

class PSNonTerminalParseNode;
class PSParseNode;
class PSRootParseNode;

class PSParseTreeDecorator
{
public:
    // A null root fails with invalid argument.
    explicit PSParseTreeDecorator(PSRootParseNode* in_root);
    ~PSParseTreeDecorator() {}

    // Takes over the filter (a fragment of the factory) and destroys it when done, also on failure.
    void InsertFilterOnAllTables(PSNonTerminalParseNode* in_filter);
    // Not supported: always fails with invalid operation.
    void InsertFilterOnOneTable(PSNonTerminalParseNode* in_filter, const Support::tolva_wstring& in_catalog,
                                const Support::tolva_wstring& in_schema, const Support::tolva_wstring& in_table);

private:
    void FilterSelect(PSParseNode* in_select, PSNonTerminalParseNode* in_filter);
    // Adds to in_receiver a copy of the filter bound to the table reference.
    void AddBoundCopy(PSParseNode* in_tableReference, PSNonTerminalParseNode* in_filter, PSParseNode* in_receiver);

    PSRootParseNode* m_root;
};

} // namespace VAZAziruz
} // namespace Tolva
