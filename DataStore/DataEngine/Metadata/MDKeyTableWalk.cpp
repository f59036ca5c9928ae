// The walk of the key sources over the catalog: the one database and table a catalog call names.
#include "DataStore/DataEngine/Metadata/MDKeyTableWalk.h"

#include "DataStore/Metadata/MDMetadata.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

MDKeyTableWalk::MDKeyTableWalk(const MDMetadata& in_catalog)
    : m_catalog(in_catalog), m_database(0), m_table(0), m_started(false)
{
    m_catalog.GetCatalogs(m_databases);
}

void MDKeyTableWalk::Restrict(const tolva_wstring& in_database, const tolva_wstring& in_table)
{
    if (!in_database.IsNull())
    {
        m_databases.assign(1, in_database);
    }
    m_tableRestriction = in_table.IsEmpty() ? tolva_wstring() : in_table;
}

bool MDKeyTableWalk::LoadTables()
{
    if (m_database >= m_databases.size())
    {
        m_database = m_databases.size();
        m_tables.clear();
        return false;
    }
    if (m_tableRestriction.IsNull())
    {
        m_catalog.GetTables(m_databases[m_database], m_tables);
    }
    else
    {
        m_tables.assign(1, m_tableRestriction);
    }
    m_table = 0;
    return true;
}

bool MDKeyTableWalk::NextTable()
{
    if (m_started)
    {
        ++m_table;
    }
    else
    {
        m_started = true;
        m_database = 0;
        if (!LoadTables())
        {
            return false;
        }
    }
    // Databases without tables are passed over.
    while (m_table >= m_tables.size())
    {
        ++m_database;
        if (!LoadTables())
        {
            return false;
        }
    }
    return true;
}

void MDKeyTableWalk::Clear()
{
    m_databases.clear();
    m_tables.clear();
    m_tableRestriction = tolva_wstring();
    m_database = 0;
    m_table = 0;
    // Nothing is left to walk.
    m_started = true;
}

} // namespace DocODBC
} // namespace Tolva
