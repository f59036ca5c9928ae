// The setup error's installer code and string-table text, by its type.
#include "DriverSupport/Setup/DSSetupException.h"

#include "DriverSupport/Setup/DSStringResource.h"

#include <odbcinst.h>

namespace Tolva {
namespace DriverSupport {

namespace {

// Looks up, for a setup error type, the installer code and the string-table id in one constant
// table. The two number getters go through EntryOf, and the message getter feeds the id it obtains
// that way to the string loader. Nothing is cached, so each call searches the table again.
struct SetupErrorEntry
{
    DSSetupErrorType m_type;
    tolva_int32 m_installerCode;
    tolva_uint32 m_stringId;
};

// The row of DS_SETUP_REQUEST_FAILED must stay at index 4, because EntryOf uses that enum value as
// an array index for its fallback. The other rows are found by comparison. Type 8, for example,
// gives ODBC_ERROR_REQUEST_FAILED and 9111.
const SetupErrorEntry SETUP_ERRORS[] = {
    {DS_SETUP_INVALID_HWND, ODBC_ERROR_INVALID_HWND, 9102},
    {DS_SETUP_INVALID_KEYWORD_VALUE, ODBC_ERROR_INVALID_KEYWORD_VALUE, 9103},
    {DS_SETUP_INVALID_NAME, ODBC_ERROR_INVALID_NAME, 9104},
    {DS_SETUP_INVALID_REQUEST_TYPE, ODBC_ERROR_INVALID_REQUEST_TYPE, 9105},
    {DS_SETUP_REQUEST_FAILED, ODBC_ERROR_REQUEST_FAILED, 9106},
    {DS_SETUP_DRIVER_SPECIFIC, ODBC_ERROR_REQUEST_FAILED, 9107},
    {DS_SETUP_REGISTRY_WRITE_FAILED, ODBC_ERROR_WRITING_SYSINFO_FAILED, 9110},
    {DS_SETUP_INVALID_DSN_CHARACTERS, ODBC_ERROR_REQUEST_FAILED, 9109},
    {DS_SETUP_INVALID_LOG_FILE_COUNT, ODBC_ERROR_REQUEST_FAILED, 9111},
    {DS_SETUP_INVALID_LOG_FILE_SIZE, ODBC_ERROR_REQUEST_FAILED, 9112},
    {DS_SETUP_DIALOG_UNAVAILABLE, ODBC_ERROR_REQUEST_FAILED, DS_STRING_DIALOG_UNAVAILABLE},
};

// The returned reference points into the constant table, so it stays valid after the call.
const SetupErrorEntry& EntryOf(DSSetupErrorType in_type)
{
    for (const SetupErrorEntry& entry : SETUP_ERRORS)
    {
        if (entry.m_type == in_type)
        {
            return entry;
        }
    }
    // An unknown type is reported as a failed request.
    return SETUP_ERRORS[DS_SETUP_REQUEST_FAILED];
}

} // namespace

tolva_int32 DSSetupException::GetErrorCode() const { return EntryOf(m_type).m_installerCode; }

tolva_uint32 DSSetupException::GetStringId() const { return EntryOf(m_type).m_stringId; }

Support::tolva_wstring DSSetupException::GetErrorMessage() const { return DSStringResource::Load(GetStringId()); }

} // namespace DriverSupport
} // namespace Tolva
