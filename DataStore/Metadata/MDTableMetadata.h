// One table of the data store's catalog: a collection's table or a virtual
// table of one of its arrays, with its columns.
#pragma once

#include "DataStore/Metadata/MDColumnMetadata.h"
#include "SchemaMap/SMTable.h"
#include "Support/ILogger.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDTableMetadata
{
public:
    MDTableMetadata() = default;

    // The most columns an ODBC result can number: SQLNumResultCols and the
    // descriptors count them in a SQLSMALLINT.
    static constexpr tolva_uint32 MAX_RESULT_COLUMNS = 32767;

    // The positions of the columns that are not Hidden, in column order.
    void MapColumns(std::vector<tolva_uint32>& out_positions) const;

    // Keeps the columns up to the last one a result of the table can still
    // number and drops the rest, with a warning naming the table. Hidden
    // columns take no number; with in_withJsonColumn a collection's table
    // keeps one number for its whole-document column.
    void LimitColumns(bool in_withJsonColumn, Support::ILogger* in_log);

    bool IsVirtual() const { return VirtualTableType::VT_VIRTUAL_ARRAY == m_virtualTableType; }

    static void CreateAttributes(SchemaMap::SMDefinition& io_definition);
    // The virtual-table type follows the parent: virtual exactly when there is one.
    void LoadAttributes(const SchemaMap::SMTable& in_element);
    // The catalog name and the virtual-table type are not written.
    void WriteAttributes(SchemaMap::SMTable& io_element) const;

    std::vector<MDColumnMetadata> m_columns;
    std::string m_catalogName;
    std::string m_dsiiName;
    // The dsiiName of the parent table; empty for a collection's table.
    std::string m_parent;
    // The collection.
    std::string m_sourceName;
    // The array path of a virtual table.
    std::string m_sourceField;
    tolva_uint32 m_virtualTableType = VirtualTableType::VT_REAL;
    bool m_hidden = false;
    bool m_readOnly = false;
    bool m_isBasaltTable = false;
};

} // namespace DocODBC
} // namespace Tolva
