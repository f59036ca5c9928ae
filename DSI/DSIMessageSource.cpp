// The driver's source of localised message texts: the message manager's lookup, then the numbered markers "%1%".
#include "DSI/DSIMessageSource.h"

#include "DSI/DSIDriverSingleton.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/ILogger.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// Registering and unregistering must use the same name, and OnSettingChanged asserts it.
const char* const SETTING_ERRORMESSAGESPATH = "ERRORMESSAGESPATH";
const char* const MESSAGE_SOURCE_NAMESPACE = "Tolva::DSI";
const char* const MESSAGE_SOURCE_CLASS = "DSIMessageSource";

// Inside a catch handler: the failure and the lookup it spoiled go to the
// driver log; a failure of the logging itself is dropped.
void LogLoadMessageFailure(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                           const std::vector<tolva_wstring>* in_parameters)
{
    // Without a driver log there is nowhere to report to, and the caller goes on to rethrow.
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    if (nullptr == log)
    {
        return;
    }
    try
    {
        ErrorException::LogCurrentException(log, __FILE__, MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS,
                                            "LoadMessage", __LINE__);
        const tolva_string key = in_key.GetAsUTF8();
        // Null means the lookup was made without parameters. An empty list takes the other branch
        // and is shown as "[]".
        if (nullptr == in_parameters)
        {
            log->LogError(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "LoadMessage",
                          "Error occurred while attempting to load message with key '%s' for locale '%s' in "
                          "component %d.",
                          key.c_str(), in_locale.c_str(), in_componentId);
        }
        else
        {
            const tolva_string listed = DSIMessageManager::QuoteParameters(in_parameters).GetAsUTF8();
            log->LogError(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "LoadMessage",
                          "Error occurred while attempting to load message with key '%s' and arguments [%s] for "
                          "locale '%s' in component %d.",
                          key.c_str(), listed.c_str(), in_locale.c_str(), in_componentId);
        }
    }
    catch (...)
    {
        // An exception leaving this function would take the place of the one the caller is about
        // to rethrow.
        TR4CE(1, "Exception thrown during %s", "EXCEPTION_LOG_SWALLOW_EXCEPTIONS.");
    }
}

} // namespace

// The manager must exist before the listener is registered, because OnSettingChanged uses it.
// "Tolva" is the vendor name until SetVendorName gives another.
DSIMessageSource::DSIMessageSource(bool in_isConcatVendorString)
    : m_messageManager(new DSIMessageManager(in_isConcatVendorString)), m_isListening(false)
{
    m_messageManager->SetVendorName(tolva_wstring("Tolva"));
    TolvaSettingReader::RegisterListener(*this, SETTING_ERRORMESSAGESPATH);
    m_isListening = true;
}

DSIMessageSource::~DSIMessageSource()
{
    // The listener has to be gone before the manager is, or a settings change could reach a source
    // without one.
    StopListening();
}

void DSIMessageSource::StopListening()
{
    // The flag makes a second call do nothing, so the destructor may follow an earlier explicit
    // call.
    if (m_isListening)
    {
        TolvaSettingReader::UnregisterListener(*this, SETTING_ERRORMESSAGESPATH);
        m_isListening = false;
    }
}

void DSIMessageSource::RegisterMessages(const tolva_string& in_fileName, const std::vector<tolva_int32>& in_componentIds)
{
    // File names come in as UTF-8, but the manager keys its files and readers by wide strings. A
    // duplicate id throws from here.
    m_messageManager->RegisterMessages(tolva_wstring::CreateFromUTF8(in_fileName), in_componentIds);
}

void DSIMessageSource::RegisterMessages(const tolva_string& in_fileName, tolva_int32 in_componentId)
{
    // Parentheses give one element with the id's value. Braces would give two ids, 1 and
    // in_componentId.
    RegisterMessages(in_fileName, std::vector<tolva_int32>(1, in_componentId));
}

void DSIMessageSource::SetComponentName(tolva_int32 in_componentId, const tolva_wstring& in_name)
{
    m_messageManager->SetComponentName(in_componentId, in_name);
}

void DSIMessageSource::SetVendorName(const tolva_wstring& in_name)
{
    m_messageManager->SetVendorName(in_name);
}

void DSIMessageSource::SetVendorStringPrefixed(bool in_isPrefixed)
{
    m_messageManager->SetVendorStringPrefixed(in_isPrefixed);
}

// Does a full lookup in "en-US" and throws the text away, so it may read a file and fill the
// cache. The result is -1 when the lookup ends in a fallback text.
tolva_int32 DSIMessageSource::GetNativeErrorCode(const tolva_wstring& in_messageKey, tolva_int32 in_componentId)
{
    tolva_wstring text;
    tolva_int32 nativeErrorCode = -1;
    LoadMessage("en-US", in_messageKey, in_componentId, text, nativeErrorCode);
    return nativeErrorCode;
}

void DSIMessageSource::LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                                   tolva_int32 in_componentId, tolva_wstring& out_message)
{
    tolva_int32 nativeErrorCode = -1;
    LoadMessage(in_locale, in_messageKey, in_componentId, out_message, nativeErrorCode);
}

void DSIMessageSource::LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                                   tolva_int32 in_componentId, tolva_wstring& out_message,
                                   tolva_int32& out_nativeErrorCode)
{
    try
    {
        // With null for the parameters the text comes back with its markers, such as "%1%", still
        // in it.
        m_messageManager->GetErrorMessage(in_locale, in_messageKey, in_componentId, out_message, out_nativeErrorCode,
                                          nullptr);
    }
    catch (...)
    {
        // The manager turns a failed lookup into a fallback text itself, so what arrives here is a
        // failure in making that fallback. It is logged and passed on.
        LogLoadMessageFailure(in_locale, in_messageKey, in_componentId, nullptr);
        TOLVA_RETHROW;
    }
}

void DSIMessageSource::LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                                   tolva_int32 in_componentId, const std::vector<tolva_wstring>& in_parameters,
                                   tolva_wstring& out_message)
{
    tolva_int32 nativeErrorCode = -1;
    LoadMessage(in_locale, in_messageKey, in_componentId, in_parameters, out_message, nativeErrorCode);
}

// Works in two steps: the manager finds the text with its markers, then the parameters are put in.
// The manager gets the parameters only to list them in a fallback text.
void DSIMessageSource::LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                                   tolva_int32 in_componentId, const std::vector<tolva_wstring>& in_parameters,
                                   tolva_wstring& out_message, tolva_int32& out_nativeErrorCode)
{
    try
    {
        m_messageManager->GetErrorMessage(in_locale, in_messageKey, in_componentId, out_message, out_nativeErrorCode,
                                          &in_parameters);
    }
    catch (...)
    {
        LogLoadMessageFailure(in_locale, in_messageKey, in_componentId, &in_parameters);
        TOLVA_RETHROW;
    }
    // A fallback text lists its parameters already.
    if (-1 != out_nativeErrorCode)
    {
        // Only the caller's copy is changed. The cached text keeps its markers and serves the next
        // lookup with other parameters.
        out_message = GetParameterizedMessage(out_message, in_parameters);
    }
}

void DSIMessageSource::OnSettingChanged(const std::string& in_setting, const std::string& in_oldValue,
                                        const std::string& in_newValue)
{
    // The source listens to one setting and expects to be told only of real changes.
    TOLVA_ASSERT(SETTING_ERRORMESSAGESPATH == in_setting);
    TOLVA_ASSERT(in_oldValue != in_newValue);
    // The settings reader's lock is held here; a lookup takes it after the
    // manager's, so the invalidation waits for the next lookup.
    m_messageManager->RequestInvalidation();
}

// Markers count from 1 and the parameters from 0, so "1" gives 0 and "12" gives 11. The result -1
// means "not a marker"; "0" gives it too. The upper limit is left to the caller.
tolva_signed_native DSIMessageSource::GetParameterIndex(const tolva_wstring& in_marker)
{
    // The two signs of "%%" have nothing between them. This is ordinary text, so it is settled
    // here without an exception or a log entry.
    if (in_marker.IsEmpty())
    {
        return -1;
    }
    try
    {
        return NumberConverter::ConvertWStringToIntNative(in_marker, true) - 1;
    }
    catch (...)
    {
        // Text between two percent signs that doesn't convert, such as " of " in "50% of %1%", is
        // logged and then treated as ordinary text.
        ILogger* log = DSIDriverSingleton::GetDriverLog();
        if (nullptr != log)
        {
            TOLVA_LOG_GUARDED_(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "GetParameterIndex",
                               ErrorException::LogCurrentException(log, __FILE__, MESSAGE_SOURCE_NAMESPACE,
                                                                   MESSAGE_SOURCE_CLASS, "GetParameterIndex",
                                                                   __LINE__););
        }
        return -1;
    }
}

// Walks the message once from left to right and copies it piece by piece. "Table %1% has %2% rows"
// with T and 5 gives "Table T has 5 rows". Wrong, repeated or unused parameters cause warnings,
// not failures.
tolva_wstring DSIMessageSource::GetParameterizedMessage(const tolva_wstring& in_message,
                                                        const std::vector<tolva_wstring>& in_parameters)
{
    static const tolva_wstring s_searchPattern("%");
    // Fetched outside the try block because the handler at the end needs it too.
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    try
    {
        // "[vendor][component] (code)" names the message in log lines.
        const tolva_int32 closing = in_message.Find(tolva_wstring(")"));
        // From "[Tolva][DSI] (20) Bad %1%" this takes "[Tolva][DSI] (20)". A message without ")"
        // is logged with an empty identification.
        const tolva_string identification =
            (closing < 0) ? tolva_string() : in_message.Substr(0, closing + 1).GetAsUTF8();
        // Signed, because the index it is compared with can be negative. Against an unsigned size,
        // -1 would turn into a huge number.
        const tolva_signed_native count = static_cast<tolva_signed_native>(in_parameters.size());
        std::vector<bool> used(in_parameters.size(), false);
        tolva_wstring result = tolva_wstring::Empty();
        // The first character not yet copied: what lies before it is already in the result. Each
        // turn moves it forward, at least to the closing sign, so the loop ends.
        tolva_int32 position = 0;
        for (;;)
        {
            const tolva_int32 opening = in_message.Find(s_searchPattern, position);
            const tolva_int32 closingMarker = (opening < 0) ? -1 : in_message.Find(s_searchPattern, opening + 1);
            // Fewer than two percent signs are left, so no marker can follow. The rest, with a
            // single "%" if there is one, is copied as it stands.
            if (closingMarker < 0)
            {
                result += in_message.Substr(position);
                break;
            }
            // In "Bad %12% x" the signs are at 4 and 7, so this takes 7 - 4 - 1 = 2 characters
            // from 5: "12".
            const tolva_signed_native index =
                GetParameterIndex(in_message.Substr(opening + 1, closingMarker - opening - 1));
            if ((0 <= index) && (index < count))
            {
                // The parameter goes straight into the result and the search goes on in the
                // message, so a "%2%" inside a parameter's value is not replaced. A repeated
                // marker is filled in again, with a warning.
                result += in_message.Substr(position, opening - position) + in_parameters[index];
                if (used[index] && (nullptr != log))
                {
                    log->LogWarning(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "GetParameterizedMessage",
                                    "The parameter with index = %i has been used multiple times in error        "
                                    "                     message %s\n.",
                                    static_cast<int>(index), identification.c_str());
                }
                used[index] = true;
                position = closingMarker + 1;
            }
            else if (-1 == index)
            {
                // Not a marker: the closing "%" may open the next one.
                result += in_message.Substr(position, closingMarker - position);
                // In "50% of %1%" the signs at 2 and 7 enclose no number. "50% of " is copied and
                // the search resumes at 7, where "%1%" is then found. "%%" is no escape for one
                // sign: both stay in the text.
                position = closingMarker;
            }
            else
            {
                // The marker stays visible with both its signs: with two parameters "%3%" has
                // index 2 and is left as "%3%". Unlike above, its closing sign is used up and
                // can't open another marker.
                result += in_message.Substr(position, closingMarker + 1 - position);
                if (nullptr != log)
                {
                    log->LogWarning(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "GetParameterizedMessage",
                                    "The parameter with index = %i is out of range in error message %s\n.",
                                    static_cast<int>(index), identification.c_str());
                }
                position = closingMarker + 1;
            }
        }
        if (nullptr != log)
        {
            // Runs after the whole message has been read, since a parameter may be used as late as
            // the last marker. Without a log the check is skipped, as it has no other effect.
            for (size_t index = 0; index < used.size(); ++index)
            {
                if (!used[index])
                {
                    log->LogWarning(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "GetParameterizedMessage",
                                    "The parameter with index = %i has not been used in error message %s\n.",
                                    static_cast<int>(index), identification.c_str());
                }
            }
        }
        return result;
    }
    catch (...)
    {
        if (nullptr != log)
        {
            TOLVA_LOG_GUARDED_(
                MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "GetParameterizedMessage",
                ErrorException::LogCurrentException(log, __FILE__, MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS,
                                                    "GetParameterizedMessage", __LINE__);
                if ((log->GetLogLevel() > LOG_FATAL) || tolva_trace_enabled(1)) {
                    // The quoted list is built only if the log level or the trace asks for it.
                    const tolva_string listed = DSIMessageManager::QuoteParameters(&in_parameters).GetAsUTF8();
                    log->LogError(MESSAGE_SOURCE_NAMESPACE, MESSAGE_SOURCE_CLASS, "GetParameterizedMessage",
                                  "Exception occurred while generating the parameterized error message for error "
                                  "message \"%s\" with arguments [%s].",
                                  in_message.GetAsUTF8().c_str(), listed.c_str());
                });
        }
        // The text with its markers still tells the caller more than an exception would, and the
        // part already built is dropped.
        return in_message;
    }
}

} // namespace DSI
} // namespace Tolva
