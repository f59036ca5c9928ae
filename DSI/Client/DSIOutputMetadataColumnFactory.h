// Builds the ordered output columns of a catalog call, named for the
// application's ODBC version, OLE DB or JDBC.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/DSIDataEngine.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIMetadataSource;
class IStatement;

class DSIOutputMetadataColumnFactory
{
public:
    DSIOutputMetadataColumnFactory() {}

    // Appends the table's columns, which the caller owns, also those made
    // before a failure. An unknown table throws "InvalidMetadataTableID".
    // The source (may be null) can replace a column's metadata.
    static void PopulateDSIOutputMetadataColumnList(
        IStatement* in_statement, DSIMetadataTableID in_metadataTableID, bool in_isOledb, bool in_isOdbc3,
        std::vector<DSIOutputMetadataColumn*>& out_metadataColumns,
        const DSIDataEngine::CatalogFunctionHelper& in_catalogFunctionHelper,
        const DSIMetadataSource* in_metadataSource);
    // With a catalog helper on the statement's connection.
    static void PopulateDSIOutputMetadataColumnList(IStatement* in_statement, DSIMetadataTableID in_metadataTableID,
                                                    bool in_isOledb, bool in_isOdbc3,
                                                    std::vector<DSIOutputMetadataColumn*>& out_metadataColumns,
                                                    const DSIMetadataSource* in_metadataSource);

    // The 0-based position of the tag in the table's ODBC list; 65535 when
    // it is not there.
    static tolva_uint16 MapColumnTagToResultIndex(DSIMetadataTableID in_metadataTableID,
                                                  DSIOutputMetadataColumnTag in_tag);
};

} // namespace DSI
} // namespace Tolva
