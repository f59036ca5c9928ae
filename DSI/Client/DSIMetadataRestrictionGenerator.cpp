// Turns a catalog call's filters and arguments into the restriction map the metadata source reads.
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"

#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DSI {

namespace {

// Builds the restriction map by double dispatch: each filter's Accept calls back the Visit
// overload for its class, which decides whether its argument is recorded under the filter's tag.
// Arguments that have to be passed on outside the filters are then added from the raw parameter
// list, according to the catalog table. The perform-filtering flag holds back patterns and type
// lists that the rows will be checked against later. An absent tag means no restriction, so
// leaving one out widens the source's result and never narrows it.
void CheckVisitedFilter(const DSIMetadataFilter* in_filter)
{
    if (nullptr == in_filter)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidFilterInMetadataRestrictionGenerator")));
    }
}

// The argument at in_index as unsigned 16-bit decimal text.
tolva_wstring RestrictionNumberText(const std::vector<Variant>& in_parameters, size_t in_index)
{
    // The index is checked before the vector is read, so a short argument list ends in an
    // exception instead of an out-of-range access.
    if (in_index >= in_parameters.size())
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CatFnTooFewFilters")));
    }
    return NumberConverter::ConvertUInt16ToWString(in_parameters[in_index].GetUInt16Value());
}

} // namespace

void DSIMetadataRestrictionGenerator::PopulateDSIInputFilterMap(DSIMetadataTableID in_metadataTableID,
                                                                const std::vector<Variant>& in_parameters,
                                                                const std::vector<DSIMetadataFilter*>& in_filters)
{
    for (DSIMetadataFilter* filter : in_filters)
    {
        if (nullptr == filter)
        {
            // The static type picks the base-class Visit, which throws for null, so the Accept
            // call below is never reached with a null pointer.
            Visit(filter);
        }
        filter->Accept(this);
    }
    // This runs after the filters, so a value set here replaces one that a filter stored under the
    // same tag.
    switch (in_metadataTableID)
    {
    case DSI_STATISTICS_METADATA:
        // Indexes are zero-based positions in the ODBC call: for SQLStatistics, 3 is the
        // uniqueness option and 4 the reserved option.
        SetRestriction(DSI_UNIQUE_TAG, RestrictionNumberText(in_parameters, 3));
        SetRestriction(DSI_RESERVED_TAG, RestrictionNumberText(in_parameters, 4));
        break;
    case DSI_SPECIAL_COLUMNS_METADATA:
        // For SQLSpecialColumns the identifier type comes first, at 0, and the nullable option
        // last, at 5.
        SetRestriction(DSI_IDENTIFIER_TYPE_TAG, RestrictionNumberText(in_parameters, 0));
        SetRestriction(DSI_NULLABLE_TAG, RestrictionNumberText(in_parameters, 5));
        break;
    case DSI_SCHEMAONLY_METADATA:
        if (in_parameters.empty())
        {
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CatFnTooFewFilters")));
        }
        SetRestriction(DSI_CATALOG_NAME_COLUMN_TAG, in_parameters[0].GetWStringValue());
        break;
    default:
        break;
    }
}

void DSIMetadataRestrictionGenerator::SetRestriction(DSIOutputMetadataColumnTag in_tag, const tolva_wstring& in_value)
{
    // Assignment through the index operator inserts a missing tag or overwrites an existing one,
    // so the last value set for a tag wins.
    m_restrictions[in_tag] = in_value;
}

void DSIMetadataRestrictionGenerator::Visit(IDMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    tolva_wstring value;
    in_filter->GetStringFilterValue(value);
    // A null value must not be stored, because in the map a null string means "null or empty" and
    // not "unrestricted".
    if (!value.IsNull())
    {
        SetRestriction(in_filter->GetTag(), value);
    }
}

void DSIMetadataRestrictionGenerator::Visit(IsNullOrEmptyMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    // The default-constructed string is the map's marker for "null or empty", so here it is stored
    // on purpose.
    SetRestriction(in_filter->GetTag(), tolva_wstring());
}

void DSIMetadataRestrictionGenerator::Visit(OAMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    tolva_wstring value;
    in_filter->GetStringFilterValue(value);
    if (!value.IsNull())
    {
        SetRestriction(in_filter->GetTag(), value);
    }
}

void DSIMetadataRestrictionGenerator::Visit(PVMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    tolva_wstring value;
    in_filter->GetStringFilterValue(value);
    // A real pattern is held back when the rows are filtered afterwards, since the source would
    // take it as an exact value. Without later filtering it is passed on as it stands.
    if (value.IsNull() || (m_performFiltering && in_filter->HasSearchPattern()))
    {
        return;
    }
    SetRestriction(in_filter->GetTag(), value);
}

void DSIMetadataRestrictionGenerator::Visit(SmallIntMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    SetRestriction(in_filter->GetTag(), NumberConverter::ConvertInt16ToWString(in_filter->GetInt16FilterValue()));
}

void DSIMetadataRestrictionGenerator::Visit(IntegerSetMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    tolva_wstring value;
    in_filter->GetStringFilterValue(value);
    SetRestriction(in_filter->GetTag(), value);
}

void DSIMetadataRestrictionGenerator::Visit(VLMetadataFilter* in_filter)
{
    CheckVisitedFilter(in_filter);
    // The list is held back whenever the rows are filtered later, even if it has a single entry.
    if (m_performFiltering)
    {
        return;
    }
    tolva_wstring value;
    in_filter->GetStringFilterValue(value);
    if (!value.IsNull())
    {
        SetRestriction(in_filter->GetTag(), value);
    }
}

void DSIMetadataRestrictionGenerator::Visit(DSIMetadataFilter* in_filter)
{
    // Fallback for a filter without an overload of its own: it is checked for null but adds no
    // restriction.
    CheckVisitedFilter(in_filter);
}

} // namespace DSI
} // namespace Tolva
