// The base of the SQLTables sources that list names found on the helper's
// tables (catalogs, schemas, their pairs): one walk over the tables, no
// filters taken, nothing to close.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtTableListingMetadataSource : public DSI::DSIMetadataSource
{
public:
    void CloseCursor() override {}

protected:
    // A null helper throws SEInvalidArgumentException.
    DSIExtTableListingMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                     Support::AutoPtr<DSIExtMetadataHelper> in_helper);

    // The helper's next table into the current one; false at the end.
    bool NextTable() { return m_metadataHelper->GetNextTable(m_identifier); }
    const _Identifier& GetTable() const { return m_identifier; }

private:
    Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
    _Identifier m_identifier;
};

} // namespace VAZAziruz
} // namespace Tolva
