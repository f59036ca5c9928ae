// The driver DLL's resources as the system reads them under Wine: the ETW
// provider's message table, found by FindResource and formatted by
// FormatMessage from the module, as an event consumer would, and its
// compiled manifest (read whole by wevt_template_test.py).
#include "testing/windows/DriverDll.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <windows.h>

namespace {

const wchar_t* const DRIVER_DLL = DOCODBC_DRIVER_DLL;
#ifdef _WIN64
// The provider GUID as it lies in memory (GUID layout).
const GUID PROVIDER_GUID = {0x880BD13D, 0x2842, 0x4A8E, {0x99, 0xF8, 0x9F, 0x64, 0x13, 0xCC, 0xB9, 0x87}};
#else
const GUID PROVIDER_GUID = {0xEEE3D7F3, 0xFF2D, 0x4A7B, {0xA2, 0x96, 0x5C, 0x9A, 0xA6, 0x9E, 0x99, 0x7B}};
#endif

class DriverModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As data: the DLL's code does not run.
        m_module = LoadLibraryExW(DRIVER_DLL, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_module) << "LoadLibraryEx failed: " << GetLastError();
    }
    void TearDown() override
    {
        if (nullptr != m_module)
        {
            FreeLibrary(m_module);
        }
    }

    // The message of an id formatted with one insert, as UTF-16.
    std::wstring Format(DWORD in_id, const wchar_t* in_insert)
    {
        wchar_t buffer[256];
        DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(in_insert)};
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, m_module, in_id, 0, buffer,
                           256, reinterpret_cast<va_list*>(inserts));
        return (0 == length) ? std::wstring(L"<no message>") : std::wstring(buffer, length);
    }

    // Resource 1 of a type, as the loader finds it: its bytes (null when
    // absent) and size.
    const unsigned char* ResourceOne(const wchar_t* in_type, DWORD& out_size)
    {
        out_size = 0;
        HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(1), in_type);
        HGLOBAL loaded = (nullptr == found) ? nullptr : LoadResource(m_module, found);
        if (nullptr == loaded)
        {
            return nullptr;
        }
        out_size = SizeofResource(m_module, found);
        return static_cast<const unsigned char*>(LockResource(loaded));
    }

    HMODULE m_module = nullptr;
};

} // namespace

TEST_F(DriverModule, TheMessageTableHoldsTheLevelAndEventTexts)
{
    const std::map<DWORD, std::wstring> expected = {
        {0x50000001, L"Critical\r\n"}, {0x50000002, L"Error\r\n"},       {0x50000003, L"Warning\r\n"},
        {0x50000004, L"Information\r\n"}, {0xB0000000, L"a line\r\n"}, {0xB0000001, L"a line\r\n"},
        {0xB0000002, L"a line\r\n"},  {0xB0000003, L"a line\r\n"},
    };
    for (const auto& message : expected)
    {
        SCOPED_TRACE(message.first);
        EXPECT_TRUE(message.second == Format(message.first, L"a line"));
    }
    // Nothing beyond the manifest's messages.
    for (DWORD absent : {DWORD(0x50000000), DWORD(0x50000005), DWORD(0xB0000004), DWORD(1)})
    {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(std::wstring(L"<no message>") == Format(absent, L"x"));
    }
}

TEST_F(DriverModule, TheMessageTableIsResourceOne)
{
    DWORD size = 0;
    const unsigned char* data = ResourceOne(reinterpret_cast<LPCWSTR>(RT_MESSAGETABLE), size);
    ASSERT_NE(nullptr, data);
    ASSERT_LE(4u, size);
    // Two runs of ids: the levels and the events.
    DWORD blocks = 0;
    std::memcpy(&blocks, data, 4);
    EXPECT_EQ(2u, blocks);
}

TEST_F(DriverModule, TheCompiledManifestIsResourceOneOfItsType)
{
    DWORD size = 0;
    const unsigned char* data = ResourceOne(L"WEVT_TEMPLATE", size);
    ASSERT_NE(nullptr, data);
    ASSERT_LE(36u, size);
    // The header: its signature, its size (the whole resource), version 3.1,
    // one provider named by its GUID.
    EXPECT_EQ(0, std::memcmp(data, "CRIM", 4));
    DWORD header[3] = {};
    std::memcpy(header, data + 4, sizeof(header));
    EXPECT_EQ(size, header[0]);
    EXPECT_EQ(0x00010003u, header[1]);
    EXPECT_EQ(1u, header[2]);
    EXPECT_EQ(0, std::memcmp(data + 16, &PROVIDER_GUID, sizeof(GUID)));
    DWORD provider = 0;
    std::memcpy(&provider, data + 32, 4);
    ASSERT_LE(provider + 4, size);
    EXPECT_EQ(0, std::memcmp(data + provider, "WEVT", 4));
}
