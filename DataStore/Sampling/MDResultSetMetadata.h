// How a table's columns are shown to the SQL engine: the SQL type still
// depends on the connection (wide or narrow text, long types, the
// application's ODBC version), and key columns are never nullable.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DataStore/Sampling/MDTableDescription.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <functional>
#include <memory>
#include <string>

namespace Tolva {
namespace DocODBC {

class MDTableMetadata;
struct MDSettings;

// The source name of the whole-document column.
const char* const MD_JSON_COLUMN_SOURCE = "__avoid_conflict_DocumentAsJson";

class MDResultSetMetadata
{
public:
    // The presented SQL type of a column's dsiiType.
    static tolva_int16 PresentedSqlType(tolva_int16 in_dsiiType, tolva_uint32 in_columnLength,
                                        const MDSettings& in_settings);

    // One owned column per visible column of the table, in column order.
    // Needs the process's SQL type-metadata factory.
    static Support::AutoPtr<DSI::DSIResultSetColumns> Create(const std::string& in_catalogName,
                                                             const MDTableMetadata& in_table,
                                                             const MDSettings& in_settings);
    // The same columns, made once to be shared by every opening of the table.
    static std::shared_ptr<const MDTableDescription> Describe(std::shared_ptr<const MDTableMetadata> in_table,
                                                              const MDSettings& in_settings);

private:
    typedef std::function<void(Support::AutoPtr<Support::SqlTypeMetadata>&, Support::AutoPtr<DSI::DSIColumnMetadata>&)>
        ColumnSink;
    // The type and the attributes of each visible column, in column order.
    static void BuildColumns(const std::string& in_catalogName, const MDTableMetadata& in_table,
                             const MDSettings& in_settings, const ColumnSink& in_sink);
};

} // namespace DocODBC
} // namespace Tolva
