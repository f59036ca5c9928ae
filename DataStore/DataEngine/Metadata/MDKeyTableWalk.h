// The walk of the key sources over the catalog: the one database and table a
// catalog call names, or every database and its visible tables. A named
// table is tried in every database walked.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDMetadata;

class MDKeyTableWalk
{
public:
    explicit MDKeyTableWalk(const MDMetadata& in_catalog);

    // A null database walks every database; a null or empty table every
    // table of each. Names are used exactly as given.
    void Restrict(const Support::tolva_wstring& in_database, const Support::tolva_wstring& in_table);
    // To the next table; false once the walk is over.
    bool NextTable();
    // Valid after NextTable answered true.
    const Support::tolva_wstring& GetDatabase() const { return m_databases[m_database]; }
    const Support::tolva_wstring& GetTable() const { return m_tables[m_table]; }
    void Clear();

private:
    // The tables of the database under the cursor; false past the last.
    bool LoadTables();

    const MDMetadata& m_catalog;
    std::vector<Support::tolva_wstring> m_databases;
    std::vector<Support::tolva_wstring> m_tables;
    Support::tolva_wstring m_tableRestriction;
    size_t m_database;
    size_t m_table;
    bool m_started;
};

} // namespace DocODBC
} // namespace Tolva
