// The registry settings reader: which value kinds it reads and how, the
// DRIVER value, the roots and their fall-back, and the subkey walk.
#include "Support/PlatformAbstraction/RegistryConfigurationReader_Windows.h"
#include "tools/plat.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A key of the test's own under SOFTWARE of a hive, deleted with its tree.
class ScratchKey
{
public:
    // Creates the key and closes its handle at once, since Set and the destructor go back to it by
    // hive and path. EXPECT is used because a fatal gtest assertion cannot return out of a
    // constructor.
    ScratchKey(HKEY in_hive, const std::wstring& in_name) : m_hive(in_hive), m_path(L"SOFTWARE\\" + in_name)
    {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(m_hive, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                                 nullptr));
        RegCloseKey(key);
    }
    // Given a path, RegDeleteTreeW removes that key along with its subkeys and values, so subkeys
    // made through Set need no cleanup of their own.
    ~ScratchKey() { RegDeleteTreeW(m_hive, m_path.c_str()); }

    // A null in_subkey writes to the key itself. Otherwise RegSetKeyValueW creates the subkey when
    // it does not exist yet. in_size counts bytes, not characters, and lets a test store text with
    // no terminator or with extra ones.
    void Set(const wchar_t* in_subkey, const wchar_t* in_name, DWORD in_type, const void* in_data, DWORD in_size)
    {
        const std::wstring path = (nullptr == in_subkey) ? m_path : m_path + L"\\" + in_subkey;
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeyValueW(m_hive, path.c_str(), in_name, in_type, in_data, in_size));
    }
    void SetText(const wchar_t* in_subkey, const wchar_t* in_name, const std::wstring& in_text)
    {
        // The terminator is counted and the size is in bytes: "4" gives (1 + 1) * 2 = 4.
        Set(in_subkey, in_name, REG_SZ, in_text.c_str(), static_cast<DWORD>((in_text.size() + 1) * sizeof(wchar_t)));
    }
    tolva_wstring Path() const { return tolva_wstring(m_path.c_str()); }

private:
    HKEY m_hive;
    std::wstring m_path;
};

std::wstring UniqueName()
{
    return L"DocodbcTest-" + tolva_wstring(GetSwapFileName()).GetAsPlatformWString();
}

// An absent name gives "<absent>", so a value that was skipped can be told from one that was read
// as empty text.
std::string Value(const SectionConfigMap& in_map, const char* in_name)
{
    const SectionConfigMap::const_iterator found = in_map.find(tolva_wstring(in_name));
    return (in_map.end() == found) ? "<absent>" : found->second.GetWStringValue().GetAsAnsiString(ENC_UTF8);
}

} // namespace

TEST(WindowsRegistryReader, ValueKindsAndNames)
{
    ScratchKey scratch(HKEY_CURRENT_USER, UniqueName());
    scratch.SetText(nullptr, L"LogLevel", L"4");
    // The largest values of both integer kinds show that they are read unsigned: all 32 bits set
    // must give 4294967295, not -1.
    const DWORD allBits = 0xFFFFFFFF;
    scratch.Set(nullptr, L"Dword", REG_DWORD, &allBits, sizeof(allBits));
    const unsigned long long big = 18446744073709551615ull;
    scratch.Set(nullptr, L"Qword", REG_QWORD, &big, sizeof(big));
    // Six bytes with no terminator: the reader must take the length from the stored size and still
    // keep the final c.
    const wchar_t unterminated[] = {L'a', L'b', L'c'};
    scratch.Set(nullptr, L"NoNul", REG_SZ, unterminated, sizeof(unterminated));
    // Only one trailing NUL counts as the terminator, so the three stored characters read back as
    // x and one NUL.
    const wchar_t twoNuls[] = {L'x', L'\0', L'\0'};
    scratch.Set(nullptr, L"TwoNuls", REG_SZ, twoNuls, sizeof(twoNuls));
    // No data at all, while JustNul below holds a lone terminator. Both must be present with empty
    // text.
    scratch.Set(nullptr, L"Empty", REG_SZ, L"", 0);
    scratch.Set(nullptr, L"JustNul", REG_SZ, L"", sizeof(wchar_t));
    // The literal's own terminator is the fifth character, which closes the list. This kind and
    // REG_EXPAND_SZ are left out of the map.
    scratch.Set(nullptr, L"Multi", REG_MULTI_SZ, L"a\0b\0", 5 * sizeof(wchar_t));
    scratch.Set(nullptr, L"Expand", REG_EXPAND_SZ, L"%TEMP%", 7 * sizeof(wchar_t));
    scratch.SetText(nullptr, L"Driver", L"C:\\docodbc.dll");
    scratch.SetText(nullptr, L"DR\u0130VER", L"dotted");

    SectionConfigMap map;
    // Filled beforehand to show that loading merges into the map: Kept survives, and LOGLEVEL
    // gives way to the key's LogLevel although the case differs.
    map[tolva_wstring("Kept")] = Variant(tolva_wstring("before"));
    map[tolva_wstring("LOGLEVEL")] = Variant(tolva_wstring("2"));
    RegistryConfigurationReader(false).LoadConfiguration(map, tolva_wstring(""), scratch.Path(), nullptr, false);

    struct Case
    {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"Kept", "before"},        // what the key does not hold stays
        {"LogLevel", "4"},         // replaced by the key's value
        {"Dword", "4294967295"},
        {"Qword", "18446744073709551615"},
        {"NoNul", "abc"},
        {"TwoNuls", std::string("x\0", 2).c_str()},
        {"Empty", ""},
        {"JustNul", ""},
        {"Multi", "<absent>"},
        {"Expand", "<absent>"},
        {"Driver", "<absent>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (0 == strcmp("TwoNuls", c.name))
        {
            // The length is given explicitly because text built from a plain literal would end at
            // the first NUL and lose the one that must be kept.
            EXPECT_EQ(std::string("x\0", 2), Value(map, c.name));
            continue;
        }
        EXPECT_EQ(c.value, Value(map, c.name));
    }
    // Seven values read from the key (LogLevel, Dword, Qword, NoNul, TwoNuls, Empty, JustNul) plus
    // Kept. LOGLEVEL was replaced, not added a second time.
    EXPECT_EQ(8u, map.size()) << "the DRIVER spelled with a dotted capital I is skipped too";
    // Names are stored upper-cased when keys are not case-sensitive.
    EXPECT_EQ("LOGLEVEL", map.find(tolva_wstring("loglevel"))->first.GetAsAnsiString(ENC_UTF8));
    EXPECT_EQ(Variant::TYPE_UINT32, map.find(tolva_wstring("Dword"))->second.GetValueType());
    EXPECT_EQ(Variant::TYPE_UINT64, map.find(tolva_wstring("Qword"))->second.GetValueType());

    // Asked for, the driver values are read, names as written.
    SectionConfigMap all;
    // The constructor's true keeps names as written and the last argument lets the driver values
    // in. Lookup in the map ignores case either way.
    RegistryConfigurationReader(true).LoadConfiguration(all, tolva_wstring(""), scratch.Path(), nullptr, true);
    EXPECT_EQ("C:\\docodbc.dll", Value(all, "Driver"));
    EXPECT_EQ("LogLevel", all.find(tolva_wstring("LOGLEVEL"))->first.GetAsAnsiString(ENC_UTF8));
}

TEST(WindowsRegistryReader, RootsAndTheMachineFallBack)
{
    // Kept in a variable because both hives must hold the same path; otherwise neither key could
    // hide the other.
    const std::wstring name = UniqueName();
    ScratchKey machine(HKEY_LOCAL_MACHINE, name);
    machine.SetText(nullptr, L"OnlyMachine", L"m");
    RegistryConfigurationReader reader(false);

    // Only the machine has the key: the empty root falls back to it.
    SectionConfigMap fallBack;
    reader.LoadConfiguration(fallBack, tolva_wstring(""), machine.Path(), nullptr, false);
    EXPECT_EQ("m", Value(fallBack, "OnlyMachine"));

    // A current-user key hides the machine's entirely.
    ScratchKey user(HKEY_CURRENT_USER, name);
    user.SetText(nullptr, L"OnlyUser", L"u");
    // Path() carries no hive, so the root alone decides where to look. With the user's key
    // present, both spellings must stop there and not merge in the machine's values.
    for (const char* root : {"", "HKEY_CURRENT_USER"})
    {
        SCOPED_TRACE(root);
        SectionConfigMap map;
        reader.LoadConfiguration(map, tolva_wstring(root), user.Path(), nullptr, false);
        EXPECT_EQ("u", Value(map, "OnlyUser"));
        EXPECT_EQ("<absent>", Value(map, "OnlyMachine"));
    }
    SectionConfigMap machineOnly;
    reader.LoadConfiguration(machineOnly, tolva_wstring("HKEY_LOCAL_MACHINE"), machine.Path(), nullptr, false);
    EXPECT_EQ("m", Value(machineOnly, "OnlyMachine"));
    EXPECT_EQ("<absent>", Value(machineOnly, "OnlyUser"));

    // A missing key adds nothing; a root not written exactly is refused.
    SectionConfigMap missing;
    reader.LoadConfiguration(missing, tolva_wstring(""), tolva_wstring("SOFTWARE\\DocodbcNoSuchKey"), nullptr, false);
    EXPECT_TRUE(missing.empty());
    EXPECT_THROW(reader.LoadConfiguration(missing, tolva_wstring("hkey_local_machine"), machine.Path(), nullptr, false),
                 std::runtime_error);
}

TEST(WindowsRegistryReader, SubkeysBecomeLowerCaseSections)
{
    ScratchKey scratch(HKEY_CURRENT_USER, UniqueName());
    // A value directly under the key belongs to no subkey, so it must not produce a section; the
    // count of two below depends on that.
    scratch.SetText(nullptr, L"TopLevel", L"not read");
    scratch.SetText(L"Driver", L"LogLevel", L"3");
    scratch.SetText(L"Driver", L"Driver", L"skipped");
    scratch.SetText(L"Server", L"Port", L"27017");
    RegistryConfigurationReader reader(false);

    ConfigMap sections;
    // A null section name loads every subkey. This overload takes no driver flag and skips the
    // DRIVER value inside each section.
    reader.LoadConfiguration(sections, tolva_wstring(""), scratch.Path(), nullptr);
    ASSERT_EQ(2u, sections.size());
    // The map is ordered by name, so driver comes first and server last.
    EXPECT_EQ("driver", sections.begin()->first.GetAsAnsiString(ENC_UTF8));
    EXPECT_EQ("server", sections.rbegin()->first.GetAsAnsiString(ENC_UTF8));
    EXPECT_EQ("3", Value(sections.begin()->second, "LogLevel"));
    EXPECT_EQ("<absent>", Value(sections.begin()->second, "Driver"));
    EXPECT_EQ("27017", Value(sections.rbegin()->second, "Port"));

    // The wanted section is matched without regard to case, yet it is still stored under its
    // lower-case name.
    const tolva_wstring server("SERVER");
    ConfigMap one;
    reader.LoadConfiguration(one, tolva_wstring(""), scratch.Path(), &server);
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ("server", one.begin()->first.GetAsAnsiString(ENC_UTF8));
}
