// The tables of the connection's catalog for the engine's own catalog sources (SQLTables.
#include "DataStore/DataEngine/Metadata/MDMetadataHelper.h"

#include "DSI/IStatement.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Metadata/MDMetadata.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

const char* const METADATA_HELPER_CLASS = "MDMetadataHelper";

} // namespace

// The list of databases is taken once, here; the tables of each are read only when GetNextTable
// reaches it.
MDMetadataHelper::MDMetadataHelper(DSI::IStatement* in_statement, const MDMetadata& in_catalog)
    : m_statement(in_statement), m_catalog(in_catalog), m_database(0), m_table(0), m_tablesLoaded(false)
{
    MD_LOG_ENTRANCE(m_statement->GetLog(), METADATA_HELPER_CLASS, "MDMetadataHelper");
    m_catalog.GetCatalogs(m_databases);
}

MDMetadataHelper::~MDMetadataHelper()
{
}

bool MDMetadataHelper::GetNextProcedure(VAZAziruz::_Identifier&)
{
    MD_LOG_ENTRANCE(m_statement->GetLog(), METADATA_HELPER_CLASS, "GetNextProcedure");
    return false;
}

// m_database must be within m_databases; GetNextTable checks this before both of its calls.
void MDMetadataHelper::LoadTables()
{
    m_catalog.GetTables(m_databases[m_database], m_tables);
    m_table = 0;
    m_tablesLoaded = true;
}

bool MDMetadataHelper::GetNextTable(VAZAziruz::_Identifier& out_identifier)
{
    MD_LOG_ENTRANCE(m_statement->GetLog(), METADATA_HELPER_CLASS, "GetNextTable");
    // Once the last database is passed, every further call ends here.
    if (m_database >= m_databases.size())
    {
        return false;
    }
    if (!m_tablesLoaded)
    {
        LoadTables();
    }
    // A loop is needed because several databases in a row may have no tables: with 0, 0 and 2
    // tables it runs twice and stops at the third.
    while (m_table >= m_tables.size())
    {
        m_tablesLoaded = false;
        ++m_database;
        if (m_database >= m_databases.size())
        {
            return false;
        }
        LoadTables();
    }
    out_identifier.m_catalog = m_databases[m_database];
    out_identifier.m_schema = tolva_wstring::Empty();
    out_identifier.m_name = m_tables[m_table];
    // The cursor moves on only after the name was copied out, so it points at the next table to
    // hand out.
    ++m_table;
    return true;
}

} // namespace DocODBC
} // namespace Tolva
