// The data store's handler of a select list over one of its result sets:
// the plain columns offered become a narrower result set, a collection
// table that asks the server for those fields only, or an aggregation
// result that reads the same pipeline through a column map.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "DataStore/DataEngine/MDColumnOrigins.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractProjectionHandler.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDBaseTable;

class MDProjectionHandler : public VAZAziruz::DSIExtAbstractProjectionHandler
{
public:
    // in_table must be one of the data store's result sets.
    MDProjectionHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table, Support::ILogger* in_logger);
    ~MDProjectionHandler() override;

    // Null when no column was taken, or when a column of something other
    // than the table was offered (its position would not line up).
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> TakeResult() override;
    void PassdownColumn(VAZAziruz::AEColumn* in_node, const Support::tolva_wstring* in_alias) override;

private:
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_tableRef;
    MDBaseTable* m_table;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    Support::ILogger* m_logger;
    MDTableMetadata m_tableMetadata;
    std::vector<tolva_uint16> m_projectedIndexes;
    std::vector<MDColumnMetadata> m_projectedColumns;
    // The origins of the projected columns, for the result's warnings.
    std::vector<MDColumnOrigins::Origin> m_origins;
    std::vector<tolva_uint32> m_columnMap;
    bool m_isAggregationResult;
    // A column the result cannot carry was offered.
    bool m_spoiled;
};

} // namespace DocODBC
} // namespace Tolva
