// Which filter each argument of a catalog call becomes, by catalog table and argument position.
#include "DSI/Client/DSIMetadataFilterFactory.h"

#include "DSI/Client/FilterCreator.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

void DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
    const std::vector<Variant>& in_filterValues, DSIMetadataTableID in_metadataTableID,
    const tolva_wstring& in_escapeChar, const tolva_wstring& in_identifierQuoteChar, bool in_filterAsIdentifier, bool,
    std::vector<DSIMetadataFilter*>& out_metadataFilters, IConnection* in_parentConnection)
{
    TOLVA_ASSERT(in_parentConnection);
    FilterCreator creator(in_filterValues, in_metadataTableID, in_escapeChar, in_identifierQuoteChar,
                          in_filterAsIdentifier, *in_parentConnection);
    creator.CreateFilters();
    creator.AppendTo(out_metadataFilters);
}

} // namespace DSI
} // namespace Tolva
