// SQLTables: every table the data store's helper lists, of type "TABLE".
#include "VAZAziruz/DSIExt/DSIExtTablesMetadataSource.h"

#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Serves SQLTables rows by dividing the work with the partially filtered base class. Move lets the
// base step to its next table, and GetMetadata then offers each column request to the base first.
// Only tags the base leaves unanswered reach the switch here, which gives the fixed table type or
// NULL.
const tolva_wstring TABLE_STR(L"TABLE");

} // namespace

// The last base argument is true when the application is not an ODBC 3 one.
DSIExtTablesMetadataSource::DSIExtTablesMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                       AutoPtr<DSIExtMetadataHelper> in_helper,
                                                       DSIExtSqlDataEngine* in_dataEngine)
    : DSIExtPartiallyFilteredMetadataSource(in_restrictions, in_helper, DSI_TABLE_NAME_COLUMN_TAG,
                                            !in_dataEngine->IsODBCVersion3()),
      m_dataEngine(in_dataEngine)
{
}

bool DSIExtTablesMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    // Checked before the step, so a refused direction does not consume a table.
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    return GetNextProcedureOrTable();
}

bool DSIExtTablesMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                             tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    bool answered = false;
    // The answered flag, not the return value, tells whether the base handled the tag; false can
    // be a genuine result.
    const bool more = GetIdentifierData(in_columnTag, io_data, in_offset, in_maxSize, answered);
    if (answered)
    {
        return more;
    }
    switch (in_columnTag)
    {
        case DSI_TABLE_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Text(TABLE_STR, io_data, in_offset, in_maxSize);
        case DSI_REMARKS_COLUMN_TAG:
        case DSI_DATE_CREATED_COLUMN_TAG:
        case DSI_DATE_MODIFIED_COLUMN_TAG:
        case DSI_GUID_COLUMN_TAG:
        case DSI_PROPID_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
