// A FROM item that names a definition of a WITH clause.
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Lets a FROM item stand for a WITH definition without owning it. Names, columns and the count are
// read through m_cteRef on each call, so after SetWithClause they come from the new clause. The
// data-needed marks are local: they are sized once, at construction, and checked against the count
// stored then.
const char AE_COMMON_TABLE_EXPR_UNIT[] = "AETree/Relational/AECommonTableExpr";

const tolva_wstring g_doubleQuote(L"\"");
const tolva_wstring g_doubleDoubleQuote(L"\"\"");

} // namespace

// The initializers depend on the order in which the members are declared: Definition() reads
// m_cteRef, and the marks are sized by m_columnCount. Reordering the fields would read members not
// yet set.
AECommonTableExpr::AECommonTableExpr(const AEWithClause::CTERef& in_cteRef)
    : m_cteRef(in_cteRef), m_columnCount(Definition().GetColumnCount()), m_dataNeeded(m_columnCount, false)
{
}

// Marks set so far go along with the copy. The count is copied too, not asked of the definition
// again, so it keeps matching the size of the marks.
AECommonTableExpr::AECommonTableExpr(const AECommonTableExpr& in_other)
    : AETerminalExprT(in_other),
      m_cteRef(in_other.m_cteRef),
      m_columnCount(in_other.m_columnCount),
      m_dataNeeded(in_other.m_dataNeeded)
{
}

void AECommonTableExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCommonTableExpr(this);
}

AECommonTableExpr* AECommonTableExpr::Clone() const
{
    return new AECommonTableExpr(*this);
}

tolva_wstring AECommonTableExpr::GetLogString() const
{
    tolva_wstring name;
    GetTableName(name);
    tolva_wstring definition;
    Definition().GetTableName(definition);
    // A definition named a"b is logged as CTE="a""b", which keeps the closing quote recognisable.
    // The name before the parenthesis is written as it is.
    definition.Replace(g_doubleQuote, g_doubleDoubleQuote);
    tolva_wstring text(L"AECommonTableExpr: ");
    text += name;
    text += tolva_wstring(L" (CTE=");
    text += g_doubleQuote;
    text += definition;
    text += g_doubleQuote;
    text += tolva_wstring(L" Scope=");
    text += NumberConverter::ConvertUInt32ToWString(m_cteRef.GetScopeIdentifier());
    text += tolva_wstring(L")");
    return text;
}

tolva_uint16 AECommonTableExpr::GetColumnCount() const
{
    return Definition().GetColumnCount();
}

void AECommonTableExpr::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // For a definition with 3 columns, 0 to 2 pass and 3 throws; operator[] on the vector makes no
    // check of its own.
    if (in_column >= m_columnCount)
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition(AE_COMMON_TABLE_EXPR_UNIT, 103)));
    }
    m_dataNeeded[in_column] = in_needed;
}

bool AECommonTableExpr::GetDataNeeded(tolva_uint16 in_column) const
{
    if (in_column >= m_columnCount)
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition(AE_COMMON_TABLE_EXPR_UNIT, 110)));
    }
    return m_dataNeeded[in_column];
}

void AECommonTableExpr::GetCatalogName(tolva_wstring& out_catalogName) const
{
    Definition().GetCatalogName(out_catalogName);
}

void AECommonTableExpr::GetSchemaName(tolva_wstring& out_schemaName) const
{
    Definition().GetSchemaName(out_schemaName);
}

void AECommonTableExpr::GetTableName(tolva_wstring& out_tableName) const
{
    if (!GetCorName().IsEmpty())
    {
        out_tableName = GetCorName();
        return;
    }
    Definition().GetTableName(out_tableName);
}

DSI::IColumn* AECommonTableExpr::GetBaseColumn(tolva_uint16 in_column) const
{
    return Definition().GetColumn(in_column);
}
