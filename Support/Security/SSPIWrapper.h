// SSPI (Secur32), linked directly: the security-API object the Windows
// security classes pass on, and the pieces they share (status texts,
// token buffers, throwing with the system's text).
#pragma once

#ifndef SECURITY_WIN32
#define SECURITY_WIN32
#endif
#include <windows.h>
#include <security.h>

#include "Support/AutoArrayPtr.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {

class ILogger;

class SSPIWrapper
{
public:
    // The security package of every credential handle.
    static const wchar_t* const PACKAGE_NAME;

    // The system's text for a status, trailing line end included; "Status
    // Code: " and the status as an unsigned number when there is none.
    static tolva_wstring GetSecurityStatusText(SECURITY_STATUS in_status);

    // Logs in_format (one %s: the status text) at the error level and throws
    // in_error with the status text as its parameter.
    [[noreturn]] static void LogAndThrow(ILogger* in_log, const char* in_className, const char* in_functionName,
                                         const char* in_format, SECURITY_STATUS in_status,
                                         SupportErrorType in_error);

    // The request flags of a client step: SSPI allocates the output, and
    // mutual authentication and delegation are asked for when wanted.
    static unsigned long ClientRequestFlags(bool in_mutualAuthentication, bool in_delegation);
    // The server side asks for both.
    static constexpr unsigned long SERVER_REQUEST_FLAGS = ASC_REQ_DELEGATE | ASC_REQ_MUTUAL_AUTH | ASC_REQ_ALLOCATE_MEMORY;

    // The name SSPI gives (in_samName, SAM form) as a user principal name
    // when it can be translated, else as given.
    static tolva_wstring TranslateToPrincipalName(const wchar_t* in_samName);
};

// One token in, one token out, as every exchange step passes them: the
// input over the caller's bytes (none when empty), the output allocated by
// SSPI and freed with the object.
class SSPITokenBuffers
{
public:
    explicit SSPITokenBuffers(const AutoArrayPtr<unsigned char>& in_token);
    ~SSPITokenBuffers();

    SSPITokenBuffers(const SSPITokenBuffers&) = delete;
    SSPITokenBuffers& operator=(const SSPITokenBuffers&) = delete;

    // Null when there is no input token.
    SecBufferDesc* Input() { return m_hasInput ? &m_inputDesc : nullptr; }
    SecBufferDesc* Output() { return &m_outputDesc; }
    unsigned long OutputLength() const { return m_output.cbBuffer; }
    bool HasOutput() const { return (nullptr != m_output.pvBuffer) && (0 != m_output.cbBuffer); }
    // A copy of the output's bytes (empty when none).
    AutoArrayPtr<unsigned char> CopyOutput() const;

private:
    bool m_hasInput;
    SecBuffer m_input;
    SecBufferDesc m_inputDesc;
    SecBuffer m_output;
    SecBufferDesc m_outputDesc;
};

// Whether a status asks for CompleteAuthToken before its token is sent.
inline bool SSPINeedsCompletion(SECURITY_STATUS in_status)
{
    return (SEC_I_COMPLETE_NEEDED == in_status) || (SEC_I_COMPLETE_AND_CONTINUE == in_status);
}

} // namespace Support
} // namespace Tolva
