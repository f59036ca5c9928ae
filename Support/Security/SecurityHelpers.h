// Small pieces the GSS-API classes share: importing a name, displaying one,
// copying a token, and throwing with the library's error text.
#pragma once

#include "Support/AutoArrayPtr.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Security/GSSAPIWrapper.h"

namespace Tolva {
namespace Support {
class ILogger;

namespace SecurityHelpers {

// The name in the application's narrow encoding, without a name type.
OM_uint32 ImportName(GSSAPIWrapper& in_api, const tolva_wstring& in_name, gss_name_t* out_name,
                     OM_uint32* out_minor);

// The displayed form of a name, read as Latin-1. A failure is logged and
// thrown as in_error with the library's text.
tolva_wstring DisplayName(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className, gss_name_t in_name,
                          SupportErrorType in_error);

// As DisplayName, then releases the name, also when displaying fails.
tolva_wstring DisplayAndReleaseName(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className,
                                    gss_name_t& io_name, SupportErrorType in_error);

AutoArrayPtr<unsigned char> CopyToken(const gss_buffer_desc& in_buffer);

// A buffer over a token's bytes; GSS_C_NO_BUFFER stands for no data.
gss_buffer_t InputBuffer(const AutoArrayPtr<unsigned char>& in_token, gss_buffer_desc& out_buffer);

[[noreturn]] void ThrowWithText(SupportErrorType in_error, const tolva_wstring& in_text);

// A failed call: logs "<in_what>: <library text>" and throws in_error with
// the library's text.
[[noreturn]] void LogAndThrow(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className,
                              const char* in_functionName, const char* in_what, OM_uint32 in_major,
                              OM_uint32 in_minor, SupportErrorType in_error);

} // namespace SecurityHelpers
} // namespace Support
} // namespace Tolva
