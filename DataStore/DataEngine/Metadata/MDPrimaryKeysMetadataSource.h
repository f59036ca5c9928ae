// SQLPrimaryKeys from the connection's catalog: for each table walked, its
// key columns in column order ("_id" for a collection's table, the parent's
// id and the array indexes for a virtual table), numbered from 1.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDKeyTableWalk.h"
#include "DataStore/Metadata/MDColumnMetadata.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDMetadata;

class MDPrimaryKeysMetadataSource : public DSI::DSIMetadataSource
{
public:
    // With in_filterAsIdentifier every table of every database is walked and
    // the caller's filters choose the rows.
    MDPrimaryKeysMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, bool in_filterAsIdentifier,
                                const MDMetadata& in_catalog);
    ~MDPrimaryKeysMetadataSource() override;

    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    const MDMetadata& m_catalog;
    MDKeyTableWalk m_walk;
    std::vector<MDColumnMetadata> m_columns;
    // The next column to look at; the current row's is the one before it.
    size_t m_nextColumn;
    tolva_uint16 m_keySequence;
};

} // namespace DocODBC
} // namespace Tolva
