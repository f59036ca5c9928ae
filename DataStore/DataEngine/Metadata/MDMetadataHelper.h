// The tables of the connection's catalog for the engine's own catalog
// sources (SQLTables, SQLColumns): every database in catalog order, each
// with its visible tables and an empty schema. The data store lists no
// procedures.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IStatement;
} // namespace DSI

namespace DocODBC {

class MDMetadata;

class MDMetadataHelper : public VAZAziruz::DSIExtMetadataHelper
{
public:
    // Both are borrowed; the statement gives the log.
    MDMetadataHelper(DSI::IStatement* in_statement, const MDMetadata& in_catalog);
    ~MDMetadataHelper() override;

    // Always false: the collection copy is called by name, never listed.
    bool GetNextProcedure(VAZAziruz::_Identifier& out_identifier) override;
    bool GetNextTable(VAZAziruz::_Identifier& out_identifier) override;

private:
    void LoadTables();

    DSI::IStatement* m_statement;
    const MDMetadata& m_catalog;
    std::vector<Support::tolva_wstring> m_databases;
    size_t m_database;
    std::vector<Support::tolva_wstring> m_tables;
    size_t m_table;
    bool m_tablesLoaded;
};

} // namespace DocODBC
} // namespace Tolva
