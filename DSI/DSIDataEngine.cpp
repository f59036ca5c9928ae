// The default base of a statement's data engine.
#include "DSI/DSIDataEngine.h"

#include "DSI/Client/DSIEnvironmentValue.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "DSI/IStatement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// Settles which API and ODBC version a statement's engine works for and translates type codes to
// match. The constructor reads both from the environment, reached through the statement's parent
// connection, and keeps them for later calls. The type mapping then relies on the kept version,
// while the driver's filtering property is read anew on every call.
IEnvironment& EngineEnvironment(IStatement& in_statement)
{
    return *in_statement.GetParentConnection()->GetParentEnvironment();
}

// The data-access API is stored only when an API says which it is.
tolva_int32 ReadDataAccessAPI(IStatement& in_statement)
{
    // The fallback 0 differs from OLEDB_DATA_ACCESS_API, so an environment without the value
    // counts as not OLE DB.
    return DSIEnvironmentValue::GetInt32(EngineEnvironment(in_statement), DSI_ENV_DATA_ACCESS_API, 0);
}

} // namespace

// The statement is dereferenced in the initializer list, so it must not be null and must already
// have its connection and environment.
DSIDataEngine::DSIDataEngine(IStatement* in_statement)
    : m_statement(in_statement), m_isDirectExecute(false), m_dataAccessAPI(ReadDataAccessAPI(*in_statement)),
      m_isODBC3(true)
{
    DetermineODBCVer();
}

DSIDataEngine::~DSIDataEngine()
{
}

void DSIDataEngine::SetDirectExecute()
{
    m_isDirectExecute = true;
}

bool DSIDataEngine::IsODBCVersion3()
{
    return m_isODBC3;
}

ILogger* DSIDataEngine::GetLog()
{
    return m_statement->GetLog();
}

bool DSIDataEngine::IsOLEDB() const
{
    return OLEDB_DATA_ACCESS_API == m_dataAccessAPI;
}

bool DSIDataEngine::ShouldPerformFiltering()
{
    IDriver* driver = EngineEnvironment(*m_statement).GetParentDriver();
    return 1 == driver->GetProperty(DSI_FILTER_METADATA_SOURCE)->GetUInt32Value();
}

std::vector<Variant> DSIDataEngine::MapTypeValuesIfNecessary(const std::vector<Variant>& in_filterValues,
                                                             tolva_int32 in_dataAccessAPI)
{
    if (OLEDB_DATA_ACCESS_API == in_dataAccessAPI)
    {
        // One SMALLINT 0 replaces the whole list, however many filters came in, even none.
        return std::vector<Variant>(1, Variant(static_cast<tolva_int16>(0)));
    }
    std::vector<Variant> mapped;
    mapped.reserve(in_filterValues.size());
    for (std::vector<Variant>::const_iterator itr = in_filterValues.begin(); itr != in_filterValues.end(); ++itr)
    {
        // Each filter must hold an int16, because the next step reads it as one.
        TOLVA_ASSERT(Variant::TYPE_INT16 == (*itr).GetValueType());
        mapped.emplace_back(ProcessFilterValue(itr->GetInt16Value()));
    }
    return mapped;
}

tolva_int16 DSIDataEngine::ProcessFilterValue(tolva_int16 in_typeCode)
{
    // SQL_DATE, SQL_TIME, SQL_TIMESTAMP against SQL_TYPE_DATE, _TIME, _TIMESTAMP.
    const bool odbc3 = IsODBCVersion3();
    // SQL_DATE 9 becomes 91 and SQL_TIMESTAMP 11 becomes 93; codes already in the newer form fall
    // through unchanged.
    if (odbc3 && (9 <= in_typeCode) && (in_typeCode <= 11))
    {
        return static_cast<tolva_int16>(in_typeCode + 82);
    }
    // The reverse for an ODBC 2 application: 91 becomes 9 and 93 becomes 11.
    if (!odbc3 && (91 <= in_typeCode) && (in_typeCode <= 93))
    {
        return static_cast<tolva_int16>(in_typeCode - 82);
    }
    return in_typeCode;
}

void DSIDataEngine::DetermineODBCVer()
{
    // Any value but 2 counts as version 3.
    m_isODBC3 = 2 != EngineEnvironment(*m_statement).GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value();
}

} // namespace DSI
} // namespace Tolva
