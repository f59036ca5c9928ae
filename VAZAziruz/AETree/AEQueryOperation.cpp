// A node that yields rows: every relational expression and the ORDER BY nodes.
#include "VAZAziruz/AETree/AEQueryOperation.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEColumnHolder.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds the shared behaviour of row-yielding nodes on two virtuals, GetColumnCount and GetColumn.
// The sort accessors throw unless a derived class overrides them. Column lists are made of
// AEColumnHolder wrappers, so a list handed out earlier can be pointed at new columns by
// UpdateResultSetColumns instead of being rebuilt. FindColumn resolves a name against the same
// columns.
AESort* AEQueryOperation::GetAsSort()
{
    SETHROW_INVALID_OPR("AETree/AEQueryOperation", "GetAsSort");
}

const AESort* AEQueryOperation::GetAsSort() const
{
    SETHROW_INVALID_OPR("AETree/AEQueryOperation", "GetAsSort");
}

AETopNSort* AEQueryOperation::GetAsTopNSort()
{
    SETHROW_INVALID_OPR("AETree/AEQueryOperation", "GetAsTopNSort");
}

const AETopNSort* AEQueryOperation::GetAsTopNSort() const
{
    SETHROW_INVALID_OPR("AETree/AEQueryOperation", "GetAsTopNSort");
}

AutoPtr<DSIResultSetColumns> AEQueryOperation::CreateResultSetColumns() const
{
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    const tolva_uint16 count = GetColumnCount();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        columns->AddColumn(AutoPtr<IColumn>(new AEColumnHolder(GetColumn(i))));
    }
    return columns;
}

AutoPtr<DSIResultSetColumns> AEQueryOperation::CreateResultSetColumns(const std::vector<tolva_uint16>& in_columns) const
{
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    for (tolva_uint16 index : in_columns)
    {
        // The list {2, 0} yields column 2 and then column 0. An index goes to GetColumn unchecked,
        // so each must be below the column count.
        columns->AddColumn(AutoPtr<IColumn>(new AEColumnHolder(GetColumn(index))));
    }
    return columns;
}

// Holders are matched by position alone. A list made from the selection {2, 0} must not come here:
// its first holder would be moved from column 2 to column 0.
void AEQueryOperation::UpdateResultSetColumns(IColumns* io_columns) const
{
    TOLVA_ASSERT_AS(io_columns, "in_columns");
    // The count is the list's, so the operation must still have at least that many columns after
    // the rewrite.
    const tolva_uint16 count = io_columns->GetColumnCount();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        AEColumnHolder* holder = dynamic_cast<AEColumnHolder*>(io_columns->GetColumn(i));
        TOLVA_ASSERT_AS(holder, "the columns were made by CreateResultSetColumns");
        holder->Reset(GetColumn(i));
    }
}

bool AEQueryOperation::FindColumn(const tolva_wstring& in_name, tolva_uint16& out_index, bool in_isCaseSensitive) const
{
    if (in_name.IsEmpty())
    {
        SETHROW_INVALID_ARG("AETree/AEQueryOperation");
    }
    bool found = false;
    tolva_uint16 match = 0;
    const tolva_uint16 count = GetColumnCount();
    // One string for every column's name: each name is copied into its buffer.
    tolva_wstring name;
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        GetColumn(i)->GetName(name);
        if (!name.IsEqual(in_name, in_isCaseSensitive))
        {
            continue;
        }
        // The loop runs on after a match to catch duplicates: for columns A, B, A and the name A,
        // index 0 is noted and index 2 throws. Ignoring case, "a" and "A" clash too.
        if (found)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), std::vector<tolva_wstring>{in_name}));
        }
        match = i;
        found = true;
    }
    // Written only once the name is known to be unique.
    if (found)
    {
        out_index = match;
    }
    return found;
}
