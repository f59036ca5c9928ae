#include "Support/Security/SecurityHelpers.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

OM_uint32 SecurityHelpers::ImportName(GSSAPIWrapper& in_api, const tolva_wstring& in_name, gss_name_t* out_name,
                                      OM_uint32* out_minor)
{
    std::string narrow = in_name.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    gss_buffer_desc buffer;
    buffer.length = narrow.size();
    buffer.value = &narrow[0];
    return in_api.gss_import_name(out_minor, &buffer, GSS_C_NO_OID, out_name);
}

tolva_wstring SecurityHelpers::DisplayName(GSSAPIWrapper& in_api, ILogger* in_log, const char* in_className,
                                           gss_name_t in_name, SupportErrorType in_error)
{
    OM_uint32 minor = 0;
    gss_buffer_desc display = GSS_C_EMPTY_BUFFER;
    const OM_uint32 major = in_api.gss_display_name(&minor, in_name, &display, nullptr);
    if (GSS_ERROR(major))
    {
        const tolva_wstring text = in_api.GetErrorMessage(major, minor);
        TOLVA_LOG_ERROR_IF(in_log, in_className, "GetName", "Failed to get display name: %s",
                           text.GetAsUTF8().c_str());
        ThrowWithText(in_error, text);
    }
    const tolva_wstring name(display.value, static_cast<tolva_int32>(display.length), ENC_LATIN1);
    in_api.gss_release_buffer(&minor, &display);
    return name;
}

AutoArrayPtr<unsigned char> SecurityHelpers::CopyToken(const gss_buffer_desc& in_buffer)
{
    AutoArrayPtr<unsigned char> token(in_buffer.length);
    if (0 != in_buffer.length)
    {
        std::memcpy(token.Get(), in_buffer.value, in_buffer.length);
    }
    return token;
}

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
