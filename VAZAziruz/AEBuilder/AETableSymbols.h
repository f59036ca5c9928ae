// The relations a query specification's FROM clause made visible, in the
// order they were added, with the identifier rules that compare their names.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEColumnInfo;
class AENamedRelationalExpr;
struct AEQColumnName;

class AETableSymbols
{
public:
    AETableSymbols(bool in_isIdentifierCaseSensitive, bool in_isQuotedIdentifierCaseSensitive)
        : m_isIdentifierCaseSensitive(in_isIdentifierCaseSensitive),
          m_isQuotedIdentifierCaseSensitive(in_isQuotedIdentifierCaseSensitive)
    {
    }

    // Appends a relation (not owned). A null one throws
    // SEInvalidArgumentException; an exposed name already present
    // "TableOrCorNameNotUnique"; an unnamed column "NoColumnNameSpecified".
    void AddTable(AENamedRelationalExpr* in_table);
    // Whether a relation of the exposed name is present.
    bool HasSymbol(const Support::tolva_wstring& in_name, bool in_isCaseSensitive) const;
    // The one relation that has the column: its relation and column number
    // in out_info, and true; false when none has it. Two relations with it
    // throw "NonUniqueColRef"; a qualifier matching a relation without it
    // (or naming a catalog or schema without a table)
    // "MultiPartColNameNotBound".
    bool FindUniqueColumn(const AEQColumnName& in_name, AEColumnInfo& out_info) const;

    const std::vector<AENamedRelationalExpr*>& GetTables() const { return m_tables; }
    size_t GetCount() const { return m_tables.size(); }

private:
    std::vector<AENamedRelationalExpr*> m_tables;
    bool m_isIdentifierCaseSensitive;
    bool m_isQuotedIdentifierCaseSensitive;
};

} // namespace VAZAziruz
} // namespace Tolva
