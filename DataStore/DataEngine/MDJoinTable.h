// The result of a join passed down between a table and one of its own
// virtual tables: a collection result set over the join's metadata that
// tells the engine which of its columns stand for which operand's.
#pragma once

#include "DataStore/DataEngine/MDTable.h"

namespace Tolva {
namespace DocODBC {

class MDJoinTable : public MDTable
{
public:
    // The operands are borrowed; the join pass-down keeps them alive.
    MDJoinTable(const MDSettings& in_settings, MDClient& in_client,
                Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, const MDTableMetadata& in_joinMetadata,
                VAZAziruz::DSIExtResultSet* in_left, VAZAziruz::DSIExtResultSet* in_right,
                Support::ILogger* in_logger, Support::IWarningListener* in_listener);

    // A filter is never passed onto a join result.
    bool StartFilterPassdown(tolva_uint64 in_pass) override;
    // The left operand's columns come first, then the right operand's.
    tolva_uint16 ResolveColumn(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table,
                               tolva_uint16 in_column) override;

private:
    VAZAziruz::DSIExtResultSet* m_left;
    VAZAziruz::DSIExtResultSet* m_right;
    tolva_uint16 m_leftColumnCount;
};

} // namespace DocODBC
} // namespace Tolva
