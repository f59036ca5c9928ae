// A qualified table name as written: catalog, schema and table (or
// correlation name), each with whether it was quoted, which picks the rule
// that compares it (quoted identifiers or plain ones). Empty parts are absent.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

struct AEQTableName
{
    Support::tolva_wstring m_catalog;
    bool m_isCatalogQuoted = false;
    Support::tolva_wstring m_schema;
    bool m_isSchemaQuoted = false;
    Support::tolva_wstring m_table;
    bool m_isTableQuoted = false;
};

} // namespace VAZAziruz
} // namespace Tolva
