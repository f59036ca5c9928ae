// SQLProcedures: each procedure the helper lists, opened to tell a function (with a return value) from a procedure.
#include "VAZAziruz/DSIExt/DSIExtProceduresMetadataSource.h"

#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Walks the listed procedures with one open at a time: Move releases the current one and opens the
// next, and GetMetadata answers from the base's identifiers, fixed values and the open procedure.
// A Move that returned true must come before GetMetadata, since the procedure type is read from
// the open procedure. The engine must not be null, because it is used while the base is
// initialised.
DSIExtProceduresMetadataSource::DSIExtProceduresMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                               AutoPtr<DSIExtMetadataHelper> in_helper,
                                                               DSIExtSqlDataEngine* in_dataEngine)
    : DSIExtPartiallyFilteredMetadataSource(in_restrictions, in_helper, DSI_PROCEDURE_NAME_COLUMN_TAG,
                                            !in_dataEngine->IsODBCVersion3()),
      m_dataEngine(in_dataEngine)
{
}

DSIExtProceduresMetadataSource::~DSIExtProceduresMetadataSource()
{
}

void DSIExtProceduresMetadataSource::CloseCursor()
{
    m_procedure.Reset();
}

bool DSIExtProceduresMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    // Lets go of the previous procedure before the next is opened, so the two are not held here
    // together.
    m_procedure.Reset();
    m_procedure = OpenNextListedProcedure(*m_dataEngine, "DSIExtProceduresMetadataSource");
    return !m_procedure.IsNull();
}

bool DSIExtProceduresMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                 tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    bool answered = false;
    const bool more = GetIdentifierData(in_columnTag, io_data, in_offset, in_maxSize, answered);
    if (answered)
    {
        return more;
    }
    switch (in_columnTag)
    {
        case DSI_NUM_INPUT_PARAMS_COLUMN_TAG:
        case DSI_NUM_OUTPUT_PARAMS_COLUMN_TAG:
        // The counts are not worked out; -1 is given for every procedure.
        case DSI_NUM_RESULT_SETS_COLUMN_TAG: return DSIExtMetadataOutput::Int32(-1, io_data);
        case DSI_REMARKS_COLUMN_TAG:
        case DSI_DATE_CREATED_COLUMN_TAG:
        case DSI_DATE_MODIFIED_COLUMN_TAG:
        case DSI_PROCEDURE_DEFINITION_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        case DSI_PROCEDURE_TYPE_COLUMN_TAG:
            // HasReturnValue looks only at the first parameter: a list led by a return value makes
            // a function, while a null or empty list makes a procedure.
            return DSIExtMetadataOutput::Int16(m_procedure->HasReturnValue() ? SQL_PT_FUNCTION : SQL_PT_PROCEDURE,
                                               io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
