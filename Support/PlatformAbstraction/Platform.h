// The process-wide platform object: the shared text converter, the locale's
// name, the driver type, and the switch that copies diagnostic lines to
// standard error. Created by the first InitializePlatform, destroyed by the
// last UninitializePlatform.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <atomic>
#include <memory>
#include <string>

namespace Tolva {
namespace Support {

class IODBCStringConverter;
class IWStreamConverterFactory;
class IWStringConverter;

class Platform
{
public:
    // Bit flags; SERVER is never combined with another type.
    enum DriverType
    {
        SERVER = 1,
        ODBC = 2
    };

    static Platform* InitializePlatform(bool in_traceToStdErr, DriverType in_driverType);
    static void UninitializePlatform();
    static Platform* GetPlatform();

    static void SetLogToStdErr(bool in_traceToStdErr);
    static bool GetLogToStdErr();
    // To the internal trace, and to standard error when the switch is on.
    static void LogToStdErr(const std::string& in_message);

    // Made on first use; the same object afterwards.
    IODBCStringConverter* GetODBCStringConverter();
    IWStringConverter* GetWStringConverter() const { return m_wstrConverter.get(); }
    IWStreamConverterFactory* GetWStreamConverterFactory() const { return m_wStreamConvFactory.get(); }
    const tolva_wstring& GetLocaleName() const { return m_locale; }
    tolva_string GetLocaleLanguage() const;
    tolva_string GetProcessLocale() const;
    EncodingType GetWStringEncoding() const { return ENC_UTF16_LE; }
    // $HOME, or a null string.
    tolva_wstring GetInitialValue() const;
    tolva_wstring GetApplicationName() const;
    tolva_wstring GetCurrentUserName() const;
    tolva_wstring GetDriverProcessId() const;

    // Whether text streams use the fast converters; the settings reader
    // switches it through here, and the stream-converter factory follows.
    void SetUseOptimizedStreamConverters(bool in_use);
    bool GetUseOptimizedStreamConverters() const { return m_useOptimizedStreamConverters.load(); }

    void AddDriverType(DriverType in_driverType);
    DriverType GetDriverType() const { return m_driverType; }
    bool IsDriverType(DriverType in_driverType) const;

    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

private:
    Platform(bool in_traceToStdErr, DriverType in_driverType);
    ~Platform();

    // Destroyed in the reverse order: the ODBC converter, the stream factory,
    // the converter, the locale's name.
    const tolva_wstring m_locale;
    std::unique_ptr<IWStringConverter> m_wstrConverter;
    std::unique_ptr<IWStreamConverterFactory> m_wStreamConvFactory;
    // Made on first use under the lock; read without it through the atomic.
    std::unique_ptr<IODBCStringConverter> m_odbcConverterHolder;
    std::atomic<IODBCStringConverter*> m_odbcConverter;
    DriverType m_driverType;
    std::atomic<bool> m_useOptimizedStreamConverters;

    static Platform* s_platform;
    static std::atomic<int> s_initCount;
    static std::atomic<bool> s_traceToStdErr;
};

} // namespace Support
} // namespace Tolva
