// A table as the SQL engine is shown it, built once and shared: the catalog
// table (with the whole-document column when it applies) and, per visible
// column, the descriptive attributes and a type to copy. Immutable once
// made; every opening of the table makes its own result-set columns of it.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDTableDescription
{
public:
    struct Column
    {
        std::shared_ptr<const DSI::DSIColumnMetadata> m_description;
        std::unique_ptr<const Support::SqlTypeMetadata> m_type;
    };

    MDTableDescription(std::shared_ptr<const MDTableMetadata> in_table, std::vector<Column> in_columns)
        : m_table(std::move(in_table)), m_columns(std::move(in_columns))
    {
    }

    const std::shared_ptr<const MDTableMetadata>& GetTable() const { return m_table; }
    tolva_uint16 GetColumnCount() const { return static_cast<tolva_uint16>(m_columns.size()); }

    // Owned columns, each with a copy of its type and the shared attributes.
    Support::AutoPtr<DSI::DSIResultSetColumns> MakeColumns() const;

private:
    std::shared_ptr<const MDTableMetadata> m_table;
    std::vector<Column> m_columns;
};

} // namespace DocODBC
} // namespace Tolva
