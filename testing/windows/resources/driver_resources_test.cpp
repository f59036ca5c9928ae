// The driver DLL's resources as the system reads them under Wine: the ETW
// provider's message table, found by FindResource and formatted by
// FormatMessage from the module, as an event consumer would.
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <windows.h>

namespace {

class DriverModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As data: the DLL's code does not run.
        m_module = LoadLibraryExW(L"DocODBC_tv64.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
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
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_MESSAGETABLE));
    ASSERT_NE(nullptr, found);
    HGLOBAL loaded = LoadResource(m_module, found);
    ASSERT_NE(nullptr, loaded);
    const unsigned char* data = static_cast<const unsigned char*>(LockResource(loaded));
    const DWORD size = SizeofResource(m_module, found);
    ASSERT_LE(4u, size);
    // Two runs of ids: the levels and the events.
    DWORD blocks = 0;
    std::memcpy(&blocks, data, 4);
    EXPECT_EQ(2u, blocks);
}
