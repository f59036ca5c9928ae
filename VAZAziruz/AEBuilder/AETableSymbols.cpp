// The relations a FROM clause made visible, in the order they were added.
#include "VAZAziruz/AEBuilder/AETableSymbols.h"

#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Every check runs before the relation is appended, so a rejected one leaves the list as it was.
// The pointer is stored as given, and the relation must live as long as this object uses it.
void AETableSymbols::AddTable(AENamedRelationalExpr* in_table)
{
    if (nullptr == in_table)
    {
        SETHROW_INVALID_ARG("AEBuilder/AETableSymbols");
    }
    tolva_wstring name;
    in_table->GetTableName(name);
    // A case-sensitive rule for quoted names makes every comparison exact.
    if (HasSymbol(name, m_isQuotedIdentifierCaseSensitive || m_isIdentifierCaseSensitive))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_COR_NAME_NOT_UNIQUE),
                                        std::vector<tolva_wstring>(1, name)));
    }
    const tolva_uint16 count = in_table->GetColumnCount();
    // The first unnamed column ends the loop with an error. Its number is reported 1-based: index
    // 0 appears as column 1.
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        tolva_wstring columnName;
        in_table->GetColumn(i)->GetName(columnName);
        if (columnName.IsEmpty())
        {
            std::vector<tolva_wstring> parameters;
            parameters.push_back(NumberConverter::ConvertUInt32ToWString(static_cast<tolva_uint32>(i) + 1));
            parameters.push_back(name);
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NO_COL_NAME_SPECIFIED), parameters));
        }
    }
    m_tables.push_back(in_table);
}

// Compares with each relation's current name in turn. The caller chooses the rule: with
// in_isCaseSensitive false, T1 and t1 count as the same name, which AddTable uses only when both
// of its case rules are off.
bool AETableSymbols::HasSymbol(const tolva_wstring& in_name, bool in_isCaseSensitive) const
{
    for (const AENamedRelationalExpr* table : m_tables)
    {
        tolva_wstring name;
        table->GetTableName(name);
        if (name.IsEqual(in_name, in_isCaseSensitive))
        {
            return true;
        }
    }
    return false;
}
