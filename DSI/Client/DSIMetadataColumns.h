// The columns of a catalog result: the standard columns, then the data
// store's extra ones. Owns neither list nor any column.
#pragma once

#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/IColumns.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIMetadataColumns : public IColumns
{
public:
    DSIMetadataColumns(std::vector<DSIOutputMetadataColumn*>& in_outputColumnMetadata,
                       std::vector<DSICustomMetadataColumn*>& in_customColumnMetadata);

    // Past both lists: "InvalidColumnNum".
    IColumn* GetColumn(tolva_uint16 in_column) const override;
    tolva_uint16 GetColumnCount() const override;
    void LogColumns(ILogger* in_log) override;

private:
    std::vector<DSIOutputMetadataColumn*>& m_outputColumnMetadata;
    std::vector<DSICustomMetadataColumn*>& m_customColumnMetadata;
};

} // namespace DSI
} // namespace Tolva
