// Which filter each argument of a catalog call becomes, by catalog table and
// argument position; the filters come from the connection's factory.
#pragma once

#include "DSI/DSITypes.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIMetadataFilter;
class IConnection;

class DSIMetadataFilterFactory
{
public:
    // Appends the call's filters, which the caller owns, only when all of
    // them could be made. Too few arguments throw "CatFnTooFewFilters", a
    // table above 21 "InvalidMetadataTableID". The ODBC 3 flag is not used.
    static void PopulateDSIMetadataFilterList(const std::vector<Variant>& in_filterValues,
                                              DSIMetadataTableID in_metadataTableID,
                                              const tolva_wstring& in_escapeChar,
                                              const tolva_wstring& in_identifierQuoteChar, bool in_filterAsIdentifier,
                                              bool in_isODBC3, std::vector<DSIMetadataFilter*>& out_metadataFilters,
                                              IConnection* in_parentConnection);
};

} // namespace DSI
} // namespace Tolva
