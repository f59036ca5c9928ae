// The leaf that reads a data-store result set.
#include "VAZAziruz/AETree/Relational/AETable.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumns.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AEColumnHolder.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"
#include "Support/Exceptions/ErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Stands between the tree and a result set: the tree holds on to this node's column holders, and
// the holders point at the result set's select columns. InitializeColumns builds the holders once
// per node, and SetTable only points them elsewhere. Copies share the result set but have their
// own holders. A fallback subtree travels with a map from table columns to its own columns, and
// the two are set, moved and dropped together.
const char AE_TABLE_UNIT[] = "AETree/Relational/AETable";

} // namespace

AETable::AETable(SharedPtr<DSIExtResultSet> in_table)
    : m_table(in_table), m_dmlMode(DML_NONE)
{
    InitializeColumns();
}

AETable::AETable(SharedPtr<DSIExtResultSet> in_table, const AENamedRelationalExpr* in_replaced,
                 SESortInfo in_sortInfo)
    : m_table(in_table), m_dmlMode(DML_NONE), m_passdownSortInfo(std::move(in_sortInfo))
{
    InitializeColumns();
    OverrideCorrelationSpec(in_replaced);
}

// The result set is shared with in_other, so SetDataNeeded on either node reaches both. The
// holders are built anew, so a later SetTable on one node leaves the other reading the old result
// set.
AETable::AETable(const AETable& in_other)
    : AETerminalExprT<AENamedRelationalExpr>(in_other),
      m_table(in_other.m_table),
      m_updatedColumnIndexes(in_other.m_updatedColumnIndexes),
      m_dmlMode(in_other.m_dmlMode),
      m_passdownSortInfo(in_other.m_passdownSortInfo)
{
    InitializeColumns();
    if (!in_other.m_fallback.IsNull())
    {
        m_fallback = CopyAsFallback(*in_other.m_fallback);
        // CopyAsFallback may give null for a subtree that refers outside itself; the map then
        // stays empty too, so that no map stands without a fallback.
        m_fallbackColumns = m_fallback.IsNull() ? std::vector<tolva_uint16>() : in_other.m_fallbackColumns;
    }
}

AETable::~AETable()
{
}

void AETable::InitializeColumns()
{
    if (m_table.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TABLE_UNIT);
    }
    // Filled as a local and assigned at the end, so that a throw on the way leaves no half-built
    // list in the node.
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    IColumns* selectColumns = m_table->GetSelectColumns();
    if (nullptr == selectColumns)
    {
        AETHROW_INVALID_AET(AE_TABLE_UNIT);
    }
    const tolva_uint16 count = selectColumns->GetColumnCount();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        // Holder i stands for select column i, and the list holds nothing but AEColumnHolder
        // objects; the cast in SetTable relies on both.
        columns->AddColumn(AutoPtr<IColumn>(new AEColumnHolder(selectColumns->GetColumn(i))));
    }
    m_columns = columns;
}

void AETable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTable(this);
}

AETable* AETable::Clone() const
{
    return new AETable(*this);
}

tolva_wstring AETable::GetLogString() const
{
    tolva_wstring catalog;
    tolva_wstring schema;
    tolva_wstring table;
    GetCatalogName(catalog);
    GetSchemaName(schema);
    GetTableName(table);
    tolva_wstring text(L"AETable: ");
    // Catalog C, no schema and table T give "AETable: C.T". With a correlation name X both
    // qualifiers come back empty, which gives "AETable: X".
    if (!catalog.IsEmpty())
    {
        text += catalog;
        text += L".";
    }
    if (!schema.IsEmpty())
    {
        text += schema;
        text += L".";
    }
    text += table;
    return text;
}

bool AETable::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    if (AE_NT_RX_TABLE != in_another->GetNodeType())
    {
        return false;
    }
    return IsEqualComprehensive(in_another->GetAsRelationalExpr()->GetAsTable());
}

// Only the reported names count, not the result set, columns, DML mark or fallback. Correlation
// names take part: one table named A in one node and B in another compares as different.
bool AETable::IsEqualComprehensive(const AETable* in_another) const
{
    TOLVA_ASSERT(in_another);
    tolva_wstring mine;
    tolva_wstring theirs;
    GetTableName(mine);
    in_another->GetTableName(theirs);
    if (mine != theirs)
    {
        return false;
    }
    GetSchemaName(mine);
    in_another->GetSchemaName(theirs);
    if (mine != theirs)
    {
        return false;
    }
    GetCatalogName(mine);
    in_another->GetCatalogName(theirs);
    return mine == theirs;
}

tolva_uint16 AETable::GetColumnCount() const
{
    return m_columns->GetColumnCount();
}

const IIndexMetadataList& AETable::GetIndexes() const
{
    return m_table->GetIndexes();
}

void AETable::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // The mark is kept by the result set and not by the node, so one swapped in later by SetTable
    // is not given it here.
    m_table->SetDataNeeded(in_column, in_needed);
}

void AETable::GetCatalogName(tolva_wstring& out_catalogName) const
{
    if (!GetCorName().IsEmpty())
    {
        // Cleared and not just left alone, because callers may reuse a string:
        // IsEqualComprehensive reads table, schema and catalog into the same two.
        out_catalogName.Clear();
        return;
    }
    m_table->GetCatalogName(out_catalogName);
}

void AETable::GetSchemaName(tolva_wstring& out_schemaName) const
{
    if (!GetCorName().IsEmpty())
    {
        out_schemaName.Clear();
        return;
    }
    m_table->GetSchemaName(out_schemaName);
}

void AETable::GetTableName(tolva_wstring& out_tableName) const
{
    if (!GetCorName().IsEmpty())
    {
        out_tableName = GetCorName();
        return;
    }
    m_table->GetTableName(out_tableName);
}

IColumn* AETable::GetBaseColumn(tolva_uint16 in_column) const
{
    // Gives out the holder, not the result set's column, so the pointer stays good when SetTable
    // changes what lies behind it.
    return m_columns->GetColumn(in_column);
}

void AETable::SetTable(SharedPtr<DSIExtResultSet> in_table, bool in_keepFallback)
{
    if (in_table.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TABLE_UNIT);
    }
    IColumns* selectColumns = in_table->GetSelectColumns();
    if (nullptr == selectColumns)
    {
        // A result set that reports no columns cannot stand for the node's.
        AETHROW_INVALID_AET(AE_TABLE_UNIT);
    }
    const tolva_uint16 count = GetColumnCount();
    // Only the number of columns is compared, not their names or types; matching those is up to
    // the caller.
    if (selectColumns->GetColumnCount() != count)
    {
        SETHROW_INVALID_ARG(AE_TABLE_UNIT);
    }
    // The refusals all stand above this line, so the node is not changed until the new result set
    // has passed them.
    m_table = in_table;
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        // Resetting the holder in place, instead of building a new list, is what keeps column
        // pointers elsewhere in the tree valid.
        static_cast<AEColumnHolder*>(m_columns->GetColumn(i))->Reset(selectColumns->GetColumn(i));
    }
    if (!in_keepFallback)
    {
        m_fallback = AutoPtr<AERelationalExpr>();
        m_fallbackColumns.clear();
    }
}

void AETable::SetFallback(AutoPtr<AERelationalExpr> in_fallback, const std::vector<tolva_uint16>& in_columns)
{
    // A null fallback passes whatever the size of in_columns: that is the way to remove one, and
    // the map is emptied with it below.
    if (!in_fallback.IsNull() && (in_columns.size() != GetColumnCount()))
    {
        SETHROW_INVALID_ARG(AE_TABLE_UNIT);
    }
    m_fallback = in_fallback;
    // Asks the member and not in_fallback, whose subtree has been handed over by the line above.
    m_fallbackColumns = m_fallback.IsNull() ? std::vector<tolva_uint16>() : in_columns;
}

void AETable::TakeFallback(AETable& io_other, const std::vector<tolva_uint16>& in_sources)
{
    // Chains two maps. If io_other maps its columns to {4, 0, 2} and in_sources is {2, 0}, this
    // table's map becomes {2, 4}: its column 0 is io_other's column 2, which is the fallback's
    // column 2, and its column 1 is io_other's column 0, the fallback's column 4.
    std::vector<tolva_uint16> columns;
    for (tolva_uint16 source : in_sources)
    {
        // Also stops a table without a fallback, whose map is empty, as soon as there is one
        // source. Neither table has been changed yet.
        if (source >= io_other.m_fallbackColumns.size())
        {
            return;
        }
        columns.push_back(io_other.m_fallbackColumns[source]);
    }
    // The null test matters for an empty in_sources, where the loop checks nothing.
    if (io_other.m_fallback.IsNull() || (columns.size() != GetColumnCount()))
    {
        return;
    }
    SetFallback(io_other.m_fallback, columns);
    // The subtree now belongs to this table, so io_other's map has to go as well.
    io_other.m_fallbackColumns.clear();
}

AutoPtr<AERelationalExpr> AETable::CopyAsFallback(const AERelationalExpr& in_node)
{
    AutoPtr<AERelationalExpr> copy(in_node.Clone());
    try
    {
        // The copy is validated, not the original, since the question is whether the copy's
        // references stay inside it. Only an ErrorException becomes a null result, with the copy
        // freed on return; other exceptions pass through.
        AECloneValidator().Validate(copy.Get());
    }
    catch (const ErrorException&)
    {
        // A reference out of the subtree (a correlated one) has no copy.
        return AutoPtr<AERelationalExpr>();
    }
    return copy;
}

void AETable::SetUpdatedColumnIndexes(const std::set<tolva_uint16>& in_columns)
{
    // The mark must be set before the indexes; a DELETE target or an unmarked table is refused.
    // Changing the mark afterwards does not clear indexes already stored.
    if (!IsUpdate() && !IsUpsert())
    {
        SETHROW_INVALID_ARG(AE_TABLE_UNIT);
    }
    m_updatedColumnIndexes = in_columns;
}
