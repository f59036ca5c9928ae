// Turns a catalog call's filters and arguments into the restriction map the
// metadata source reads. When the DSI layer filters the rows afterwards, the
// source is told only what it can apply as exact values; otherwise it is
// told every argument, patterns and type lists included, and must apply them.
#pragma once

#include "DSI/Client/DSIMetadataRestrictions.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIMetadataFilter;
class IDMetadataFilter;
class IntegerSetMetadataFilter;
class IsNullOrEmptyMetadataFilter;
class OAMetadataFilter;
class PVMetadataFilter;
class SmallIntMetadataFilter;
class VLMetadataFilter;

class DSIMetadataRestrictionGenerator
{
public:
    DSIMetadataRestrictionGenerator(DSIMetadataRestrictions& out_restrictions, bool in_performFiltering)
        : m_restrictions(out_restrictions), m_performFiltering(in_performFiltering)
    {
    }

    // in_parameters are the catalog function's arguments in ODBC order.
    void PopulateDSIInputFilterMap(DSIMetadataTableID in_metadataTableID, const std::vector<Variant>& in_parameters,
                                   const std::vector<DSIMetadataFilter*>& in_filters);

    // A null filter throws "InvalidFilterInMetadataRestrictionGenerator".
    void Visit(IDMetadataFilter* in_filter);
    void Visit(IsNullOrEmptyMetadataFilter* in_filter);
    void Visit(OAMetadataFilter* in_filter);
    void Visit(PVMetadataFilter* in_filter);
    void Visit(SmallIntMetadataFilter* in_filter);
    void Visit(IntegerSetMetadataFilter* in_filter);
    void Visit(VLMetadataFilter* in_filter);
    void Visit(DSIMetadataFilter* in_filter);

private:
    void SetRestriction(DSIOutputMetadataColumnTag in_tag, const tolva_wstring& in_value);

    DSIMetadataRestrictions& m_restrictions;
    const bool m_performFiltering;
};

} // namespace DSI
} // namespace Tolva
