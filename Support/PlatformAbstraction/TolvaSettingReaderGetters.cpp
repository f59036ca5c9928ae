// The typed getters and setters of the well-known settings.
#include "Support/Exceptions/StartupInitException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReaderState.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/Variant.h"
#include "tools/tools.h"

#include <cstdlib>
#include <strings.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Turns a failed read into an empty string, so GetDriverLocale and both encoding getters treat it
// like an unset key and go on to their fallback. The getters that call ReadSetting directly let
// the exception through to their caller instead.
std::string ReadOrEmpty(const std::string& in_key)
{
    try
    {
        return TolvaSettingReader::ReadSetting(in_key);
    }
    catch (...)
    {
        TR4CE(1, "Reading %s failed: %s", in_key.c_str(), tolva_getCurrentExceptionMessageNoFail(nullptr));
        return std::string();
    }
}

// The slash goes on non-empty values only: "logs" gives "logs/", while an empty value gives
// in_default untouched, so the default has to bring its own final slash.
tolva_wstring WithSlash(const std::string& in_value, const char* in_default)
{
    return in_value.empty() ? tolva_wstring(in_default) : tolva_wstring(in_value + "/");
}

// The swap folder when none is set: "/tmp/"; on Windows the user's
// temporary folder, since "/tmp/" there is a folder at the root of the
// current drive, which need not exist and which any user may create.
tolva_wstring DefaultSwapFolder()
{
#ifdef _WIN32
    wchar_t folder[MAX_PATH + 1] = {};
    // On success the result is the length without the terminating null; 0 means failure, and a
    // number above the buffer's size means that the path did not fit.
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // Both bounds matter: without them a failed call would give an empty folder, and a too large
    // length would read past the array. Either failure drops to "/tmp/" below.
    if ((0 < length) && (length <= MAX_PATH))
    {
        // Windows ends this path with a backslash, so no separator is added and the result can
        // take a file name directly, like "/tmp/".
        return tolva_wstring(std::wstring(folder, length));
    }
#endif
    return tolva_wstring("/tmp/");
}

// The three names both encoding settings accept as written.
struct UnicodeName
{
    const char* m_setting;
    EncodingType m_encoding;
    const char* m_shown;
};

// The plain names stand for the little-endian forms. The longer name in the last column is only
// for messages: "UTF-16LE" as a setting finds no row here.
const UnicodeName UNICODE_NAMES[] = {
    {"UTF-8", ENC_UTF8, "UTF-8"},
    {"UTF-16", ENC_UTF16_LE, "UTF-16LE"},
    {"UTF-32", ENC_UTF32_LE, "UTF-32LE"},
};

// The match is exact, so "utf-8" finds nothing. The result points into the constant table and is
// not to be freed. Null is no error in itself: GetDriverManagerEncoding refuses the value, while
// GetAppCharEncoding goes on to ask ICUUtils.
const UnicodeName* FindUnicodeName(const std::string& in_value)
{
    for (const UnicodeName& name : UNICODE_NAMES)
    {
        if (in_value == name.m_setting)
        {
            return &name;
        }
    }
    return nullptr;
}

// Callers rely on this not returning: GetDriverManagerEncoding uses its name pointer right after
// the null check, with no other branch to protect it.
[[noreturn]] void IllegalEncoding(const char* in_getter, const std::string& in_value)
{
    const std::string message =
        std::string("TolvaSettingReader::") + in_getter + "(): \"" + in_value + "\" is not a legal encoding.";
    // Written before the throw, so the reason reaches standard error whatever a caller does with
    // the exception.
    Platform::LogToStdErr(message);
    TOLVA_THROW(StartupInitException(LocalizableDiagnostic(tolva_wstring::CreateFromUTF8(message), 0)));
}

// Null means that no driver manager characteristics have been set. Callers must test for it, and
// each has its own answer: an empty library list or UTF-32LE.
const DMCharacteristics* DetectedManager()
{
    return SingletonWrapperT<DMCharacteristics>::IsSet() ? SingletonWrapperT<DMCharacteristics>::GetInstance()
                                                         : nullptr;
}

} // namespace

// The accepted spellings are those of Variant's conversion. GetUseLogPrefix and GetTraceToStdErr
// do their own comparison, so a change here does not reach them.
bool TolvaSettingReader::IsTrue(const std::string& in_value)
{
    return Variant(in_value).GetBoolValue();
}

std::string TolvaSettingReader::GetDriverLocale()
{
    // Held over both the read and the copy of the default, so SetDriverDefaultLocale cannot change
    // the string while it is being copied.
    CriticalSectionLock lock(SettingReaderLock());
    const std::string value = ReadOrEmpty("DriverLocale");
    return value.empty() ? SettingReaderInstance().m_defaultDriverLocale : value;
}

void TolvaSettingReader::SetDriverLocale(const std::string& in_locale)
{
    // The false leaves the settings file free to replace the value; the other setters here pass
    // the same.
    SetSetting("DriverLocale", in_locale, false);
}

void TolvaSettingReader::SetDriverDefaultLocale(const std::string& in_locale)
{
    CriticalSectionLock lock(SettingReaderLock());
    // Kept in a field of its own and not stored as a setting, so a non-empty "DriverLocale" wins
    // over it whichever was set first.
    SettingReaderInstance().m_defaultDriverLocale = in_locale;
}

tolva_wstring TolvaSettingReader::GetErrorMessagesPath(const tolva_wstring& in_default)
{
    const std::string value = ReadSetting("ERRORMESSAGESPATH");
    if (value.empty())
    {
        return in_default;
    }
    const tolva_wstring path(value);
    // With in_default "/opt/msg/", the value "en" gives "/opt/msg/en/", while "/srv/en" gives
    // "/srv/en/". Nothing is put between the default and a relative path, so in_default must end
    // with a separator.
    return (DirectoryUtil::IsPathRelative(path) ? in_default + path : path) + tolva_wstring("/");
}

void TolvaSettingReader::SetErrorMessagesPath(const std::string& in_path)
{
    SetSetting("ERRORMESSAGESPATH", in_path, false);
}

tolva_wstring TolvaSettingReader::GetConfigErrorMessagesPath()
{
    return WithSlash(ReadSetting("CONFIGERRORMESSAGESPATH"), "/");
}

// The count, size, level and memory getters hand out the stored text unchecked; whoever uses it
// must parse it and deal with an empty string.
std::string TolvaSettingReader::GetLogFileCount() { return ReadSetting("LogFileCount"); }
void TolvaSettingReader::SetLogFileCount(const std::string& in_value) { SetSetting("LogFileCount", in_value, false); }
std::string TolvaSettingReader::GetLogFileSize() { return ReadSetting("LogFileSize"); }
void TolvaSettingReader::SetLogFileSize(const std::string& in_value) { SetSetting("LogFileSize", in_value, false); }
std::string TolvaSettingReader::GetLogLevel() { return ReadSetting("LogLevel"); }
void TolvaSettingReader::SetLogLevel(const std::string& in_value) { SetSetting("LogLevel", in_value, false); }
std::string TolvaSettingReader::GetLogNamespace() { return ReadSetting("LogNamespace"); }
void TolvaSettingReader::SetLogNamespace(const std::string& in_value) { SetSetting("LogNamespace", in_value, false); }
// Unset means the working directory.
tolva_wstring TolvaSettingReader::GetLogPath() { return WithSlash(ReadSetting("LogPath"), "./"); }
void TolvaSettingReader::SetLogPath(const std::string& in_value) { SetSetting("LogPath", in_value, false); }
std::string TolvaSettingReader::GetEncryptSwapFile() { return ReadSetting("EncryptSwapFile"); }
std::string TolvaSettingReader::GetMemoryStrategy() { return ReadSetting("MemoryManagerStrategy"); }
std::string TolvaSettingReader::GetMemoryLimit() { return ReadSetting("MemoryManagerMemoryLimit"); }
std::string TolvaSettingReader::GetMemoryThresholdPercent() { return ReadSetting("MemoryManagerThresholdPercent"); }
std::string TolvaSettingReader::GetSwapDiskLimit() { return ReadSetting("MemoryManagerSwapDiskLimit"); }
tolva_wstring TolvaSettingReader::GetSwapFilePath()
{
    const std::string value = ReadSetting("SWAPFILEPATH");
    // The default is worked out only when needed, as on Windows it takes a system call.
    return value.empty() ? DefaultSwapFolder() : tolva_wstring(value + "/");
}
void TolvaSettingReader::SetSwapFilePath(const std::string& in_value) { SetSetting("SWAPFILEPATH", in_value, false); }
// Only the exact text "1" switches this on; "true" does not.
bool TolvaSettingReader::GetTraceToStdErr() { return "1" == ReadSetting("TRACETOSTDERR"); }
bool TolvaSettingReader::GetEnableFIPS() { return IsTrue(ReadSetting("EnableFIPS")); }

bool TolvaSettingReader::GetEnableODBCHandleValidation()
{
    return IsTrue(ReadSetting("EnableODBCHandleValidation"));
}

bool TolvaSettingReader::GetUseLogPrefix()
{
    std::string value = ReadSetting("UseLogPrefix");
    // "TRUE", "true" and "1" count as true, everything else, an unset key included, as false.
    // Ignoring case is what lets the "True" stored by SetUseLogPrefix read back as true.
    return (0 == strcasecmp(value.c_str(), "true")) || ("1" == value);
}

void TolvaSettingReader::SetUseLogPrefix(bool in_value)
{
    SetSetting("UseLogPrefix", in_value ? "True" : "False", false);
}

std::string TolvaSettingReader::GetLogType()
{
    CriticalSectionLock lock(SettingReaderLock());
    // The internal function works on the state passed to it, so the lock is taken first and held
    // until the result has been built.
    return Internal_ReadSetting(SettingReaderInstance(), "LogType");
}

void TolvaSettingReader::SetLogType(const std::string& in_value)
{
    CriticalSectionLock lock(SettingReaderLock());
    Internal_SetSetting(SettingReaderInstance(), "LogType", in_value, false);
}

tolva_unsigned_native TolvaSettingReader::GetRegexStackLimit()
{
    const std::string value = ReadSetting("ICURegexStackLimit");
    // Empty text never reaches the converter. A stored "0" also gives 0, so a caller cannot tell
    // it from an unset key.
    return value.empty() ? 0 : NumberConverter::ConvertStringToUIntNative(value.c_str(), true);
}

bool TolvaSettingReader::GetUseTolvaOptimizedConverter()
{
    // The key says "disable" while the getter says "use", so the value is inverted here and again
    // in the setter; the two must change together.
    return !IsTrue(ReadSetting(DISABLE_OPTIMIZED_CONVERTER_KEY));
}

void TolvaSettingReader::SetUseTolvaOptimizedConverter(bool in_value)
{
    SetSetting(DISABLE_OPTIMIZED_CONVERTER_KEY, in_value ? "false" : "true", false);
}

// A non-empty setting replaces the detected manager's libraries and is not merged with them.
// "a.so:b.so" gives two entries in that order, and the order counts because GetODBCInstLib takes
// the first.
std::vector<std::string> TolvaSettingReader::GetODBCInstLibs()
{
    std::vector<std::string> libraries;
    const tolva_wstring value(ReadSetting("ODBCInstLib"));
    if (value.IsEmpty())
    {
        const DMCharacteristics* manager = DetectedManager();
        if (nullptr != manager)
        {
            TR4CE(4, "Singleton is set and name not loaded.");
            const std::string& name = manager->GetDriverManagerName();
            // These two names stand for no usable manager, so the list stays empty.
            if ((DRIVERMANAGER_UNKNOWN != name) && (DRIVERMANAGER_NONE != name))
            {
                TR4CE(4, "dmInfo is valid and name is set.");
                libraries = manager->GetODBCInstLib();
            }
        }
    }
    else
    {
        TR4CE(4, "Library name from connection string not empty: %s.", value.GetAsUTF8().c_str());
        tolva_int32 position = 0;
        const tolva_wstring colon(":");
        // Tokenize moves position forward; a negative position or one at the end of the text stops
        // the loop.
        while ((0 <= position) && (position < value.GetLength()))
        {
            const tolva_wstring piece = value.Tokenize(position, colon);
            // Empty pieces are dropped, so "a.so::b.so" still gives two names. A value of ":"
            // gives an empty list, without falling back to the manager.
            if (!piece.IsEmpty())
            {
                libraries.push_back(piece.GetAsUTF8());
            }
        }
    }
    for (size_t index = 0; index < libraries.size(); ++index)
    {
        TR4CE(4, "Library %d: %s", static_cast<int>(index), libraries[index].c_str());
    }
    return libraries;
}

std::string TolvaSettingReader::GetODBCInstLib()
{
    const std::vector<std::string> libraries = GetODBCInstLibs();
    // Calling front() on an empty vector is undefined, hence the test.
    return libraries.empty() ? std::string() : libraries.front();
}

void TolvaSettingReader::SetODBCInstLib(const std::string& in_value)
{
    SetSetting("ODBCInstLib", in_value, false);
}

// The setting comes first, then the detected manager's encoding, then UTF-32LE. A wrong name in
// the setting throws and does not fall through to the later choices.
EncodingType TolvaSettingReader::GetDriverManagerEncoding()
{
    const std::string value = ReadOrEmpty("DRIVERMANAGERENCODING");
    if (!value.empty())
    {
        const UnicodeName* name = FindUnicodeName(value);
        if (nullptr == name)
        {
            IllegalEncoding("GetDriverManagerEncoding", value);
        }
        Platform::LogToStdErr(std::string("TolvaSettingReader::GetDriverManagerEncoding(): ") + name->m_shown);
        return name->m_encoding;
    }
    const DMCharacteristics* manager = DetectedManager();
    if (nullptr == manager)
    {
        Platform::LogToStdErr("TolvaSettingReader::GetDriverManagerEncoding(): UTF-32LE");
        return ENC_UTF32_LE;
    }
    std::string message = "DriverManagerEncoding setting not loaded. ";
    // Only the message depends on the manager's name; the encoding comes from the manager object
    // in both cases.
    if (DRIVERMANAGER_UNKNOWN == manager->GetDriverManagerName())
    {
        message += "Driver Manager not detected. Use default encoding for iODBC.";
    }
    else
    {
        message += "Driver Manager detected. Use default encoding for " + manager->GetDriverManagerName() + ".";
    }
    const EncodingType encoding = manager->GetDriverManagerEncoding();
    // ENC_INVALID is shown as empty parentheses and still returned, so the caller has to handle
    // it.
    message += std::string(" (") + ((ENC_INVALID == encoding) ? "" : ICUUtils::GetEncoding(encoding)) + ")";
    Platform::LogToStdErr(message);
    return encoding;
}

EncodingType TolvaSettingReader::GetAppCharEncoding()
{
    std::string value;
    const char* variable = getenv("TOLVA_APP_ANSI_ENCODING");
    // The environment variable wins as soon as it exists. If it is set but empty, the setting is
    // not read and the result is ENC_INVALID.
    value = (nullptr != variable) ? std::string(variable) : ReadOrEmpty("ANSIENCODING");
    if (value.empty())
    {
        Platform::LogToStdErr("TolvaSettingReader::GetAppCharEncoding(): Failed to read setting.");
        return ENC_INVALID;
    }
    // The table is asked before ICUUtils, which fixes "UTF-16" and "UTF-32" to their little-endian
    // forms.
    const UnicodeName* name = FindUnicodeName(value);
    if (nullptr != name)
    {
        Platform::LogToStdErr(std::string("TolvaSettingReader::GetAppCharEncoding(): ") + name->m_shown);
        return name->m_encoding;
    }
    EncodingType encoding = ENC_INVALID;
    try
    {
        encoding = ICUUtils::GetEncodingEnum(value);
    }
    catch (...)
    {
        // A throw and a returned ENC_INVALID are made the same, so an unknown name ends in the one
        // StartupInitException below. Unset stays apart from this: it returned ENC_INVALID
        // earlier, without throwing.
        encoding = ENC_INVALID;
    }
    if (ENC_INVALID == encoding)
    {
        IllegalEncoding("GetAppCharEncoding", value);
    }
    Platform::LogToStdErr(std::string("TolvaSettingReader::GetAppCharEncoding(): ") + ICUUtils::GetEncoding(encoding));
    return encoding;
}
