// The base of the catalog sources that walk the data store's tables or procedures: it applies the catalog.
#include "VAZAziruz/DSIExt/DSIExtPartiallyFilteredMetadataSource.h"

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Walks the tables or procedures that a metadata helper lists and stops at those that pass both
// the restrictions and the filters taken over from the DSI layer. The name column tag given here
// steers everything: which list is walked, which restriction and filter count as the name's, and
// which column is answered with the name. PassdownFilters has to run before the walk for its
// filters to affect every object. GetNextProcedureOrTable then leaves the current object in
// m_identifier, from which GetIdentifierData answers the columns.
DSIExtPartiallyFilteredMetadataSource::DSIExtPartiallyFilteredMetadataSource(
    const DSIMetadataRestrictions& in_restrictions, AutoPtr<DSIExtMetadataHelper> in_helper,
    DSIOutputMetadataColumnTag in_procedureOrTableColumnTag, bool in_isODBC2)
    : DSIMetadataSource(in_restrictions),
      m_catalogRestriction(DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_CATALOG_NAME_COLUMN_TAG)),
      m_schemaRestriction(DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_SCHEMA_NAME_COLUMN_TAG)),
      m_nameRestriction(DSIExtMetadataOutput::RestrictionOf(in_restrictions, in_procedureOrTableColumnTag)),
      m_metadataHelper(DSIExtMetadataOutput::CheckHelper(in_helper)), m_procedureOrTableColumnTag(in_procedureOrTableColumnTag),
      m_isODBC2(in_isODBC2)
{
    TOLVA_ASSERT((DSI_PROCEDURE_NAME_COLUMN_TAG == in_procedureOrTableColumnTag) ||
                 (DSI_TABLE_NAME_COLUMN_TAG == in_procedureOrTableColumnTag));
}

void DSIExtPartiallyFilteredMetadataSource::PassdownFilters(std::vector<DSIMetadataFilter*>& io_filters)
{
    std::vector<DSIMetadataFilter*> left;
    for (DSIMetadataFilter* filter : io_filters)
    {
        // Slot 3 lies outside m_filters and marks a filter on some other column.
        size_t slot = 3;
        if (DSI_CATALOG_NAME_COLUMN_TAG == filter->GetTag())
        {
            slot = 0;
        }
        else if (DSI_SCHEMA_NAME_COLUMN_TAG == filter->GetTag())
        {
            slot = 1;
        }
        else if (m_procedureOrTableColumnTag == filter->GetTag())
        {
            slot = 2;
        }
        // A slot takes one filter. Given catalog, remarks and catalog filters, the first goes to
        // slot 0, and the remarks filter and the second catalog filter stay with the caller.
        if ((slot < 3) && (nullptr == m_filters[slot]))
        {
            // From here on this object owns the filter and deletes it, which is why it must not
            // remain in the caller's list.
            m_filters[slot].reset(filter);
        }
        else
        {
            left.push_back(filter);
        }
    }
    // The caller gets back just the filters it still has to apply, in their old order.
    io_filters.swap(left);
}

// A null restriction lets everything pass, while a null value fails every restriction that is set.
// With the restriction "Sales", both "SALES" and "sales" pass.
bool DSIExtPartiallyFilteredMetadataSource::PassesRestriction(const tolva_wstring& in_restriction,
                                                              const tolva_wstring& in_value)
{
    return in_restriction.IsNull() || (!in_value.IsNull() && in_restriction.IsEqual(in_value, false));
}

// A filter reads its operand from its own data holder, so the value has to be stored there before
// Filter is called. A null value is passed on as SQL NULL and the filter decides about it, unlike
// in PassesRestriction.
bool DSIExtPartiallyFilteredMetadataSource::PassesFilter(DSIMetadataFilter* in_filter, const tolva_wstring& in_value)
{
    if (nullptr == in_filter)
    {
        return true;
    }
    SqlData* data = in_filter->GetSqlData();
    if (in_value.IsNull())
    {
        data->SetNull(true);
    }
    else
    {
        DSITypeUtilities::OutputWVarCharStringData(in_value, data, 0, RETRIEVE_ALL_DATA);
    }
    return in_filter->Filter();
}

// Each helper call overwrites m_identifier, rejected objects included, so its content counts only
// after a true return.
bool DSIExtPartiallyFilteredMetadataSource::GetNextProcedureOrTable()
{
    for (;;)
    {
        const bool found = (DSI_PROCEDURE_NAME_COLUMN_TAG == m_procedureOrTableColumnTag)
                               ? m_metadataHelper->GetNextProcedure(m_identifier)
                               : m_metadataHelper->GetNextTable(m_identifier);
        if (!found)
        {
            return false;
        }
        // The plain comparisons come first, so the filters are evaluated only for objects that
        // pass all three restrictions.
        if (PassesRestriction(m_catalogRestriction, m_identifier.m_catalog) &&
            PassesRestriction(m_schemaRestriction, m_identifier.m_schema) &&
            PassesRestriction(m_nameRestriction, m_identifier.m_name) &&
            PassesFilter(m_filters[0].get(), m_identifier.m_catalog) &&
            PassesFilter(m_filters[1].get(), m_identifier.m_schema) && PassesFilter(m_filters[2].get(), m_identifier.m_name))
        {
            return true;
        }
    }
}

// ODBC 2 numbers date, time and timestamp 9 to 11, ODBC 3 numbers them 91 to 93, hence the shift
// by 82. For an ODBC 2 application 93 becomes 11; for an ODBC 3 one 9 becomes 91. Codes that
// already fit, and other types, come back unchanged.
tolva_int16 DSIExtPartiallyFilteredMetadataSource::NormalizeDatetimeType(tolva_int16 in_sqlType) const
{
    if (m_isODBC2 && (91 <= in_sqlType) && (in_sqlType <= 93))
    {
        return static_cast<tolva_int16>(in_sqlType - 82);
    }
    if (!m_isODBC2 && (9 <= in_sqlType) && (in_sqlType <= 11))
    {
        return static_cast<tolva_int16>(in_sqlType + 82);
    }
    return in_sqlType;
}

// On success m_identifier still names the returned procedure, so GetIdentifierData answers for the
// same object.
SharedPtr<DSIExtProcedure> DSIExtPartiallyFilteredMetadataSource::OpenNextListedProcedure(DSIExtSqlDataEngine& in_engine,
                                                                                         const char* in_className)
{
    while (GetNextProcedureOrTable())
    {
        SharedPtr<DSIExtProcedure> procedure;
        try
        {
            procedure = in_engine.OpenProcedure(m_identifier.m_catalog, m_identifier.m_schema, m_identifier.m_name);
        }
        catch (...)
        {
            DSIExtMetadataOutput::LogFailedListedObject(in_engine, in_className, true, m_identifier);
            throw;
        }
        // A null procedure is reported and the loop goes on to the next listed one, whereas an
        // exception is logged and ends the walk.
        if (!procedure.IsNull())
        {
            return procedure;
        }
        DSIExtMetadataOutput::ReportUnopenedListedObject(in_engine, in_className, true, m_identifier);
    }
    return SharedPtr<DSIExtProcedure>();
}

bool DSIExtPartiallyFilteredMetadataSource::GetIdentifierData(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                              tolva_signed_native in_offset,
                                                              tolva_signed_native in_maxSize, bool& out_answered) const
{
    // The return value comes from the output helpers, so false alone does not say that the column
    // was unknown; callers have to test out_answered.
    out_answered = true;
    if (DSI_CATALOG_NAME_COLUMN_TAG == in_columnTag)
    {
        return DSIExtMetadataOutput::Text(m_identifier.m_catalog, io_data, in_offset, in_maxSize);
    }
    if (DSI_SCHEMA_NAME_COLUMN_TAG == in_columnTag)
    {
        // A helper's empty schema is no schema: NULL, as for a store without schemas.
        if (m_identifier.m_schema.IsEmpty())
        {
            return DSIExtMetadataOutput::Null(io_data);
        }
        return DSIExtMetadataOutput::Text(m_identifier.m_schema, io_data, in_offset, in_maxSize);
    }
    if (m_procedureOrTableColumnTag == in_columnTag)
    {
        return DSIExtMetadataOutput::Text(m_identifier.m_name, io_data, in_offset, in_maxSize);
    }
    out_answered = false;
    return false;
}
