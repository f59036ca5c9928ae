// The value of one column of the current row of a relational operator.
#include "VAZAziruz/ETree/Value/ETColumnRef.h"

#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_COLUMN_REF_UNIT = "ETree/Value/ETColumnRef";

} // namespace

ETColumnRef::ETColumnRef(ETRelationalExpr* in_relExpr, tolva_uint16 in_columnNum, bool in_isOuterRef)
    : m_relationalExpr(in_relExpr), m_columnNum(in_columnNum), m_isOuterRef(in_isOuterRef)
{
    // Refused here because later reads, cell marks and the log string use the pointer without
    // testing it.
    if (nullptr == m_relationalExpr)
    {
        SETHROW_INVALID_ARG(ET_COLUMN_REF_UNIT);
    }
}

void ETColumnRef::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitColumnRef(this);
}

// A column reference is a leaf with a child count of 0, so no index can be valid.
ETNode* ETColumnRef::GetChild(size_t)
{
    SETHROW_INVALID_OPR(ET_COLUMN_REF_UNIT, "GetChild");
}

// Replaces the relation and leaves the column number as it was. A caller whose column sits
// elsewhere in the new relation must also call SetColumnNumber. After a null argument the old
// relation is still in place.
void ETColumnRef::SetRelationalExpr(ETRelationalExpr* in_relExpr)
{
    if (nullptr == in_relExpr)
    {
        SETHROW_INVALID_ARG(ET_COLUMN_REF_UNIT);
    }
    m_relationalExpr = in_relExpr;
}

tolva_wstring ETColumnRef::GetLogString() const
{
    IColumn* column = m_relationalExpr->GetColumn(m_columnNum);
    TOLVA_ASSERT(column);
    tolva_wstring description;
    // With no name to show, column 3 is described by its relation's log string followed by " -
    // column #3".
    if (column->IsUnnamed())
    {
        description = m_relationalExpr->GetLogString() + tolva_wstring(" - column #") +
                      NumberConverter::ConvertUInt16ToWString(m_columnNum);
    }
    else
    {
        // Prefixes bring their own dot, so an empty one leaves no stray separator: no catalog,
        // schema S, table T and name C give "ETColumnRef: S.T.C".
        tolva_wstring part;
        column->GetCatalogName(part);
        if (!part.IsEmpty())
        {
            description += part + tolva_wstring(".");
        }
        column->GetSchemaName(part);
        if (!part.IsEmpty())
        {
            description += part + tolva_wstring(".");
        }
        column->GetTableName(part);
        if (!part.IsEmpty())
        {
            description += part + tolva_wstring(".");
        }
        column->GetName(part);
        description += part;
    }
    return tolva_wstring("ETColumnRef: ") + description;
}
