// The error of the data-source setup: a type that maps to an ODBC installer
// error code and to a text of the driver library's string table.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DriverSupport {

enum DSSetupErrorType : tolva_int32
{
    DS_SETUP_INVALID_HWND = 0,
    DS_SETUP_INVALID_KEYWORD_VALUE = 1,
    DS_SETUP_INVALID_NAME = 2,
    DS_SETUP_INVALID_REQUEST_TYPE = 3,
    DS_SETUP_REQUEST_FAILED = 4,
    DS_SETUP_DRIVER_SPECIFIC = 5,
    DS_SETUP_REGISTRY_WRITE_FAILED = 6,
    DS_SETUP_INVALID_DSN_CHARACTERS = 7,
    DS_SETUP_INVALID_LOG_FILE_COUNT = 8,
    DS_SETUP_INVALID_LOG_FILE_SIZE = 9,
    // The setup dialog is not part of this build.
    DS_SETUP_DIALOG_UNAVAILABLE = 10
};

class DSSetupException
{
public:
    explicit DSSetupException(DSSetupErrorType in_type) : m_type(in_type) {}
    virtual ~DSSetupException() {}

    DSSetupErrorType GetErrorType() const { return m_type; }
    // The installer's ODBC_ERROR_* code of the type (11, "request failed",
    // for the types without one of their own).
    tolva_int32 GetErrorCode() const;
    // The type's string-table text; "Error loading the string." when the
    // library has none.
    Support::tolva_wstring GetErrorMessage() const;
    // The string-table id of the type's text.
    tolva_uint32 GetStringId() const;

private:
    DSSetupErrorType m_type;
};

} // namespace DriverSupport
} // namespace Tolva
