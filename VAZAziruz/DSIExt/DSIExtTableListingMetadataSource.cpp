// The base of the SQLTables sources that list names found on the helper's tables (catalogs, schemas.
#include "VAZAziruz/DSIExt/DSIExtTableListingMetadataSource.h"

#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

DSIExtTableListingMetadataSource::DSIExtTableListingMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                                   AutoPtr<DSIExtMetadataHelper> in_helper)
    : DSIMetadataSource(in_restrictions), m_metadataHelper(DSIExtMetadataOutput::CheckHelper(in_helper))
{
}
