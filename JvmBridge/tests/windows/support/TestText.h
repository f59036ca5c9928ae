// UTF-8 and UTF-16 texts of the Windows tests of the bridges and the launcher.
#pragma once

#include <windows.h>

#include <string>

namespace BridgeTests {

inline std::string UTF8(const std::wstring& in_text)
{
    // The conversion call reports a zero input length as an error, so empty text is answered here.
    if (in_text.empty())
    {
        return std::string();
    }
    // The first call only measures, in bytes. The length passed excludes the terminator, so none
    // is counted: one "é" gives 2.
    const int size = WideCharToMultiByte(CP_UTF8, 0, in_text.data(), static_cast<int>(in_text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, in_text.data(), static_cast<int>(in_text.size()), &text[0], size, nullptr,
                        nullptr);
    return text;
}

inline std::wstring Wide(const std::string& in_text)
{
    if (in_text.empty())
    {
        return std::wstring();
    }
    // The same two passes in reverse, measured in UTF-16 units: the 2 bytes of "é" give 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, in_text.data(), static_cast<int>(in_text.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, in_text.data(), static_cast<int>(in_text.size()), &text[0], size);
    return text;
}

} // namespace BridgeTests
