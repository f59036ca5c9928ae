// Makes the filters that a catalog function's arguments imply; a data store
// may substitute its own kinds. Each filter goes to the caller.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"

#include <vector>

namespace Tolva {
namespace DSI {

// Defines how catalog code obtains row filters without knowing their concrete classes. The caller
// picks a method by how the argument is to be compared, and passes the catalog table and the
// output column the filter applies to. Text filters also receive the escape, the identifier quote
// and a width flag, while numeric ones receive just the typed value. Each filter comes back in an
// AutoPtr, and the methods are const, so making one doesn't change the factory through its
// interface. Only the null-or-empty filter has a default implementation; a concrete factory must
// supply the rest.
class DSIMetadataFilter;
class IConnection;

class IMetadataFilterFactory
{
public:
    // Virtual so that deleting a data store's factory through this interface runs the derived
    // destructor.
    virtual ~IMetadataFilterFactory() {}

    // Matches the argument exactly.
    virtual AutoPtr<DSIMetadataFilter> CreateOrdinaryFilter(const tolva_wstring& in_filterValue,
                                                            const tolva_wstring& in_escapeChar,
                                                            const tolva_wstring& in_identifierQuoteChar,
                                                            DSIMetadataTableID in_metadataTableID,
                                                            DSIOutputMetadataColumnTag in_tag,
                                                            bool in_isWide) const = 0;
    // Matches the argument as a LIKE pattern with the escape.
    virtual AutoPtr<DSIMetadataFilter> CreatePatternValueFilter(const tolva_wstring& in_filterValue,
                                                                const tolva_wstring& in_escapeChar,
                                                                const tolva_wstring& in_identifierQuoteChar,
                                                                DSIMetadataTableID in_metadataTableID,
                                                                DSIOutputMetadataColumnTag in_tag,
                                                                bool in_isWide) const = 0;
    // Matches the argument as an identifier.
    virtual AutoPtr<DSIMetadataFilter> CreateIdentifierFilter(const tolva_wstring& in_filterValue,
                                                              const tolva_wstring& in_escapeChar,
                                                              const tolva_wstring& in_identifierQuoteChar,
                                                              DSIMetadataTableID in_metadataTableID,
                                                              DSIOutputMetadataColumnTag in_tag,
                                                              bool in_isWide) const = 0;
    // Matches any of a list of table types.
    virtual AutoPtr<DSIMetadataFilter> CreateValueListFilter(const tolva_wstring& in_filterValue,
                                                             const tolva_wstring& in_escapeChar,
                                                             const tolva_wstring& in_identifierQuoteChar,
                                                             DSIMetadataTableID in_metadataTableID,
                                                             DSIOutputMetadataColumnTag in_tag,
                                                             bool in_isWide) const = 0;
    // The value comes last here, after table and column, whereas the text filters take it first.
    // It is 16 bits wide, so a larger integer is narrowed at the call: 70000 would arrive as 4464.
    virtual AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(DSIMetadataTableID in_metadataTableID,
                                                            DSIOutputMetadataColumnTag in_tag,
                                                            tolva_int16 in_filter) const = 0;
    // The vector is passed by reference and stays the caller's. A filter that outlives the call
    // needs its own copy of the numbers, or it would read a vector that may be gone. An
    // implementation must also settle what an empty set matches, since the signature allows one.
    virtual AutoPtr<DSIMetadataFilter> CreateIntegerSetFilter(DSIMetadataTableID in_metadataTableID,
                                                              DSIOutputMetadataColumnTag in_tag,
                                                              const std::vector<int>& in_filter) const = 0;
    // Passes rows whose value is NULL or empty.
    virtual AutoPtr<DSIMetadataFilter> CreateIsNullOrEmptyFilter(IConnection& in_parentConnection,
                                                                 DSIMetadataTableID in_metadataTableID,
                                                                 DSIOutputMetadataColumnTag in_tag,
                                                                 bool in_isWide) const;
};

} // namespace DSI
} // namespace Tolva
