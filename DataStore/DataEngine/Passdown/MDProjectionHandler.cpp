// The data store's handler of a select list over one of its result sets.
#include "DataStore/DataEngine/Passdown/MDProjectionHandler.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/IColumn.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDAggregationResult.h"
#include "DataStore/DataEngine/MDTable.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

namespace Tolva {
namespace DocODBC {

namespace {

const char* const PROJECTION_HANDLER_CLASS = "MDProjectionHandler";

} // namespace

// m_table is a plain pointer into the object that m_tableRef keeps alive, so both must stay
// together. The initialisers rely on the order in which the members are declared: m_table is set
// before the two flags that read it. A result set of another class leaves m_table null and the
// handler spoiled from the start, which is why the methods below test m_spoiled before they touch
// m_table.
MDProjectionHandler::MDProjectionHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table,
                                         Support::ILogger* in_logger)
    : m_tableRef(in_table),
      m_table(dynamic_cast<MDBaseTable*>(in_table.Get())),
      m_columns(new DSI::DSIResultSetColumns(true)),
      m_logger(in_logger),
      m_isAggregationResult((nullptr != m_table) && m_table->IsAggregationResult()),
      m_spoiled(nullptr == m_table)
{
    MD_LOG_ENTRANCE(m_logger, PROJECTION_HANDLER_CLASS, "MDProjectionHandler");
    // An aggregation result is projected by column index alone and needs no collection metadata.
    // For a collection table a failed metadata read spoils the whole projection.
    if (!m_spoiled && !m_isAggregationResult)
    {
        m_spoiled = !m_table->GetTableMetadata(m_tableMetadata);
        m_tableMetadata.MapColumns(m_columnMap);
    }
}

MDProjectionHandler::~MDProjectionHandler()
{
    MD_LOG_ENTRANCE(m_logger, PROJECTION_HANDLER_CLASS, "~MDProjectionHandler");
}

// Takes one column per call and builds several lists in parallel. m_spoiled is never reset: after
// one refused column the later calls return at once and TakeResult gives null, so a partial
// projection cannot come out.
void MDProjectionHandler::PassdownColumn(VAZAziruz::AEColumn* in_node, const Support::tolva_wstring* in_alias)
{
    MD_LOG_ENTRANCE(m_logger, PROJECTION_HANDLER_CLASS, "PassdownColumn");
    VAZAziruz::DSIExtColumnRef ref;
    // The frame counts every column it offers as one of the result's, also
    // a column of a derived table: this table has no position for it, so
    // the whole projection stays with the engine.
    if (m_spoiled || (nullptr == in_node) || !VAZAziruz::GetTableColRef(in_node, ref) ||
        (ref.m_table.Get() != m_tableRef.Get()) || (ref.m_colIndex >= m_table->GetColumnCount()) ||
        (nullptr == in_node->GetMetadata()))
    {
        m_spoiled = true;
        return;
    }
    const tolva_uint16 column = ref.m_colIndex;
    if (m_isAggregationResult)
    {
        // Stored indexes refer to the unprojected columns. If this result is already a projection
        // whose column 0 maps to original column 3, then 3 is stored, and projections do not
        // stack.
        m_projectedIndexes.push_back(m_table->HasProjectionMap() ? m_table->GetOriginalColIndex(column) : column);
    }
    else
    {
        if (column >= m_columnMap.size())
        {
            m_spoiled = true;
            return;
        }
        // m_columnMap turns the table's column position into an index of the metadata's column
        // list; the two numberings need not agree.
        m_projectedColumns.push_back(m_tableMetadata.m_columns[m_columnMap[column]]);
    }
    m_origins.push_back(m_table->GetColumnOrigin(column));
    DSI::IColumn* source = m_table->GetSelectColumns()->GetColumn(column);
    // The type comes from the select-list node, while name, label and the rest come from the
    // table's own column. Both are clones, so the alias below does not rename the source.
    Support::AutoPtr<Support::SqlTypeMetadata> type(in_node->GetMetadata()->Clone());
    Support::AutoPtr<DSI::DSIColumnMetadata> metadata(source->GetColumnMetadata().Clone());
    if (nullptr != in_alias)
    {
        metadata->m_name = *in_alias;
        metadata->m_label = *in_alias;
        metadata->m_unnamed = false;
        if (!m_isAggregationResult)
        {
            // back() is the entry pushed for this same column above. The table metadata has to
            // carry the alias as well, or it would disagree with the result column's name.
            m_projectedColumns.back().m_dsiiName = in_alias->GetAsUTF8();
        }
    }
    m_columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(std::move(type), std::move(metadata))));
}

Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDProjectionHandler::TakeResult()
{
    MD_LOG_ENTRANCE(m_logger, PROJECTION_HANDLER_CLASS, "TakeResult");
    if (m_spoiled || m_columns.IsNull() || (0 == m_columns->GetColumnCount()))
    {
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    if (m_isAggregationResult)
    {
        MDAggregationResult* aggregation = dynamic_cast<MDAggregationResult*>(m_table);
        if (nullptr == aggregation)
        {
            return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
        }
        Support::SharedPtr<MDAggregationResult> result =
            aggregation->CreateProjectionPassdownResult(m_columns, m_projectedIndexes);
        result->SetColumnOrigins(m_origins);
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>(result.Get());
    }
    MDTable* source = dynamic_cast<MDTable*>(m_table);
    if (nullptr == source)
    {
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    // The copy keeps everything about the collection except the column list, which is replaced by
    // the projected columns in the order they were offered.
    MDTableMetadata metadata(m_tableMetadata);
    metadata.m_columns = m_projectedColumns;
    Support::SharedPtr<MDTable> table(new MDTable(m_table->GetSettings(), m_table->GetClient(),
                                                  Support::tolva_wstring::CreateFromUTF8(metadata.m_dsiiName),
                                                  m_columns, metadata, m_logger, m_table->GetWarningListener()));
    // The new table starts from settings and metadata only, so the filter of the source has to be
    // carried over or the projection would return rows already excluded.
    table->CopyFilterFrom(*source);
    table->SetColumnOrigins(m_origins);
    // The engine may read only some of the columns later; the narrower
    // table is what the select list asked of the server.
    table->SetProjected(true);
    return Support::SharedPtr<VAZAziruz::DSIExtResultSet>(table.Get());
}

} // namespace DocODBC
} // namespace Tolva
