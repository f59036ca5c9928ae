// Checks that a file's access list grants access to the user of this
// process alone (under Wine, which grants the local system account every
// file it stores, that account too).
#pragma once

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <string>
#include <windows.h>

namespace WindowsTest {

// Wine's ntdll exports wine_get_version and the one of Windows does not. GetModuleHandleW adds no
// reference to the module, so there is nothing to release.
inline bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return (nullptr != ntdll) && (nullptr != GetProcAddress(ntdll, "wine_get_version"));
}

// Returns void because the ASSERT macros leave the function with a plain return; after such a
// failure the calling test carries on.
inline void ExpectOwnerOnly(const std::wstring& in_path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              GetNamedSecurityInfoW(in_path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &dacl, nullptr, &descriptor));
    // A null access list would grant everyone full access, so it has to fail here.
    ASSERT_NE(nullptr, dacl);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    unsigned char buffer[256];
    DWORD length = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length));
    CloseHandle(token);
    // This points into buffer, not into the token, so it outlives the closed handle.
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    bool userFound = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i)
    {
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &entry));
        const ACCESS_ALLOWED_ACE* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // The SID lies inside the entry, starting at SidStart, and must not be freed.
        PSID sid = const_cast<DWORD*>(&ace->SidStart);
        char* text = nullptr;
        ConvertSidToStringSidA(sid, &text);
        SCOPED_TRACE((nullptr != text) ? text : "?");
        LocalFree(text);
        // Every entry allows.
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
        userFound = userFound || EqualSid(sid, user);
        EXPECT_TRUE(EqualSid(sid, user) || (UnderWine() && IsWellKnownSid(sid, WinLocalSystemSid)));
    }
    // An empty list would pass the loop untouched, so the user's own entry is demanded separately.
    EXPECT_TRUE(userFound);
    // The list points into the descriptor, so this one call, after the last use of both, frees
    // them together.
    LocalFree(descriptor);
}

} // namespace WindowsTest
