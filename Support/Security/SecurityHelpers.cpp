// Small pieces the GSS-API classes share: importing a name, displaying one, copying a token.
#include "Support/Security/SecurityHelpers.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

// Carries names and tokens between the program's own types and GSS-API buffers, and turns failed
// calls into exceptions. ImportName hands over the result code for its caller to check, while the
// display functions throw through LogAndThrow, which fetches the library's text, logs it and
// passes it to ThrowWithText. InputBuffer only points at a token's bytes, whereas CopyToken makes
// an array of its own.
OM_uint32 SecurityHelpers::ImportName(GSSAPIWrapper& in_api, const tolva_wstring& in_name, gss_name_t* out_name,
                                      OM_uint32* out_minor)
{
    std::string narrow = in_name.GetAsPlatformString();
    gss_buffer_desc buffer;
    buffer.length = narrow.size();
    buffer.value = &narrow[0];
    return in_api.gss_import_name(out_minor, &buffer, GSS_C_NO_OID, out_name);
}

// The library allocates the bytes behind display, so they go back through gss_release_buffer once
// the string is built. That call may overwrite minor, which is no longer needed by then.
tolva_wstring SecurityHelpers::DisplayName(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className,
                                           gss_name_t in_name, SupportErrorType in_error)
{
    OM_uint32 minor = 0;
    gss_buffer_desc display = GSS_C_EMPTY_BUFFER;
    const OM_uint32 major = in_api.gss_display_name(&minor, in_name, &display, nullptr);
    if (GSS_ERROR(major))
    {
        LogAndThrow(in_api, in_log, in_className, "GetName", "Failed to get display name", major, minor, in_error);
    }
    const tolva_wstring name(display.value, static_cast<tolva_int32>(display.length), ENC_LATIN1);
    in_api.gss_release_buffer(&minor, &display);
    return name;
}

// The local object's destructor releases the name after DisplayName has returned or thrown. It
// holds io_name by reference, so the release acts on the caller's own handle and the caller must
// not use the name afterwards.
tolva_wstring SecurityHelpers::DisplayAndReleaseName(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className,
                                                     gss_name_t& io_name, SupportErrorType in_error)
{
    struct NameRelease
    {
        GSSAPIWrapper& m_api;
        gss_name_t& m_name;
        ~NameRelease()
        {
            OM_uint32 ignored = 0;
            m_api.gss_release_name(&ignored, &m_name);
        }
    } release{in_api, io_name};
    return DisplayName(in_api, in_log, in_className, io_name, in_error);
}

AutoArrayPtr<unsigned char> SecurityHelpers::CopyToken(const gss_buffer_desc& in_buffer)
{
    AutoArrayPtr<unsigned char> token(in_buffer.length);
    // An empty buffer may have a null value, which memcpy must not be given even for zero bytes.
    if (0 != in_buffer.length)
    {
        std::memcpy(token.Get(), in_buffer.value, in_buffer.length);
    }
    return token;
}

// The result points to out_buffer, which in turn points into in_token, so both must outlive the
// GSS-API call that reads them. For a null or empty token out_buffer is left untouched; use the
// returned pointer, not out_buffer itself.
gss_buffer_t SecurityHelpers::InputBuffer(const AutoArrayPtr<unsigned char>& in_token, gss_buffer_desc& out_buffer)
{
    if (in_token.IsNull() || (0 == in_token.GetLength()))
    {
        return GSS_C_NO_BUFFER;
    }
    out_buffer.length = in_token.GetLength();
    out_buffer.value = in_token.Get();
    return &out_buffer;
}

void SecurityHelpers::ThrowWithText(SupportErrorType in_error, const tolva_wstring& in_text)
{
    TOLVA_THROW(SupportException(SupportError(in_error), std::vector<tolva_wstring>{in_text}));
}

void SecurityHelpers::LogAndThrow(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className,
                                  const char* in_functionName, const char* in_what, OM_uint32 in_major,
                                  OM_uint32 in_minor, SupportErrorType in_error)
{
    // Both status codes are needed: the major one gives the general GSS-API error, the minor one
    // the mechanism's own reason.
    const tolva_wstring text = in_api.GetErrorMessage(in_major, in_minor);
    TOLVA_LOG_ERROR_IF(in_log, in_className, in_functionName, "%s: %s", in_what, text.GetAsUTF8().c_str());
    ThrowWithText(in_error, text);
}
