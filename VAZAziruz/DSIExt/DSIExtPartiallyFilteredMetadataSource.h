// The base of the catalog sources that walk the data store's tables or
// procedures: it applies the catalog, schema and name restrictions (plain
// values, compared without case) and takes the filters of those three
// columns from the DSI layer to apply them itself.
#pragma once

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"

#include <memory>

namespace Tolva {
namespace VAZAziruz {

class DSIExtProcedure;
class DSIExtSqlDataEngine;

class DSIExtPartiallyFilteredMetadataSource : public DSI::DSIMetadataSource
{
public:
    // Takes the filters of the catalog, schema and name columns.
    void PassdownFilters(std::vector<DSI::DSIMetadataFilter*>& io_filters) override;

protected:
    // A null helper throws SEInvalidArgumentException; the name tag is the
    // table or the procedure name.
    DSIExtPartiallyFilteredMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                          Support::AutoPtr<DSIExtMetadataHelper> in_helper,
                                          DSI::DSIOutputMetadataColumnTag in_procedureOrTableColumnTag, bool in_isODBC2);

    // Moves m_identifier to the next object that passes; false at the end.
    bool GetNextProcedureOrTable();
    // The date and time codes in the application's ODBC version.
    tolva_int16 NormalizeDatetimeType(tolva_int16 in_sqlType) const;

    // The next listed procedure that passes and opens, or null at the end.
    // One that fails to open fails the call; one not found is reported.
    Support::SharedPtr<DSIExtProcedure> OpenNextListedProcedure(DSIExtSqlDataEngine& in_engine,
                                                                const char* in_className);

    // Answers the catalog, schema and name columns from the current object;
    // false in out_answered for any other column.
    bool GetIdentifierData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                           tolva_signed_native in_offset, tolva_signed_native in_maxSize, bool& out_answered) const;

    const _Identifier& GetIdentifier() const { return m_identifier; }
    bool IsODBC2() const { return m_isODBC2; }

private:
    static bool PassesRestriction(const Support::tolva_wstring& in_restriction, const Support::tolva_wstring& in_value);
    static bool PassesFilter(DSI::DSIMetadataFilter* in_filter, const Support::tolva_wstring& in_value);

    Support::tolva_wstring m_catalogRestriction;
    Support::tolva_wstring m_schemaRestriction;
    Support::tolva_wstring m_nameRestriction;
    Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
    // Catalog, schema and name, null where none was taken.
    std::unique_ptr<DSI::DSIMetadataFilter> m_filters[3];
    _Identifier m_identifier;
    DSI::DSIOutputMetadataColumnTag m_procedureOrTableColumnTag;
    bool m_isODBC2;
};

} // namespace VAZAziruz
} // namespace Tolva
