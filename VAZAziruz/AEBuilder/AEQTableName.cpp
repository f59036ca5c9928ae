// A qualified table name as written.
#include "VAZAziruz/AEBuilder/AEQTableName.h"

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

// Compares a name as written in a statement with a relation's own name, the quoting of the written
// part choosing which of the two case rules applies. AEQTableNameMatches puts the given parts
// through AEQNamePartMatches in the order table, schema, catalog and stops at the first mismatch.
bool AEQNamePartMatches(const tolva_wstring& in_written, bool in_isQuoted, const tolva_wstring& in_own,
                        bool in_identifierCaseSensitive, bool in_quotedIdentifierCaseSensitive)
{
    return in_written.IsEqual(in_own, in_isQuoted ? in_quotedIdentifierCaseSensitive : in_identifierCaseSensitive);
}

bool AEQTableNameMatches(const AEQTableName& in_written, const AEQTableName& in_own, bool in_identifierCaseSensitive,
                         bool in_quotedIdentifierCaseSensitive)
{
    const struct
    {
        const tolva_wstring& m_written;
        bool m_isQuoted;
        const tolva_wstring& m_own;
    } parts[] = {
        {in_written.m_table, in_written.m_isTableQuoted, in_own.m_table},
        {in_written.m_schema, in_written.m_isSchemaQuoted, in_own.m_schema},
        {in_written.m_catalog, in_written.m_isCatalogQuoted, in_own.m_catalog},
    };
    for (const auto& part : parts)
    {
        // An absent part accepts whatever in_own holds: T alone matches S.T, but S.T does not
        // match an own name without a schema. A name with all three parts empty matches any
        // relation.
        if (!part.m_written.IsEmpty() && !AEQNamePartMatches(part.m_written, part.m_isQuoted, part.m_own,
                                                              in_identifierCaseSensitive,
                                                              in_quotedIdentifierCaseSensitive))
        {
            return false;
        }
    }
    return true;
}

} // namespace VAZAziruz
} // namespace Tolva
