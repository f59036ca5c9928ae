// How a table's columns are shown to the SQL engine: the SQL type still
// depends on the connection (wide or narrow text, long types, the
// application's ODBC version), and key columns are never nullable.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoPtr.h"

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
};

} // namespace DocODBC
} // namespace Tolva
