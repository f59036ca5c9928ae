// Stored secrets protected with Windows Data Protection (CryptProtectData),
// kept in the data source as the Base64 text of the protected blob.
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cstring>

#include <windows.h>
#include <wincrypt.h>

namespace Tolva {
namespace DriverSupport {

bool DSEncryptionUtils::DPAPIEncrypt(const char* in_value, bool in_machineScope, DATA_BLOB* out_blob)
{
    TOLVA_ASSERT(nullptr != in_value);
    DATA_BLOB input;
    input.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(in_value));
    input.cbData = static_cast<DWORD>(strlen(in_value) + 1);
    return FALSE != CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr,
                                     in_machineScope ? CRYPTPROTECT_LOCAL_MACHINE : 0, out_blob);
}

bool DSEncryptionUtils::DPAPIDecrypt(DATA_BLOB* in_blob, std::string& out_value)
{
    DATA_BLOB output = {0, nullptr};
    if (FALSE == CryptUnprotectData(in_blob, nullptr, nullptr, nullptr, nullptr, 0, &output))
    {
        return false;
    }
    // The stored terminator ends the text; a blob without one is read whole.
    const char* bytes = reinterpret_cast<const char*>(output.pbData);
    out_value.assign(bytes, strnlen(bytes, output.cbData));
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return true;
}

std::string DSEncryptionUtils::ProtectPassword(const std::string& in_password, bool in_machineScope)
{
    DATA_BLOB blob = {0, nullptr};
    if (!DPAPIEncrypt(in_password.c_str(), in_machineScope, &blob))
    {
        TR4CE(1, "CryptProtectData failed: %lu", static_cast<unsigned long>(GetLastError()));
        return std::string();
    }
    std::string text;
    Base64Encode(blob.pbData, blob.cbData, text);
    LocalFree(blob.pbData);
    return text;
}

Support::tolva_wstring DSEncryptionUtils::UnprotectPassword(const Support::tolva_wstring& in_stored)
{
    const std::string text = in_stored.GetAsAnsiString(Support::ENC_UTF8);
    if (text.empty())
    {
        return Support::tolva_wstring::Empty();
    }
    Support::AutoArrayPtr<unsigned char> bytes;
    Base64Decode(text, bytes);
    if (bytes.IsNull() || (0 == bytes.GetLength()))
    {
        return Support::tolva_wstring::Empty();
    }
    DATA_BLOB blob;
    blob.pbData = bytes.Get();
    blob.cbData = static_cast<DWORD>(bytes.GetLength());
    std::string clear;
    if (!DPAPIDecrypt(&blob, clear))
    {
        return Support::tolva_wstring::Empty();
    }
    if (clear.empty())
    {
        return Support::tolva_wstring::Empty();
    }
    // Protected as UTF-8 (see the callers), so read back as UTF-8 whatever
    // the application's character encoding.
    const Support::tolva_wstring result = Support::tolva_wstring::CreateFromUTF8(clear);
    SecureZeroMemory(&clear[0], clear.size());
    return result;
}

} // namespace DriverSupport
} // namespace Tolva
