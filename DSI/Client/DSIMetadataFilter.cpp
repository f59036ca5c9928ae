// One catalog-function argument bound to the output column it restricts.
#include "DSI/Client/DSIMetadataFilter.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace DSI {

// Tests a text value against a filter by writing it into the filter's own value holder and then
// running the subclass's parameterless Filter(). The holder's type must be a character type, and
// its buffer ownership decides whether it is pointed at the text or filled by conversion. The
// shared string constants here serve pattern and list handling.
const tolva_wstring g_underscore("_");
const tolva_wstring g_percent("%");
const tolva_wstring g_allTableTypes("%");
const tolva_wstring g_comma(",");
const tolva_wstring g_commaWithSpace(", ");
const tolva_wstring g_singleQuote("'");

namespace {

[[noreturn]] void ThrowFilterOperation(const char* in_operation, int in_line)
{
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring(in_operation), tolva_wstring("DSIMetadataFilter"),
                                   tolva_wstring(std::to_string(in_line))}));
}

} // namespace

bool DSIMetadataFilter::Filter(const tolva_wstring& in_string)
{
    SqlData* data = GetSqlData();
    SqlTypeMetadata* metadata = data->GetMetadata();
    if (!metadata->IsCharacterType() && !metadata->IsWideCharacterType())
    {
        ThrowFilterOperation("DSIMetadataFilter::Filter", __LINE__);
    }
    // An attached holder keeps a pointer into in_string, so the text must stay alive and unchanged
    // for as long as the holder is read.
    if (TDW_BUFFER_ATTACHED == metadata->GetBufferOwnership())
    {
        // The holder points at the text itself, which is UTF-16.
        if (in_string.IsNull())
        {
            data->SetNull(true);
        }
        else
        {
            // The holder is reused from value to value, so a null flag set by an earlier one has
            // to be cleared.
            data->SetNull(false);
            // An empty string is attached as a valid pointer with length 0, which keeps it
            // distinct from NULL.
            static tolva_byte s_noUnits[2] = {0, 0};
            tolva_byte* units =
                in_string.IsEmpty() ? s_noUnits : const_cast<tolva_byte*>(in_string.GetConstBuffer());
            data->AttachBuffer(units, static_cast<tolva_uint32>(in_string.GetLengthInBytes()));
        }
    }
    else
    {
        ConvertWStringToSqlData(in_string, *data);
    }
    return Filter();
}

AutoPtr<DSIMetadataFilter> DSIMetadataFilter::Clone() const
{
    ThrowFilterOperation("DSIMetadataFilter::Clone", __LINE__);
}

} // namespace DSI
} // namespace Tolva
