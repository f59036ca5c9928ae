// The typed readers, the port reader and the browse-connect check.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "DriverSupport/Product/DSProductHelper.h"

#include "DSI/DSIConnection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DriverSupport {

namespace {

// A conversion error of a typed reader: through with m_throwOnInvalidValue,
// else a warning and no value.
template <typename T>
bool ReadTypedSetting(T (*in_convert)(const tolva_wstring&, bool), const tolva_wstring& in_key,
                      const DSSettingsMap& in_settings, T& out_value, bool in_required, ILogger& in_logger,
                      const DSConnectionSettingProperties& in_props, const tolva_wstring& in_alias)
{
    tolva_wstring text;
    // Stays outside the try block, so the exception for a missing required setting reaches the
    // caller even when m_throwOnInvalidValue is off.
    if (!DSConnectionUtils::ReadSetting(in_key, in_settings, text, in_logger, in_required, in_props, in_alias))
    {
        return false;
    }
    try
    {
        // Assigned only once the conversion has returned: if it throws, out_value keeps what the
        // caller put there.
        out_value = in_convert(text, true);
        return true;
    }
    catch (const ErrorException& e)
    {
        if (in_props.m_throwOnInvalidValue)
        {
            TOLVA_RETHROW;
        }
        // With warnings off, neither the error message nor the key is turned into text.
        if (Support::LOG_WARNING <= in_logger.GetLogLevel())
        {
            DS_LOG_WARNING(&in_logger, CLASS_NAME, "ReadTypedSetting", "Error occurred while reading setting %s. Error: %s",
                           in_key.GetAsUTF8().c_str(), DSLoggerFactory::GetErrorMessageEnUS(e).GetAsUTF8().c_str());
        }
        // The caller sees the same false as for an absent setting. This holds for a required
        // setting too, since "required" covers only its presence.
        return false;
    }
}

// A key is given, for browse-connect, when the driver-wide configuration
// in use holds it.
bool IsInDriverWideConfiguration(const tolva_wstring& in_key, const DSConnectionSettingProperties& in_props)
{
    // The order matters: the configuration is not consulted at all unless it is in use.
    return IsDriverWideInUse(in_props) &&
           !DSProductHelper::GetDriverConfiguration(in_key, DSProductHelper::GetSettingNameCaseBehaviour()).IsNull();
}

} // namespace

// Has no invalid values, so m_throwOnInvalidValue plays no part here. Text that IsTrueText does
// not accept, such as "yes", gives false in out_value and still returns true, because the setting
// was read.
bool DSConnectionUtils::ReadBooleanSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                           bool& out_value, bool in_required, ILogger& in_logger,
                                           const DSConnectionSettingProperties& in_props,
                                           const tolva_wstring& in_alias)
{
    tolva_wstring text;
    if (!ReadSetting(in_key, in_settings, text, in_logger, in_required, in_props, in_alias))
    {
        return false;
    }
    out_value = IsTrueText(text);
    return true;
}

// Stamps out one public reader for each numeric type: it logs its own name as the entrance and
// leaves the rest to ReadTypedSetting. Convert is passed as a function pointer, so it has to take
// the text and a bool and return exactly Type.
#define DS_TYPED_READER(Name, Type, Convert)                                                                      \
    bool DSConnectionUtils::Name(const tolva_wstring& in_key, const DSSettingsMap& in_settings, Type& out_value,  \
                                 bool in_required, ILogger& in_logger, const DSConnectionSettingProperties& in_props, \
                                 const tolva_wstring& in_alias)                                                   \
    {                                                                                                             \
        DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, #Name);                                                           \
        return ReadTypedSetting<Type>(&NumberConverter::Convert, in_key, in_settings, out_value, in_required,     \
                                      in_logger, in_props, in_alias);                                             \
    }

DS_TYPED_READER(ReadInt32Setting, tolva_int32, ConvertWStringToInt32)
DS_TYPED_READER(ReadInt64Setting, tolva_int64, ConvertWStringToInt64)
DS_TYPED_READER(ReadUInt16Setting, tolva_uint16, ConvertWStringToUInt16)
DS_TYPED_READER(ReadUInt32Setting, tolva_uint32, ConvertWStringToUInt32)
DS_TYPED_READER(ReadUInt64Setting, tolva_uint64, ConvertWStringToUInt64)
DS_TYPED_READER(ReadDouble64Setting, tolva_double64, ConvertWStringToDouble)

#undef DS_TYPED_READER

bool DSConnectionUtils::ReadUnsignedNativeSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                                  tolva_unsigned_native& out_value, bool in_required,
                                                  ILogger& in_logger, const DSConnectionSettingProperties& in_props,
                                                  const tolva_wstring& in_alias)
{
    // Does not go through ReadTypedSetting: a failed conversion is logged at debug level and
    // returns false whatever m_throwOnInvalidValue says. Only the lookup of a required setting can
    // still raise its exception.
    static const char* const FUNCTION = "ReadUnsignedNativeSetting";
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, FUNCTION);
    tolva_wstring text;
    if (!ReadSetting(in_key, in_settings, text, in_logger, in_required, in_props, in_alias))
    {
        return false;
    }
    // Made before the try block because both handlers print it.
    const std::string textRead = text.GetAsUTF8();
    try
    {
        out_value = NumberConverter::ConvertWStringToUIntNative(text, true);
        return true;
    }
    catch (const ErrorException& e)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION,
                     "Error occurred while trying to convert %s to unsigned native. Error detail: %s",
                     textRead.c_str(), DSLoggerFactory::GetErrorMessageEnUS(e).GetAsUTF8().c_str());
    }
    catch (...)
    {
        // Takes exceptions of other types than ErrorException, which carry no message that could
        // be logged here.
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Unknown error occurred while trying to convert %s to unsigned native.",
                     textRead.c_str());
    }
    return false;
}

bool DSConnectionUtils::ReadUTF8StringSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                              std::string& out_value, bool in_required, ILogger& in_logger,
                                              const DSConnectionSettingProperties& in_props,
                                              const tolva_wstring& in_alias)
{
    tolva_wstring text;
    if (!ReadSetting(in_key, in_settings, text, in_logger, in_required, in_props, in_alias))
    {
        return false;
    }
    out_value = text.GetAsUTF8();
    return true;
}

// Reads the port as text and checks it here, so that a malformed number and one out of range end
// the same way: an exception or, when ThrowIfInvalidPort is off, false. On false io_port still
// holds the caller's value, which serves as the default.
bool DSConnectionUtils::ReadPort(const DSSettingsMap& in_settings, tolva_uint16& io_port, bool in_required,
                                 ILogger& in_logger, const DSConnectionSettingProperties& in_props,
                                 const tolva_wstring& in_portKey)
{
    static const char* const FUNCTION = "ReadPort";
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, FUNCTION);
    tolva_wstring text;
    // A missing port is settled here: the exception if it is required, else false.
    // ThrowIfInvalidPort concerns only a port that was given.
    if (!ReadSetting(in_portKey, in_settings, text, in_logger, in_required, in_props))
    {
        return false;
    }
    const std::string key = in_portKey.GetAsUTF8();
    const std::string textRead = text.GetAsUTF8();
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Port key name: %s. String value read: %s.", key.c_str(),
                 textRead.c_str());
    // Starts as true and the result of the read is ignored, so a bad port throws unless the
    // setting is present with text that is not true, such as "0".
    bool throwIfInvalid = true;
    ReadBooleanSetting(tolva_wstring("ThrowIfInvalidPort"), in_settings, throwIfInvalid, false, in_logger, in_props);
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "ThrowIfInvalidPort: %s", throwIfInvalid ? "true" : "false");
    try
    {
        // Converted to 64 bits so that the range check sees the real number. Cut to 16 bits first,
        // 65536 would become 0 and pass.
        const tolva_int64 port = NumberConverter::ConvertWStringToInt64(text, true);
        // Both ends are accepted, 0 included. A number outside, such as 70000, raises nothing
        // here; it falls out of the try block to the handling below.
        if ((0 <= port) && (port <= 65535))
        {
            io_port = static_cast<tolva_uint16>(port);
            return true;
        }
    }
    catch (const ErrorException& e)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Error occurred while trying to convert %s to int64. Error detail: %s",
                     textRead.c_str(), DSLoggerFactory::GetErrorMessageEnUS(e).GetAsUTF8().c_str());
    }
    catch (...)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Unknown error occurred while trying to convert %s to int64.",
                     textRead.c_str());
    }
    // Comes after the handlers, because a throw inside the try block would be caught by them and
    // lost.
    if (throwIfInvalid)
    {
        ThrowKey("DSInvalidPortError", {in_portKey});
    }
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Invalid value specified for %s. Using default value instead.",
                 key.c_str());
    // Returned for a required port as well, so the caller has to be ready to go on with its
    // default.
    return false;
}

// Decides whether browse-connect asks for the key as required or as optional. It becomes optional
// when the driver-wide configuration in use holds it or when one of its other names already
// supplies a value. Whether in_key itself is in in_settings is not tested here; that case goes on
// to the required check.
void DSConnectionUtils::VerifyRequiredSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                              DSResponseMap& io_response, ILogger& in_logger,
                                              const DSConnectionSettingProperties& in_props,
                                              const tolva_wstring& in_alias)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "VerifyRequiredSetting");
    bool isOptional = IsInDriverWideConfiguration(in_key, in_props);
    const DSAliasMap::const_iterator aliases = in_props.m_aliasKeys.find(in_key);
    // The alias walks run only while nothing has supplied a value, and the first hit ends them.
    if (!isOptional && (in_props.m_aliasKeys.end() != aliases))
    {
        for (const tolva_wstring& alias : aliases->second)
        {
            // An alias counts from either source; which source takes precedence does not matter,
            // because only presence is asked for.
            if ((in_settings.end() != in_settings.find(alias)) || IsInDriverWideConfiguration(alias, in_props))
            {
                isOptional = true;
                break;
            }
        }
    }
    if (!isOptional && !in_alias.IsNull())
    {
        // The value is thrown away. The lookup is marked as not required, so a missing alias gives
        // false instead of an exception, and it also tries the aliases that m_aliasKeys lists for
        // in_alias.
        tolva_wstring unused;
        isOptional = ReadSettingInternal(in_alias, in_settings, unused, in_logger, false, in_props);
    }
    if (isOptional)
    {
        DSI::DSIConnection::VerifyOptionalSetting(in_key, in_settings, io_response, true);
    }
    else
    {
        DSI::DSIConnection::VerifyRequiredSetting(in_key, in_settings, io_response, true);
    }
}

} // namespace DriverSupport
} // namespace Tolva
