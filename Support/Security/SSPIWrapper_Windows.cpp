// SSPI helpers of the Windows security classes: status texts, token buffers, throwing with the system's text.
#include "Support/Security/SSPIWrapper.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"

#include <cstring>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

// Gives the Windows security classes one way to report a failed SSPI call and one holder for the
// tokens of an exchange step. LogAndThrow gets its text from GetSecurityStatusText, so the log and
// the exception carry the same words. SSPITokenBuffers lays descriptors over the caller's input
// and an empty output. SSPI fills that output during a step, and CopyOutput has to run before the
// object is destroyed, because the destructor frees SSPI's memory.
const wchar_t* const SSPIWrapper::PACKAGE_NAME = L"Kerberos";

tolva_wstring SSPIWrapper::GetSecurityStatusText(SECURITY_STATUS in_status)
{
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system writes a pointer into buffer, hence the cast
    // of its address and the LocalFree later. No arguments are passed, so inserts such as %1 must
    // be left unexpanded.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        static_cast<DWORD>(in_status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if ((0 == length) || (nullptr == buffer))
    {
        if (nullptr != buffer)
        {
            LocalFree(buffer);
        }
        // The unsigned cast keeps failure codes from printing as negative numbers: 0x80090308
        // gives "Status Code: 2148074248".
        return tolva_wstring("Status Code: " + std::to_string(static_cast<unsigned long>(in_status)));
    }
    const tolva_wstring text(buffer, static_cast<tolva_int32>(length));
    LocalFree(buffer);
    return text;
}

void SSPIWrapper::LogAndThrow(ILogger* in_log, const char* in_className, const char* in_functionName,
                              const char* in_format, SECURITY_STATUS in_status, SupportErrorType in_error)
{
    const tolva_wstring text = GetSecurityStatusText(in_status);
    TOLVA_LOG_ERROR_IF(in_log, in_className, in_functionName, in_format, text.GetAsUTF8().c_str());
    TOLVA_THROW(SupportException(SupportError(in_error), std::vector<tolva_wstring>{text}));
}

unsigned long SSPIWrapper::ClientRequestFlags(bool in_mutualAuthentication, bool in_delegation)
{
    // Allocation is requested in every case, since SSPITokenBuffers offers a null output buffer
    // and frees what SSPI puts there.
    unsigned long flags = ISC_REQ_ALLOCATE_MEMORY;
    if (in_mutualAuthentication)
    {
        flags |= ISC_REQ_MUTUAL_AUTH;
    }
    if (in_delegation)
    {
        flags |= ISC_REQ_DELEGATE;
    }
    return flags;
}

tolva_wstring SSPIWrapper::TranslateToPrincipalName(const wchar_t* in_samName)
{
    wchar_t translated[256];
    ULONG size = sizeof(translated) / sizeof(translated[0]);
    // A name that does not fit the 256 characters makes the call fail like any other
    // untranslatable name, and the SAM form is returned.
    if (TranslateNameW(in_samName, NameSamCompatible, NameUserPrincipal, translated, &size) && (0 != size))
    {
        // The size counts the terminating NUL.
        return tolva_wstring(translated, static_cast<tolva_int32>(wcsnlen(translated, size)));
    }
    return tolva_wstring(in_samName);
}

// The input descriptor points at the token's own bytes, so in_token's array must stay alive as
// long as Input() is in use.
SSPITokenBuffers::SSPITokenBuffers(const AutoArrayPtr<unsigned char>& in_token)
    : m_hasInput(!in_token.IsNull() && (0 != in_token.GetLength()))
{
    m_input.BufferType = SECBUFFER_TOKEN;
    m_input.cbBuffer = m_hasInput ? static_cast<unsigned long>(in_token.GetLength()) : 0;
    m_input.pvBuffer = m_hasInput ? in_token.Get() : nullptr;
    m_inputDesc.ulVersion = SECBUFFER_VERSION;
    m_inputDesc.cBuffers = 1;
    m_inputDesc.pBuffers = &m_input;
    m_output.BufferType = SECBUFFER_TOKEN;
    // Starting from zero and null lets HasOutput and the destructor work even when no SSPI call
    // ever filled the buffer.
    m_output.cbBuffer = 0;
    m_output.pvBuffer = nullptr;
    m_outputDesc.ulVersion = SECBUFFER_VERSION;
    m_outputDesc.cBuffers = 1;
    m_outputDesc.pBuffers = &m_output;
}

SSPITokenBuffers::~SSPITokenBuffers()
{
    if (nullptr != m_output.pvBuffer)
    {
        FreeContextBuffer(m_output.pvBuffer);
    }
}

AutoArrayPtr<unsigned char> SSPITokenBuffers::CopyOutput() const
{
    // An allocated buffer of length zero also counts as no output here; the destructor still frees
    // it, as it tests the pointer alone.
    if (!HasOutput())
    {
        return AutoArrayPtr<unsigned char>();
    }
    AutoArrayPtr<unsigned char> token(m_output.cbBuffer);
    std::memcpy(token.Get(), m_output.pvBuffer, m_output.cbBuffer);
    return token;
}
