// SQLPrimaryKeys: one row per column of the named table's primary-key
// index, in key order; no rows for an unknown table or one without a key.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtResultSet;
class DSIExtSqlDataEngine;
class IIndexMetadata;

class DSIExtPrimaryKeysMetadataSource : public DSI::DSIMetadataSource
{
public:
    // Opens the table; a null engine throws SEInvalidArgumentException, a
    // failing open fails the construction.
    DSIExtPrimaryKeysMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                    DSIExtSqlDataEngine* in_dataEngine);
    ~DSIExtPrimaryKeysMetadataSource() override;

    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    Support::SharedPtr<DSIExtResultSet> m_table;
    Support::tolva_wstring m_columnName;
    tolva_int32 m_currentSegment;
    const IIndexMetadata* m_primaryKey;
};

} // namespace VAZAziruz
} // namespace Tolva
