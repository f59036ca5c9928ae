/*
 * Holds the outcome of a sampling by plain member assignment. The three parts are independent:
 * setting one neither updates nor checks the others, so whoever records table errors must also set
 * the overall message.
 */
#include "LiveConnection/SampleResult.h"

namespace Tolva {
namespace LiveConnection {

SampleResult::SampleResult(const SchemaMap::SMSchemaMap& in_schemaMap) : m_schemaMap(in_schemaMap)
{
}

SampleResult::SampleResult(const SchemaMap::SMSchemaMap& in_schemaMap, const TableErrorMap& in_errorTables,
                           const std::string& in_errorMessage)
    : m_schemaMap(in_schemaMap), m_errorTables(in_errorTables), m_errorMessage(in_errorMessage)
{
}

void SampleResult::SetSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap)
{
    m_schemaMap = in_schemaMap;
}

void SampleResult::SetErrorTables(const TableErrorMap& in_errorTables)
{
    m_errorTables = in_errorTables;
}

void SampleResult::SetErrorMessage(const std::string& in_errorMessage)
{
    m_errorMessage = in_errorMessage;
}

} // namespace LiveConnection
} // namespace Tolva
