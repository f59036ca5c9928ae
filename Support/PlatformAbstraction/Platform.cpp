// The process-wide platform object: the shared text converter, the locale's name, the driver type.
#include "Support/PlatformAbstraction/Platform.h"

#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"
#include "Support/PlatformAbstraction/ICU/ODBCStringConverter.h"
#include "Support/PlatformAbstraction/ICU/WideStreamConverterFactory.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"
#include "Support/PlatformAbstraction/Platform_MacOS.h"
#include "Support/TolvaAbort.h"
#include "tools/sock.h"
#include "tools/tools.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pthread.h>
#include <unicode/locid.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Tolva;
using namespace Tolva::Support;

// Keeps one Platform object alive from the first InitializePlatform to the last matching
// UninitializePlatform, counted in s_initCount. Both change the count under s_mutex, which also
// guards the first creation of the ODBC converter. GetPlatform takes no lock, so its pointer is
// good only while the caller's own initialisation is still counted. The constructor installs the
// text converter that tolva_wstring uses, and the destructor takes it out before the members go.
// Apart from the locale's name, which is taken once, locale, user and process queries are answered
// afresh on each call.
Platform* Platform::s_platform = nullptr;
std::atomic<int> Platform::s_initCount(0);
std::atomic<bool> Platform::s_traceToStdErr(false);

namespace {

// Plain, not recursive: the platform's own calls never nest.
pthread_mutex_t s_mutex = PTHREAD_MUTEX_INITIALIZER;

class MutexLock
{
public:
    MutexLock() { pthread_mutex_lock(&s_mutex); }
    ~MutexLock() { pthread_mutex_unlock(&s_mutex); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
};

} // namespace

Platform* Platform::InitializePlatform(bool in_traceToStdErr, DriverType in_driverType)
{
    // Tests the argument, not the stored switch, which the first call has yet to set. The count is
    // read before the lock, so another thread may change it in between.
    if (in_traceToStdErr)
    {
        fprintf(stderr, "Entering Tolva::Platform::InitializePlatform(true) with s_initCount ==%d.\n", s_initCount.load());
        fflush(stderr);
    }
    MutexLock lock;
    if (0 < s_initCount)
    {
        // A later call can turn the switch on but never off: passing false leaves it as it was.
        // The driver type of a later call is not looked at; AddDriverType extends it.
        if (in_traceToStdErr)
        {
            TOLVA_ASSERT(s_platform);
            s_traceToStdErr.store(true);
        }
    }
    else
    {
        TOLVA_ASSERT(!s_platform);
        s_platform = new Platform(in_traceToStdErr, in_driverType);
    }
    // Counted only after construction, so if the constructor throws, the count stays 0 and the
    // next call starts anew.
    ++s_initCount;
    return s_platform;
}

void Platform::UninitializePlatform()
{
    if (s_traceToStdErr.load())
    {
        fprintf(stderr, "Entering Tolva::Platform::UninitializePlatform() with s_initCount ==%d.\n", s_initCount.load());
        fflush(stderr);
    }
    MutexLock lock;
    TOLVA_ASSERT(s_initCount);
    TOLVA_ASSERT(s_platform);
    --s_initCount;
    // With two initialisations the first call here goes from 2 to 1 and keeps the object; the
    // second reaches 0 and deletes it, still under the lock.
    if (0 == s_initCount)
    {
        delete s_platform;
        s_platform = nullptr;
    }
}

Platform* Platform::GetPlatform()
{
    return s_platform;
}

// Works without a platform object, but creating one overwrites the switch with the constructor's
// argument.
void Platform::SetLogToStdErr(bool in_traceToStdErr)
{
    s_traceToStdErr.store(in_traceToStdErr);
}

bool Platform::GetLogToStdErr()
{
    return s_traceToStdErr.load();
}

void Platform::LogToStdErr(const std::string& in_message)
{
    TR4CE(1, "%s", in_message.c_str());
    if (s_traceToStdErr.load())
    {
        // The message is passed as an argument, so a percent sign in it is not taken as a format.
        fprintf(stderr, "%s\n", in_message.c_str());
        fflush(stderr);
    }
}

Platform::Platform(bool in_traceToStdErr, DriverType in_driverType)
    : m_locale(icu::Locale::getDefault().getName()),
      m_wstrConverter(new WideStringConverter(GetTlconvDirectConverters())),
      m_wStreamConvFactory(new WideStreamConverterFactory(true, GetTlconvDirectConverters().m_getProc)),
      m_odbcConverter(nullptr), m_driverType(in_driverType), m_useOptimizedStreamConverters(true)
{
    s_traceToStdErr.store(in_traceToStdErr);
    sock_init();
    // Hands out a bare pointer while m_wstrConverter keeps ownership, which is why the destructor
    // must reset it first.
    tolva_wstring::SetWStringConverter(m_wstrConverter.get());
}

Platform::~Platform()
{
    // Wide strings go straight through ICU again before the converter goes.
    tolva_wstring::SetWStringConverter(nullptr);
    OpenSslWrapper::ReleaseInstance();
    sock_exit();
}

void Platform::SetUseOptimizedStreamConverters(bool in_use)
{
    m_useOptimizedStreamConverters.store(in_use);
    m_wStreamConvFactory->SetUseTlconv(in_use);
}

IODBCStringConverter* Platform::GetODBCStringConverter()
{
    IODBCStringConverter* converter = m_odbcConverter.load();
    if (nullptr == converter)
    {
        MutexLock lock;
        // Looks again under the lock, because another thread may have made the converter between
        // the first look and the locking.
        converter = m_odbcConverter.load();
        if (nullptr == converter)
        {
            m_odbcConverterHolder.reset(new ODBCStringConverter());
            converter = m_odbcConverterHolder.get();
            // Stored last, so a reader without the lock sees either null or a finished converter.
            m_odbcConverter.store(converter);
        }
    }
    return converter;
}

tolva_string Platform::GetLocaleLanguage() const
{
    return icu::Locale::getDefault().getLanguage();
}

tolva_string Platform::GetProcessLocale() const
{
    const icu::Locale& locale = icu::Locale::getDefault();
    // A default locale of en_US gives "en-US".
    return tolva_string(locale.getLanguage()) + "-" + locale.getCountry();
}

tolva_wstring Platform::GetInitialValue() const
{
#if defined(_WIN32)
    const char* home = getenv("USERPROFILE");
#else
    const char* home = getenv("HOME");
#endif
    return (nullptr == home) ? tolva_wstring() : tolva_wstring(home);
}

tolva_wstring Platform::GetApplicationName() const
{
#if defined(__APPLE__)
    return MacOS::GetApplicationName();
#else
    return tolva_wstring("Unknown");
#endif
}

tolva_wstring Platform::GetCurrentUserName() const
{
#if defined(_WIN32)
    wchar_t name[257] = {};
    DWORD length = 257;
    if (!GetUserNameW(name, &length))
    {
        TR4CE(1, "Failed to retrieve username (Error code %lu); using empty string instead", GetLastError());
        return tolva_wstring("");
    }
    return tolva_wstring(name);
#else
    char buffer[1024];
    passwd entry;
    passwd* found = nullptr;
    // A result other than 0, such as ERANGE when the entry does not fit the buffer, ends in the
    // empty name below.
    const int rc = getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found);
    if (0 != rc)
    {
        TR4CE(1, "Failed to retrieve username (Error code %d); using empty string instead", rc);
        return tolva_wstring("");
    }
    // A user id without an entry is no error: the call returns 0 and leaves found null. pw_name
    // points into the local buffer, so the text must be taken before returning.
    return (nullptr == found) ? tolva_wstring("") : tolva_wstring(found->pw_name);
#endif
}

tolva_wstring Platform::GetDriverProcessId() const
{
#if defined(_WIN32)
    return tolva_wstring(std::to_string(static_cast<long long>(GetCurrentProcessId())));
#else
    return tolva_wstring(std::to_string(static_cast<long long>(getpid())));
#endif
}

// Adding a type that is already set changes nothing. Mixing SERVER with another type, in either
// order, is fatal.
void Platform::AddDriverType(DriverType in_driverType)
{
    if ((SERVER == m_driverType) && (SERVER != in_driverType))
    {
        TOLVA_ABORT("Platform DriverType is already set to SERVER");
    }
    if ((SERVER != m_driverType) && (SERVER == in_driverType))
    {
        TOLVA_ABORT("Platform DriverType::SERVER can't be combined with other driver types.");
    }
    m_driverType = static_cast<DriverType>(m_driverType | in_driverType);
}

bool Platform::IsDriverType(DriverType in_driverType) const
{
    // True only if every bit asked for is set: with ODBC (2) stored, asking for SERVER (1) gives 2
    // & 1 = 0, which is not 1.
    return in_driverType == (m_driverType & in_driverType);
}
