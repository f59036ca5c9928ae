// A whole schema map: its versions, its definition, its catalogs.
#include "SchemaMap/SMSchemaMap.h"

#include "Support/PlatformAbstraction/NumberConverter.h"

#include <algorithm>
#include <utility>

namespace Tolva {
namespace SchemaMap {

SMSchemaMap::SMSchemaMap() : m_schemaMapVersion("3.0.0")
{
}

// The first two parameters are both strings, so exchanging them compiles without complaint.
SMSchemaMap::SMSchemaMap(const std::string& in_dataSourceSchemaMapVersion, const std::string& in_dataSource,
                         const SMDefinition& in_definition, const std::string& in_schemaMapVersion)
    : m_dataSourceSchemaMapVersion(in_dataSourceSchemaMapVersion),
      m_dataSource(in_dataSource),
      m_schemaMapVersion(in_schemaMapVersion),
      m_definition(in_definition)
{
}

// Appends whatever the definition's flags say; the same holds for AddSchema and AddTable.
// SMRoundTrip::WritablePart shows which lists count for which flags.
void SMSchemaMap::AddCatalog(const SMCatalog& in_catalog)
{
    m_catalogs.push_back(in_catalog);
}

void SMSchemaMap::AddCatalog(SMCatalog&& in_catalog)
{
    m_catalogs.push_back(std::move(in_catalog));
}

void SMSchemaMap::AddSchema(const SMSchema& in_schema)
{
    m_schemas.push_back(in_schema);
}

void SMSchemaMap::AddSchema(SMSchema&& in_schema)
{
    m_schemas.push_back(std::move(in_schema));
}

void SMSchemaMap::AddTable(const SMTable& in_table)
{
    m_tables.push_back(in_table);
}

void SMSchemaMap::AddTable(SMTable&& in_table)
{
    m_tables.push_back(std::move(in_table));
}

void SMSchemaMap::AddSourceTypeMapping(int in_sourceType, const std::vector<int>& in_sqlTypes)
{
    // Has to come before the mapping is touched, because operator[] below would create an entry
    // with an empty list.
    if (in_sqlTypes.empty())
    {
        return;
    }
    // Built aside and swapped in, so that a failed allocation leaves the mapping as it was.
    std::vector<std::string> merged;
    const std::string key = Support::NumberConverter::ConvertInt32ToString(in_sourceType);
    const auto found = m_sourceTypeMapping.find(key);
    if (m_sourceTypeMapping.end() != found)
    {
        merged = found->second;
    }
    merged.reserve(merged.size() + in_sqlTypes.size());
    for (const int sqlType : in_sqlTypes)
    {
        std::string code = Support::NumberConverter::ConvertInt32ToString(sqlType);
        // Searches the list as it grows, so repeats within in_sqlTypes are dropped too: {"4"}
        // merged with 4, 12, 12 gives {"4", "12"}. Codes listed earlier keep their places.
        if (merged.end() == std::find(merged.begin(), merged.end(), code))
        {
            merged.push_back(std::move(code));
        }
    }
    // operator[] is the last step that can throw, and if it does the map is unchanged; the swap
    // itself cannot fail. For a new source type it swaps with the empty list just created.
    m_sourceTypeMapping[key].swap(merged);
}

} // namespace SchemaMap
} // namespace Tolva
