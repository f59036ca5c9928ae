// Reads whole sections of odbc.ini.
#include "ODBC/ConnectionSettings/ODBCIniReader.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/AutoPtr.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

#include <atomic>
#include <climits>
#include <vector>

namespace Tolva {
namespace ODBC {

namespace {

// Copies one section of an ini file into a settings map through SQLGetPrivateProfileString, found
// at run time in the ODBC installer library. GetKeyValuePairs picks the file and gets the function
// from s_odbcInstLib, which loads the library on first use and shares it between threads.
// GetKeyValuePairsT then asks for the key names and afterwards for one value per name, with
// IniReaderCallGrowing enlarging the buffer until an answer fits. UnloadODBCInstLib must not run
// while a read is under way, because the reader calls a function inside the library.
const char* const INI_READER_NS = "Tolva::ODBC";
const char* const INI_READER_CLASS = "ODBCIniReader";
const char* const ODBC_INI_FILE = ".odbc.ini";
const char* const ODBCINST_INI_FILE = ".odbcinst.ini";
const int INI_READER_FIRST_SIZE = 4096;

// The calling convention must match the installer library's, since the pointer comes from an
// untyped symbol lookup that checks nothing.
typedef int(TOLVA_ODBC_ENTRY* GetPrivateProfileStringFn)(const char*, const char*, const char*, char*, int,
                                                          const char*);
typedef void (*ClearIniCacheFn)();

// Accepts the first candidate that exports SQLGetPrivateProfileString and
// remembers where it is.
class ODBCInstLibPredicate : public SharedLibrary::Predicate
{
public:
    bool IsAcceptable(const SharedLibrary& in_library) const override
    {
        m_function = in_library.GetSymbol("SQLGetPrivateProfileString", false);
        return nullptr != m_function;
    }

    mutable void* m_function = nullptr;
};

struct ODBCInstLib
{
    ODBCInstLib(std::vector<tolva_wstring> in_candidates, const ODBCInstLibPredicate& in_predicate)
        : m_library(in_candidates, in_predicate, nullptr),
          m_getPrivateProfileString(reinterpret_cast<GetPrivateProfileStringFn>(in_predicate.m_function)),
          m_clearIniCache(reinterpret_cast<ClearIniCacheFn>(m_library.GetSymbol("__clear_ini_cache", false)))
    {
        TOLVA_ASSERT(m_getPrivateProfileString);
    }

    // The body runs before m_library is destroyed, so the cache function is still mapped when it
    // is called.
    ~ODBCInstLib()
    {
        if (nullptr != m_clearIniCache)
        {
            m_clearIniCache();
        }
    }

    // Declared first because members are initialised in declaration order: building m_library runs
    // the predicate, and the next member reads the function it found. Placed later,
    // m_getPrivateProfileString would be null.
    SharedLibrary m_library;
    GetPrivateProfileStringFn m_getPrivateProfileString;
    ClearIniCacheFn m_clearIniCache;
};

// The loaded library, made on first use under its lock.
class ODBCInstLibSingleton
{
public:
    ~ODBCInstLibSingleton() { Unload(); }

    // Double-checked locking: the acquire load pairs with the release store, so a thread that sees
    // the pointer also sees the finished object. If Load throws, m_instance stays null and the
    // next call tries again.
    const ODBCInstLib& Get()
    {
        const ODBCInstLib* instance = m_instance.load(std::memory_order_acquire);
        if (nullptr != instance)
        {
            return *instance;
        }
        CriticalSectionLock lock(m_criticalSection);
        instance = m_instance.load(std::memory_order_acquire);
        if (nullptr == instance)
        {
            instance = Load();
            m_instance.store(instance, std::memory_order_release);
        }
        return *instance;
    }

    void Unload()
    {
        const ODBCInstLib* instance = nullptr;
        {
            CriticalSectionLock lock(m_criticalSection);
            instance = m_instance.load(std::memory_order_acquire);
            // A library that cannot empty its cache of ini values would
            // lose that memory with every unload: it stays loaded.
            if ((nullptr == instance) || (nullptr == instance->m_clearIniCache))
            {
                return;
            }
            // Cleared under the lock, deleted after it: a concurrent Get finds null and loads a
            // fresh instance rather than picking up the dying one.
            m_instance.store(nullptr, std::memory_order_release);
        }
        std::atomic_thread_fence(std::memory_order_seq_cst);
        delete instance;
    }

private:
    static const ODBCInstLib* Load()
    {
        try
        {
            // The process first: a driver manager has its installer loaded.
            std::vector<tolva_wstring> candidates{tolva_wstring()};
            for (const std::string& name : TolvaSettingReader::GetODBCInstLibs())
            {
                candidates.push_back(tolva_wstring(name));
            }
            ODBCInstLibPredicate predicate;
            return new ODBCInstLib(candidates, predicate);
        }
        catch (...)
        {
            // Whatever went wrong, the caller sees one exception type, with the original
            // diagnostic as its parameter.
            TOLVA_THROW(ODBCInternalException(
                LocalizableDiagnostic(ODBC_ERROR, tolva_wstring("NoSQLGetPrivateProfileString"),
                                      std::vector<LocalizableString>{
                                          ErrorException::GetCurrentExceptionLocalizableDiagnostic(-1)})));
        }
    }

    std::atomic<const ODBCInstLib*> m_instance{nullptr};
    CriticalSection m_criticalSection;
};

ODBCInstLibSingleton s_odbcInstLib;

// Calls in_call (buffer, size) until the answer fits; false on failure.
template <typename Call>
bool IniReaderCallGrowing(std::vector<char>& io_buffer, ILogger* in_logger, int& out_length, Call in_call)
{
    // An answer of size - 1 or more may have been cut off, so it is asked for again. With 4096
    // bytes, 4094 is accepted, while 4095 leads to a retry with 8192 even if the text just fitted.
    for (;;)
    {
        const int size = static_cast<int>(io_buffer.size());
        const int result = in_call(io_buffer.data(), size);
        if (0 > result)
        {
            return false;
        }
        if (result < size - 1)
        {
            out_length = result;
            return true;
        }
        if (INT_MAX == size)
        {
            TOLVA_LOG_AND_TR4CE(in_logger, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, INI_READER_NS, INI_READER_CLASS,
                                "GetKeyValuePairsT", "SQLGetPrivateProfileString result too large.");
            return false;
        }
        // Doubling 2^30 would overflow int, so the step after it is INT_MAX; if that is filled
        // too, the loop gives up.
        io_buffer.assign((size >= (1 << 30)) ? static_cast<size_t>(INT_MAX) : static_cast<size_t>(size) * 2, '\0');
    }
}

template <typename Function>
void GetKeyValuePairsT(Function in_function, const std::string& in_section, const char* in_fileName,
                       DSI::DSIConnSettingRequestMap& io_settings, ILogger* in_logger)
{
    const EncodingType encoding = tolva_wstring::GetAppCharEncoding();
    std::vector<char> keys(INI_READER_FIRST_SIZE, '\0');
    int keysLength = 0;
    // A null key name asks for the list of names. For a missing section the default "" comes back,
    // the length is 0 and the loop below does not run.
    if (!IniReaderCallGrowing(keys, in_logger, keysLength, [&](char* io_buffer, int in_size) {
            return in_function(in_section.c_str(), nullptr, "", io_buffer, in_size, in_fileName);
        }))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("SQLGetPrivateProfileStringGetKeysFailed"),
                                          std::vector<tolva_wstring>{tolva_wstring(in_section),
                                                                     tolva_wstring(in_fileName)}));
    }
    std::vector<char> value(INI_READER_FIRST_SIZE, '\0');
    // Names follow one another, each ended by a NUL, the list by an empty one.
    for (size_t position = 0; (position < static_cast<size_t>(keysLength)) && ('\0' != keys[position]);)
    {
        const std::string rawName(&keys[position]);
        // With "Host\0Port\0" the first name has 4 characters, so position goes to 5, the P of
        // Port, and then to 10, where keysLength ends the loop.
        position += rawName.size() + 1;
        tolva_wstring key(rawName.c_str(), static_cast<tolva_int32>(rawName.size()));
        key.Trim();
        const std::string narrowKey = key.GetAsAnsiString(encoding);
        int valueLength = 0;
        // The value buffer is reused and keeps its grown size for later keys. A throw here leaves
        // the pairs stored so far in io_settings.
        if (!IniReaderCallGrowing(value, in_logger, valueLength, [&](char* io_buffer, int in_size) {
                return in_function(in_section.c_str(), narrowKey.c_str(), "", io_buffer, in_size, in_fileName);
            }))
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("SQLGetPrivateProfileStringGetValueFailed"),
                                              std::vector<tolva_wstring>{key, tolva_wstring(in_section),
                                                                         tolva_wstring(in_fileName)}));
        }
        io_settings[key] = Variant(tolva_wstring(value.data(), valueLength));
    }
}

} // namespace

void ODBCIniReader::GetKeyValuePairs(Source in_source, const tolva_wstring& in_section,
                                     DSI::DSIConnSettingRequestMap& io_settings, ILogger* in_logger)
{
    const char* fileName = nullptr;
    switch (in_source)
    {
        case ODBC_INI: fileName = ODBC_INI_FILE; break;
        case ODBCINST_INI: fileName = ODBCINST_INI_FILE; break;
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_source));
    }
    const std::string section = in_section.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    GetKeyValuePairsT(s_odbcInstLib.Get().m_getPrivateProfileString, section, fileName, io_settings, in_logger);
}

void ODBCIniReader::UnloadODBCInstLib()
{
    s_odbcInstLib.Unload();
}

} // namespace ODBC
} // namespace Tolva
