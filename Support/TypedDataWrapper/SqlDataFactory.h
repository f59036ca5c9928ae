// Picks the value holder for a SQL type from its metadata.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace Support {

class SqlTypeMetadata;
class tolva_wstring;

class SqlDataFactory
{
public:
    virtual ~SqlDataFactory() {}

    // The caller owns the holder; the metadata is borrowed by it.
    SqlData* CreateNewSqlData(SqlTypeMetadata* in_metadata);
    AutoPtr<SqlData> CreateNewSqlData(SqlTypeMetadata& in_metadata);

protected:
    // Holders of a data store's own types; null declines.
    virtual SqlData* CreateNewCustomSqlData(SqlTypeMetadata* in_metadata) { return nullptr; }
};

// Stores a wide string into a character SqlData with an owned buffer, in
// the metadata's encoding; a null string makes the value NULL.
void ConvertWStringToSqlData(const tolva_wstring& in_string, SqlData& io_data);

} // namespace Support
} // namespace Tolva
