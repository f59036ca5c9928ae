// The working object of one PopulateDSIMetadataFilterList call: a cursor
// over the arguments and the filters made so far.
#pragma once

#include "DSI/Client/DSIMetadataFilter.h"
#include "Support/AutoVector.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IConnection;
class IMetadataFilterFactory;

class FilterCreator
{
public:
    FilterCreator(const std::vector<Variant>& in_filterValues, DSIMetadataTableID in_tableID,
                  const tolva_wstring& in_escapeChar, const tolva_wstring& in_identifierQuoteChar,
                  bool in_filterAsIdentifier, IConnection& in_connection);

    // Makes the table's filters.
    void CreateFilters();
    // Hands the filters over, appended in order.
    void AppendTo(std::vector<DSIMetadataFilter*>& out_metadataFilters);

private:
    // A non-null empty argument passes only NULL or empty rows; otherwise an
    // identifier, a pattern or an ordinary filter.
    void CatalogOrSchema(DSIOutputMetadataColumnTag in_tag, bool in_usePattern);
    void Pattern(DSIOutputMetadataColumnTag in_tag);
    void IdentifierOrOrdinary(DSIOutputMetadataColumnTag in_tag);
    void ValueList(DSIOutputMetadataColumnTag in_tag);
    void SmallInt(DSIOutputMetadataColumnTag in_tag);
    void TypeInfo();
    void IntegerSetOfTheRest(DSIOutputMetadataColumnTag in_tag);
    // Consumes an argument; "CatFnTooFewFilters" when none is left.
    const Variant& Next();
    // Requires one more argument without consuming it.
    const Variant& Peek() const;
    // ODBC applications of version 3 search catalogs by pattern.
    bool CatalogsArePatterns() const;
    void Add(AutoPtr<DSIMetadataFilter> in_filter);

    const DSIMetadataTableID m_tableID;
    const tolva_wstring m_escapeChar;
    const tolva_wstring m_identifierQuoteChar;
    IConnection& m_connection;
    const tolva_int32 m_apiType;
    const tolva_int32 m_apiVersion;
    const IMetadataFilterFactory& m_filterFactory;
    const bool m_filterAsIdentifier;
    std::vector<Variant>::const_iterator m_nextFilterValue;
    const std::vector<Variant>::const_iterator m_filterValuesEnd;
    AutoVector<DSIMetadataFilter> m_metadataFilters;
};

} // namespace DSI
} // namespace Tolva
