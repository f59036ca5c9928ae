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

// Whether a name part as written denotes in_own: exactly when the rule of
// its quoting is case-sensitive, else ignoring case.
bool AEQNamePartMatches(const Support::tolva_wstring& in_written, bool in_isQuoted, const Support::tolva_wstring& in_own,
                        bool in_identifierCaseSensitive, bool in_quotedIdentifierCaseSensitive);

// Whether every part given in in_written (empty parts are not compared)
// denotes the same part of in_own.
bool AEQTableNameMatches(const AEQTableName& in_written, const AEQTableName& in_own, bool in_identifierCaseSensitive,
                         bool in_quotedIdentifierCaseSensitive);

} // namespace VAZAziruz
} // namespace Tolva
