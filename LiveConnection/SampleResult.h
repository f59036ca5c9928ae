// What a sampling gives the editor: the schema map of what was sampled, the
// tables that failed with their messages, and an overall message (empty
// when none). Table errors are keyed by the whole table name, catalog
// included, so equal collection names of two databases keep their own.
#pragma once

#include "LiveConnection/TableInfo.h"
#include "SchemaMap/SMSchemaMap.h"

#include <map>
#include <string>

namespace Tolva {
namespace LiveConnection {

typedef std::map<TableInfo, std::string> TableErrorMap;

class SampleResult
{
public:
    SampleResult() = default;
    explicit SampleResult(const SchemaMap::SMSchemaMap& in_schemaMap);
    SampleResult(const SchemaMap::SMSchemaMap& in_schemaMap, const TableErrorMap& in_errorTables,
                 const std::string& in_errorMessage);

    const SchemaMap::SMSchemaMap& GetSchemaMap() const { return m_schemaMap; }
    const TableErrorMap& GetErrorTables() const { return m_errorTables; }
    const std::string& GetErrorMessage() const { return m_errorMessage; }

    void SetSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap);
    // Replaces the table errors with the given ones.
    void SetErrorTables(const TableErrorMap& in_errorTables);
    void SetErrorMessage(const std::string& in_errorMessage);

private:
    SchemaMap::SMSchemaMap m_schemaMap;
    TableErrorMap m_errorTables;
    std::string m_errorMessage;
};

} // namespace LiveConnection
} // namespace Tolva
