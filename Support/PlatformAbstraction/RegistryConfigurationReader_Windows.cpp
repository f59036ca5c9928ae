// The registry counterpart of the ini-file reader: the values of one key, or
// of each subkey of a key, into settings maps.
#include "Support/PlatformAbstraction/RegistryConfigurationReader_Windows.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "tools/tools.h"

#include <cstring>
#include <stdexcept>
#include <vector>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Closes the key when the scope ends, also when reading threw.
class KeyCloser
{
public:
    // Takes over the open key: nobody else may close it afterwards. Null is accepted and closes
    // nothing.
    explicit KeyCloser(HKEY in_key) : m_key(in_key) {}
    ~KeyCloser()
    {
        if (nullptr != m_key)
        {
            RegCloseKey(m_key);
        }
    }
    // A copy would close the same handle a second time.
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;

private:
    HKEY m_key;
};

std::string U8(const tolva_wstring& in_text)
{
    return in_text.GetAsAnsiString(ENC_UTF8);
}

// Gives null on any failure instead of throwing, so that OpenRegKey can go on to the next hive.
// The caller owns the returned key and wraps it in a KeyCloser.
HKEY DoOpenRegKey(HKEY in_hive, const tolva_wstring& in_path)
{
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(in_hive, in_path.GetAsPlatformWString().c_str(), 0, KEY_READ, &key);
    if (ERROR_SUCCESS != status)
    {
        // Registry calls return their error code directly, so the status itself is turned into
        // text.
        TR4CE(1, "RegOpenKeyExW(\"%s\") failed: %s", U8(in_path).c_str(),
              U8(GetLastErrorText(static_cast<DWORD>(status))).c_str());
        return nullptr;
    }
    return key;
}

// The current user's key first for the empty root, then the machine's.
HKEY OpenRegKey(const tolva_wstring& in_root, const tolva_wstring& in_path)
{
    const std::string root = U8(in_root);
    if ("HKEY_LOCAL_MACHINE" == root)
    {
        return DoOpenRegKey(HKEY_LOCAL_MACHINE, in_path);
    }
    // An explicit HKEY_CURRENT_USER takes the same path as the empty root and also falls back to
    // the machine's key. The fallback covers the whole key: values of the two hives are never
    // merged.
    if (root.empty() || ("HKEY_CURRENT_USER" == root))
    {
        HKEY key = DoOpenRegKey(HKEY_CURRENT_USER, in_path);
        return (nullptr != key) ? key : DoOpenRegKey(HKEY_LOCAL_MACHINE, in_path);
    }
    // Root names are compared exactly, so an abbreviation or other letter case ends here too.
    TR4CE(1, "Unhandled root: \"%s\"", root.c_str());
    throw std::runtime_error("Invalid root passed to RegistryConfigurationReader::LoadConfiguration().");
}

// Null means no subkey. Key "Software" with subkey "Main" gives "Software\Main".
tolva_wstring KeyPath(const tolva_wstring& in_key, const tolva_wstring* in_subkey)
{
    return (nullptr == in_subkey) ? in_key : in_key + tolva_wstring(L"\\") + *in_subkey;
}

// Stores one value under its name, replacing an entry the map already holds for it. The name comes
// by value because it may be upper-cased in place. Text becomes a string, the two number types
// unsigned integers; other types, such as REG_BINARY, leave the map untouched.
void RegValueToVariant(DWORD in_type, const unsigned char* in_data, DWORD in_size, tolva_wstring in_name,
                       bool in_caseSensitiveKeys, SectionConfigMap& io_map)
{
    if (!in_caseSensitiveKeys)
    {
        in_name.ToUpper(tolva_wstring::LOCALE_DEFAULT);
    }
    switch (in_type)
    {
        case REG_SZ:
        {
            tolva_wstring text(L"");
            // Less than one whole UTF-16 unit leaves the empty text.
            if (2 <= in_size)
            {
                // Works in two-byte units and drops an odd last byte. "ab" stored with its NUL has
                // 6 bytes, so 3 units, and count becomes 2; stored without it, 4 bytes give 2
                // units and nothing is cut.
                std::vector<wchar_t> units(in_size / 2);
                memcpy(units.data(), in_data, units.size() * 2);
                // One terminating NUL goes; a value stored with two keeps one.
                size_t count = units.size();
                if (L'\0' == units[count - 1])
                {
                    --count;
                }
                text = tolva_wstring(units.data(), static_cast<tolva_int32>(count));
            }
            TR4CE(2, "\"%s\" -> \"%s\"", U8(in_name).c_str(), U8(text).c_str());
            io_map[in_name] = Variant(text);
            return;
        }
        case REG_DWORD:
        {
            tolva_uint32 value = 0;
            // Shorter data fills the low bytes and leaves the rest zero: bytes 34 12 give 0x1234.
            // Longer data is cut to four bytes, so the copy never runs past value.
            memcpy(&value, in_data, (in_size < sizeof(value)) ? in_size : sizeof(value));
            TR4CE(2, "\"%s\" -> %u", U8(in_name).c_str(), value);
            io_map[in_name] = Variant(value);
            return;
        }
        case REG_QWORD:
        {
            tolva_uint64 value = 0;
            // The same limit as for REG_DWORD, with eight bytes.
            memcpy(&value, in_data, (in_size < sizeof(value)) ? in_size : sizeof(value));
            TR4CE(2, "\"%s\" -> %llu", U8(in_name).c_str(), static_cast<unsigned long long>(value));
            io_map[in_name] = Variant(value);
            return;
        }
        default:
            TR4CE(1, "\"%s\" has type %u, not handled currently, skipping.", U8(in_name).c_str(),
                  static_cast<unsigned>(in_type));
            return;
    }
}

// Sizes the buffers once for the longest name and data, then walks the values by index until
// Windows reports no more. If a call fails midway the function throws, and the values read so far
// stay in io_map.
void RegKeyValuesToMap(HKEY in_key, bool in_caseSensitiveKeys, SectionConfigMap& io_map, bool in_includeDriverValue)
{
    DWORD longestName = 0;
    DWORD longestData = 0;
    const LSTATUS info = RegQueryInfoKeyW(in_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &longestName, &longestData, nullptr, nullptr);
    if (ERROR_SUCCESS != info)
    {
        TR4CE(1, "RegQueryInfoKeyW() failed: %s", U8(GetLastErrorText(static_cast<DWORD>(info))).c_str());
        TOLVA_THROW(ProductException(tolva_wstring("RegKeyNotFound")));
    }
    // The reported name length leaves out the terminating NUL, hence the extra unit. The two extra
    // bytes below keep the data buffer from being empty.
    std::vector<wchar_t> name(longestName + 1);
    std::vector<unsigned char> data(longestData + 2);
    const tolva_wstring driver(L"DRIVER");
    for (DWORD index = 0;; ++index)
    {
        // Both sizes go in as capacity and come back as the length used, so they must be set again
        // on each pass.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LSTATUS status =
            RegEnumValueW(in_key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
        if (ERROR_NO_MORE_ITEMS == status)
        {
            return;
        }
        if (ERROR_SUCCESS != status)
        {
            TR4CE(1, "RegEnumValueW() failed: %s", U8(GetLastErrorText(static_cast<DWORD>(status))).c_str());
            throw std::runtime_error("RegistryConfigurationReader::LoadConfiguration() failed: RegEnumValueW() failed.");
        }
        const tolva_wstring valueName(name.data(), static_cast<tolva_int32>(nameLength));
        // Tested on the name as stored, before RegValueToVariant can upper-case it.
        if (!in_includeDriverValue &&
            (0 == valueName.Compare(driver, tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I)))
        {
            TR4CE(2, "Skipping \"%s\"", U8(valueName).c_str());
            continue;
        }
        RegValueToVariant(type, data.data(), dataSize, valueName, in_caseSensitiveKeys, io_map);
    }
}

// Finds or creates the section for a name. Lower-casing makes "Main" and "MAIN" share one section,
// whatever m_caseSensitiveKeys says, since that switch only concerns value names. Values loaded
// into an existing section add to it.
SectionConfigMap& SectionOf(ConfigMap& io_sections, tolva_wstring in_name)
{
    in_name.ToLower(tolva_wstring::LOCALE_DEFAULT);
    ConfigMap::iterator found = io_sections.find(in_name);
    if (io_sections.end() == found)
    {
        // A new section compares its value names in the same way as the outer map compares section
        // names.
        found = io_sections
                    .emplace(in_name, SectionConfigMap(tolva_wstring::CaseInsensitiveComparator(
                                          io_sections.key_comp().GetBehaviour())))
                    .first;
    }
    return found->second;
}

} // namespace

// With false, value names are stored in upper case; with true, as the registry has them.
RegistryConfigurationReader::RegistryConfigurationReader(bool in_caseSensitiveKeys)
    : m_caseSensitiveKeys(in_caseSensitiveKeys)
{
}

RegistryConfigurationReader::~RegistryConfigurationReader() = default;

// Reads the values of one key into a flat map. A key that cannot be opened is no error: io_map
// stays as it was, and only the trace tells.
void RegistryConfigurationReader::LoadConfiguration(SectionConfigMap& io_map, const tolva_wstring& in_root,
                                                    const tolva_wstring& in_key, const tolva_wstring* in_subkey,
                                                    bool in_includeDriverValue)
{
    HKEY key = OpenRegKey(in_root, KeyPath(in_key, in_subkey));
    if (nullptr == key)
    {
        return;
    }
    // Stands outside the try block, so the key is closed on a normal return as well as after the
    // rethrow.
    KeyCloser closer(key);
    try
    {
        RegKeyValuesToMap(key, m_caseSensitiveKeys, io_map, in_includeDriverValue);
    }
    catch (...)
    {
        TR4CE(1, "Rethrowing current exception");
        throw;
    }
}

// Fills one section from the given subkey or, when in_subkey is null, one section per direct
// subkey of in_key. Values named DRIVER are left out in both cases.
void RegistryConfigurationReader::LoadConfiguration(ConfigMap& io_sections, const tolva_wstring& in_root,
                                                    const tolva_wstring& in_key, const tolva_wstring* in_subkey)
{
    if (nullptr != in_subkey)
    {
        HKEY key = OpenRegKey(in_root, KeyPath(in_key, in_subkey));
        if (nullptr == key)
        {
            return;
        }
        KeyCloser closer(key);
        // SectionOf runs before the read, so an opened key without values still yields an empty
        // section, while one that cannot be opened yields none.
        RegKeyValuesToMap(key, m_caseSensitiveKeys, SectionOf(io_sections, *in_subkey), false);
        return;
    }
    // Only the subkeys are read from here on; values held directly by this key are ignored.
    HKEY key = OpenRegKey(in_root, in_key);
    if (nullptr == key)
    {
        return;
    }
    KeyCloser closer(key);
    try
    {
        DWORD longestSubkey = 0;
        const LSTATUS info = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestSubkey, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
        if (ERROR_SUCCESS != info)
        {
            TR4CE(1, "RegQueryInfoKeyW() failed: %s", U8(GetLastErrorText(static_cast<DWORD>(info))).c_str());
            TOLVA_THROW(ProductException(tolva_wstring("RegKeyNotFound")));
        }
        // Room for the NUL, which the reported length does not count.
        std::vector<wchar_t> name(longestSubkey + 1);
        for (DWORD index = 0;; ++index)
        {
            // The size is passed by value here, so it needs no resetting. The name comes back
            // NUL-terminated, which the uses of name.data() below rely on.
            const LSTATUS status = RegEnumKeyW(key, index, name.data(), static_cast<DWORD>(name.size()));
            if (ERROR_NO_MORE_ITEMS == status)
            {
                return;
            }
            if (ERROR_SUCCESS != status)
            {
                TR4CE(1, "RegEnumKeyW() failed: %s", U8(GetLastErrorText(static_cast<DWORD>(status))).c_str());
                throw std::runtime_error("RegistryConfigurationReader::LoadConfiguration() failed: RegEnumKeyW() failed.");
            }
            HKEY subkey = nullptr;
            // Opened relative to key, so the hive chosen by OpenRegKey holds for the subkeys too.
            // Unlike the top key, a subkey that cannot be opened ends the load with an exception.
            const LSTATUS opened = RegOpenKeyExW(key, name.data(), 0, KEY_READ, &subkey);
            if (ERROR_SUCCESS != opened)
            {
                TR4CE(1, "RegOpenKeyExW() failed: %s", U8(GetLastErrorText(static_cast<DWORD>(opened))).c_str());
                throw std::runtime_error(
                    "RegistryConfigurationReader::LoadConfiguration() failed: RegOpenKeyExW() failed.");
            }
            // Closes at the end of each pass, so at most one subkey is open at a time.
            KeyCloser subkeyCloser(subkey);
            RegKeyValuesToMap(subkey, m_caseSensitiveKeys, SectionOf(io_sections, tolva_wstring(name.data())), false);
        }
    }
    catch (...)
    {
        // Sections filled before the failure remain in io_sections.
        TR4CE(1, "Rethrowing current exception");
        throw;
    }
}
