// SQLForeignKeys from the connection's catalog: every virtual table of an
// array links its foreign-key columns to the columns of the same key type
// and source in its nearest visible ancestor. A collection's table never
// refers to another.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDKeyTableWalk.h"
#include "DataStore/Metadata/MDColumnMetadata.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDMetadata;

class MDForeignKeysMetadataSource : public DSI::DSIMetadataSource
{
public:
    // With in_filterAsIdentifier every table of every database is walked and
    // the caller's filters choose the rows.
    MDForeignKeysMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, bool in_filterAsIdentifier,
                                const MDMetadata& in_catalog);
    ~MDForeignKeysMetadataSource() override;

    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

    // Loads the virtual table's columns and its nearest visible ancestor's;
    // false when the table is not virtual, has no such ancestor or the
    // ancestor is not the parent table asked for.
    bool FindParentTable(const Support::tolva_wstring& in_database, const Support::tolva_wstring& in_table);

private:
    const MDMetadata& m_catalog;
    MDKeyTableWalk m_walk;
    std::vector<MDColumnMetadata> m_parentColumns;
    std::vector<MDColumnMetadata> m_childColumns;
    // Null when no primary-key table was asked for.
    Support::tolva_wstring m_parentRestriction;
    // Whose columns m_parentColumns hold; null before the first.
    Support::tolva_wstring m_parentDatabase;
    Support::tolva_wstring m_parentName;
    // The next child column to look at; the current row's is the one before it.
    size_t m_nextChild;
    size_t m_matchedParent;
    tolva_uint16 m_keySequence;
    bool m_tablePrepared;
};

} // namespace DocODBC
} // namespace Tolva
