// The filters of the DSI layer, made on one connection. The table is not
// looked at.
#pragma once

#include "DSI/IMetadataFilterFactory.h"

namespace Tolva {
namespace DSI {

// Implements the filter factory interface with one concrete filter class for each kind of catalog
// argument. A caller picks the Create method that fits how the argument is to be read, and names
// by tag the output column the filter is for. The factory keeps nothing between calls except the
// connection, which it hands to every filter by reference. The methods are const and leave the
// factory unchanged.
class DSIDefaultMetadataFilterFactory : public IMetadataFilterFactory
{
public:
    // The connection must be given and outlive the factory.
    explicit DSIDefaultMetadataFilterFactory(IConnection* in_connection);

    // Returns a reference because the constructor asserts that the pointer is not null.
    IConnection& GetConnection() const { return *m_connection; }

    // The four text methods share one parameter list so that they fit the interface; each uses
    // only the special characters its kind needs. Here neither is used.
    AutoPtr<DSIMetadataFilter> CreateOrdinaryFilter(const tolva_wstring& in_filterValue,
                                                    const tolva_wstring& in_escapeChar,
                                                    const tolva_wstring& in_identifierQuoteChar,
                                                    DSIMetadataTableID in_metadataTableID,
                                                    DSIOutputMetadataColumnTag in_tag, bool in_isWide) const override;
    // Uses in_escapeChar and ignores in_identifierQuoteChar.
    AutoPtr<DSIMetadataFilter> CreatePatternValueFilter(const tolva_wstring& in_filterValue,
                                                        const tolva_wstring& in_escapeChar,
                                                        const tolva_wstring& in_identifierQuoteChar,
                                                        DSIMetadataTableID in_metadataTableID,
                                                        DSIOutputMetadataColumnTag in_tag,
                                                        bool in_isWide) const override;
    // Uses in_identifierQuoteChar and ignores in_escapeChar.
    AutoPtr<DSIMetadataFilter> CreateIdentifierFilter(const tolva_wstring& in_filterValue,
                                                      const tolva_wstring& in_escapeChar,
                                                      const tolva_wstring& in_identifierQuoteChar,
                                                      DSIMetadataTableID in_metadataTableID,
                                                      DSIOutputMetadataColumnTag in_tag,
                                                      bool in_isWide) const override;
    // Uses in_identifierQuoteChar and ignores in_escapeChar, like the identifier filter.
    AutoPtr<DSIMetadataFilter> CreateValueListFilter(const tolva_wstring& in_filterValue,
                                                     const tolva_wstring& in_escapeChar,
                                                     const tolva_wstring& in_identifierQuoteChar,
                                                     DSIMetadataTableID in_metadataTableID,
                                                     DSIOutputMetadataColumnTag in_tag, bool in_isWide) const override;
    // The filter value comes last here, after the tag, unlike in the text methods.
    AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(DSIMetadataTableID in_metadataTableID,
                                                    DSIOutputMetadataColumnTag in_tag,
                                                    tolva_int16 in_filter) const override;
    AutoPtr<DSIMetadataFilter> CreateIntegerSetFilter(DSIMetadataTableID in_metadataTableID,
                                                      DSIOutputMetadataColumnTag in_tag,
                                                      const std::vector<int>& in_filter) const override;

private:
    // Not owned: the class never deletes it. It is set once in the constructor.
    IConnection* m_connection;
};

} // namespace DSI
} // namespace Tolva
