// The registry behind the message source: which file holds each component's messages.
#include "DSI/DSIMessageManager.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IDriver.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// Read when the manager is built and after an invalidation. It is also the last resort for a
// message that another locale lacks.
const char* const DEFAULT_MESSAGE_LOCALE = "en-US";

const char* const ODBC_MESSAGES = "ODBCMessages";
const char* const VAZAZIRUZ_MESSAGES = "VAZAziruzMessages";
const char* const CSCOMMON_MESSAGES = "CSCommonMessages";
const char* const SERVER_MESSAGES = "ServerMessages";
const char* const OLEDB_MESSAGES = "OLEDBMessages";

// The files of the SDK's own components, read in every locale.
const char* const SDK_MESSAGE_FILES[] = {ODBC_MESSAGES, VAZAZIRUZ_MESSAGES, CSCOMMON_MESSAGES, SERVER_MESSAGES,
                                         OLEDB_MESSAGES};

// The ids known before any RegisterMessages call. Ids with the same file name share one reader per
// locale, because the readers are keyed by file name and not by component.
const std::pair<tolva_int32, const char*> g_initialComponentToFilenameMappings[] = {
    {ODBC_ERROR, ODBC_MESSAGES},         {DSI_ERROR, ODBC_MESSAGES}, {SUPPORT_ERROR, ODBC_MESSAGES},
    {SQL_ENGINE_ERROR, VAZAZIRUZ_MESSAGES}, {5, CSCOMMON_MESSAGES},   {7, SERVER_MESSAGES},
    {11, OLEDB_MESSAGES}};

} // namespace

// The mappings go in by plain assignment, without the duplicate check of RegisterMessages. They
// then count as taken, so registering one of these ids later throws.
DSIMessageManager::DSIMessageManager(bool in_isConcatVendorString)
    : m_isConcatVendorName(in_isConcatVendorString), m_isInvalidationRequested(false)
{
    for (const auto& mapping : g_initialComponentToFilenameMappings)
    {
        m_componentsToFileMap[mapping.first] = tolva_wstring(mapping.second);
    }
    InitializeSDKMessages(DEFAULT_MESSAGE_LOCALE);
}

DSIMessageManager::~DSIMessageManager()
{
}

// Custom is anything outside 1 to 7 and 11: 0, 8 and 12 are custom, 7 and 11 are not. FindMessage
// creates a reader on demand for custom ids only.
bool DSIMessageManager::IsCustomComponentID(tolva_int32 in_componentId)
{
    return !(((1 <= in_componentId) && (in_componentId <= 7)) || (11 == in_componentId));
}

DSIMessageManager::FileReaders& DSIMessageManager::GetReaders(const tolva_string& in_locale)
{
    // The index operator adds an empty set of readers for a new locale, so this can change
    // m_messageReaders. A caller other than the constructor must hold m_criticalSection.
    return m_messageReaders[in_locale];
}

void DSIMessageManager::InitializeSDKMessages(const tolva_string& in_locale)
{
    FileReaders& readers = GetReaders(in_locale);
    for (const char* file : SDK_MESSAGE_FILES)
    {
        readers[tolva_wstring(file)].reset(
            new DSIXmlMessageReader(tolva_wstring(file), in_locale, true, &m_componentsToNameMap));
    }
    // Marked only after its readers exist. If creating one throws, the locale stays unmarked and
    // the next lookup tries again.
    m_sdkLocalesInitialized.insert(in_locale);
}

// Appends the bare name, without brackets, which OnError puts around it. Until SetComponentName
// names DSI_ERROR, the name is "DSI".
void DSIMessageManager::AppendDSIComponent(tolva_wstring& io_text) const
{
    const ComponentsToName::const_iterator name = m_componentsToNameMap.find(DSI_ERROR);
    io_text += (m_componentsToNameMap.end() == name) ? tolva_wstring("DSI") : name->second;
}

void DSIMessageManager::RequestInvalidation()
{
    m_isInvalidationRequested.store(true);
}

void DSIMessageManager::InvalidateIfRequested()
{
    // The exchange reads and clears the flag in one step, so of several threads looking up at once
    // only one invalidates. A request made after it sets the flag anew and is met by a later
    // lookup.
    if (m_isInvalidationRequested.exchange(false))
    {
        InvalidateCache();
    }
}

// Tries the cache first, then FindMessage. An exception from either becomes a fallback text that
// carries the exception's message as its reason, so a failed lookup still fills both outputs.
void DSIMessageManager::GetErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key,
                                        tolva_int32 in_componentId, tolva_wstring& out_message,
                                        tolva_int32& out_nativeErrorCode,
                                        const std::vector<tolva_wstring>* in_parameters)
{
    try
    {
        // Must come before the cache is asked, or a text from before the settings change would be
        // returned. No manager lock is held yet.
        InvalidateIfRequested();
        // A hit returns without taking m_criticalSection, so cached messages don't wait for a
        // thread that is reading a file.
        if (m_cache.GetErrorMessage(in_locale, in_key, in_componentId, out_message, out_nativeErrorCode))
        {
            return;
        }
        FindMessage(in_locale, in_key, in_componentId, out_message, out_nativeErrorCode, in_parameters);
    }
    catch (...)
    {
        IDriver* driver = DSIDriverSingleton::GetDSIDriver();
        SharedPtr<IMessageSource> messageSource;
        ILogger* log = nullptr;
        if (nullptr != driver)
        {
            messageSource = driver->GetMessageSource();
            log = driver->GetDriverLog();
        }
        // FindMessage's lock was released when the exception left it, so the message source, the
        // driver and the log are called here without the manager's lock.
        const tolva_wstring reason = ErrorException::GetCurrentExceptionMessage(messageSource, in_locale);
        try
        {
            // The list and the UTF-8 copies are built only when the log or the trace will take
            // them.
            const bool toLog = (nullptr != log) && (log->GetLogLevel() > LOG_FATAL);
            if (toLog || tolva_trace_enabled(1))
            {
                static const char* const FORMAT = "Exception caught - in_locale='%s' in_messageID='%s' "
                                                  "in_messageParameters=%s in_sourceComponentID=%d : %s";
                const tolva_string listed =
                    (tolva_wstring("[") + QuoteParameters(in_parameters) + tolva_wstring("]")).GetAsUTF8();
                // Named copies, because the pointers from c_str() must stay valid through both the
                // trace and the log call.
                const tolva_string key = in_key.GetAsUTF8();
                const tolva_string text = reason.GetAsUTF8();
                TR4CE(1, FORMAT, in_locale.c_str(), key.c_str(), listed.c_str(), in_componentId, text.c_str());
                if (toLog)
                {
                    log->LogError("Tolva::DSI", "DSIMessageManager", "GetErrorMessage", FORMAT, in_locale.c_str(),
                                  key.c_str(), listed.c_str(), in_componentId, text.c_str());
                }
            }
        }
        catch (...)
        {
            // A failure while logging ends here, so that the caller still gets the fallback text
            // below.
            TR4CE(1, "Exception thrown during %s", "GetErrorMessage");
        }
        // OnError reads the vendor name and the component names, which the setters change under
        // this lock.
        CriticalSectionLock lock(m_criticalSection);
        OnError(in_locale, in_key, in_parameters, in_componentId, reason, out_message, out_nativeErrorCode);
    }
}

// Finds the component's file, then the locale's reader for that file, and lets the cache load
// through that reader. The lock is held throughout and taken again in the call for the default
// locale, so it must be re-entrant.
void DSIMessageManager::FindMessage(const tolva_string& in_locale, const tolva_wstring& in_key,
                                    tolva_int32 in_componentId, tolva_wstring& out_message,
                                    tolva_int32& out_nativeErrorCode,
                                    const std::vector<tolva_wstring>* in_parameters)
{
    CriticalSectionLock lock(m_criticalSection);
    const ComponentsToFileName::const_iterator file = m_componentsToFileMap.find(in_componentId);
    // An id that was never registered, say 42, gives the reason "Invalid source component ID: 42".
    if (m_componentsToFileMap.end() == file)
    {
        OnError(in_locale, in_key, in_parameters, in_componentId,
                tolva_wstring("Invalid source component ID: ") + NumberConverter::ConvertInt32ToWString(in_componentId),
                out_message, out_nativeErrorCode);
        return;
    }
    // The first lookup in a locale creates its SDK readers, whichever component is asked for. The
    // custom files of that locale get theirs further down, when first needed.
    if (0 == m_sdkLocalesInitialized.count(in_locale))
    {
        InitializeSDKMessages(in_locale);
    }
    FileReaders& readers = GetReaders(in_locale);
    FileReaders::iterator reader = readers.find(file->second);
    if (readers.end() == reader)
    {
        // Ids 1 to 7 and 11 get no new reader here. For another locale a text already cached for
        // the default locale will do; otherwise the caller gets the fallback.
        if (!IsCustomComponentID(in_componentId))
        {
            static const tolva_wstring s_noMessage("No message found for the given MessageID/Component combination.");
            if ((DEFAULT_MESSAGE_LOCALE != in_locale) &&
                m_cache.GetErrorMessage(DEFAULT_MESSAGE_LOCALE, in_key, in_componentId, out_message,
                                        out_nativeErrorCode))
            {
                return;
            }
            OnError(in_locale, in_key, in_parameters, in_componentId, s_noMessage, out_message, out_nativeErrorCode);
            return;
        }
        // The first use of a custom file in this locale. The reader is kept, so other components
        // registered with the same file find it here.
        reader = readers
                     .emplace(file->second, std::unique_ptr<DSIXmlMessageReader>(new DSIXmlMessageReader(
                                                file->second, in_locale, true, &m_componentsToNameMap)))
                     .first;
    }

    // The vendor name becomes part of the text as it is stored. That is why a change of the name
    // or of the prefix flag has to empty the cache.
    const DSIMessageCache::FindResult result =
        m_cache.GetErrorMessage(*reader->second, in_locale, in_key, in_componentId,
                                m_isConcatVendorName ? &m_vendorName : nullptr, out_message, out_nativeErrorCode);
    // A locale without its files, or whose file lacks the message, says it
    // in the default locale's words rather than losing the message.
    if ((DSIMessageCache::MESSAGE_FOUND != result) && (DEFAULT_MESSAGE_LOCALE != in_locale))
    {
        // At most one level deep, since the second call has the default locale and can't enter
        // this branch. It uses the default locale's own reader and cache entries.
        FindMessage(DEFAULT_MESSAGE_LOCALE, in_key, in_componentId, out_message, out_nativeErrorCode, in_parameters);
        return;
    }
    // Reached with a message found, in whatever locale, or with a failure in the default locale,
    // where nothing is left to try.
    switch (result)
    {
        case DSIMessageCache::MESSAGE_FOUND: return;
        case DSIMessageCache::MESSAGE_NOT_FOUND:
        {
            const tolva_wstring& path = reader->second->GetActualPath();
            // A missing message implies that a file was opened, so the reader must know its path.
            // A null path breaks that rule and aborts.
            if (path.IsNull())
            {
                TOLVA_ABORT("Should never get here.");
            }
            OnError(in_locale, in_key, in_parameters, in_componentId, tolva_wstring("Message not found in file ") + path,
                    out_message, out_nativeErrorCode);
            return;
        }
        case DSIMessageCache::COULD_NOT_OPEN_FILE:
        {
            // The text names the first two candidates, so GetCandidatePaths must give at least
            // two.
            const std::vector<tolva_wstring> paths = reader->second->GetCandidatePaths(true);
            OnError(in_locale, in_key, in_parameters, in_componentId,
                    tolva_wstring("Could not open error message files - Check that ") + paths[0] +
                        tolva_wstring(" or ") + paths[1] + tolva_wstring(" exists and are accessible."),
                    out_message, out_nativeErrorCode);
            return;
        }
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(result));
    }
}

// The parameters a and it's give 'a', 'it''s'. Null and an empty list both give an empty text;
// callers add the brackets.
tolva_wstring DSIMessageManager::QuoteParameters(const std::vector<tolva_wstring>* in_parameters)
{
    tolva_wstring listed = tolva_wstring::Empty();
    if (nullptr == in_parameters)
    {
        return listed;
    }
    for (size_t i = 0; i < in_parameters->size(); ++i)
    {
        tolva_wstring quoted((*in_parameters)[i]);
        quoted.Replace(tolva_wstring("'"), tolva_wstring("''"));
        listed += tolva_wstring((0 == i) ? "'" : ", '") + quoted + tolva_wstring("'");
    }
    return listed;
}

// Builds, for example, "[Tolva][DSI] An error occurred while attempting to retrieve the error
// message for key 'K' and component ID 42: " and then the reason. Callers hold m_criticalSection.
void DSIMessageManager::OnError(const tolva_string& in_locale, const tolva_wstring& in_key,
                                const std::vector<tolva_wstring>* in_parameters, tolva_int32 in_componentId,
                                const tolva_wstring& in_reason, tolva_wstring& out_message,
                                tolva_int32& out_nativeErrorCode)
{
    tolva_wstring text = m_isConcatVendorName ? m_vendorName : tolva_wstring::Empty();
    text += tolva_wstring("[");
    AppendDSIComponent(text);
    text += tolva_wstring("] An error occurred while attempting to retrieve the error message for key '") + in_key;
    if ((nullptr != in_parameters) && !in_parameters->empty())
    {
        text += tolva_wstring("' with message parameters [") + QuoteParameters(in_parameters) +
                tolva_wstring("] and component ID ");
    }
    else
    {
        text += tolva_wstring("' and component ID ");
    }
    text += NumberConverter::ConvertInt32ToWString(in_componentId) + tolva_wstring(": ") + in_reason;
    out_message = text;
    // The mark of a fallback text: DSIMessageSource::LoadMessage puts no parameters into a text
    // with this code.
    out_nativeErrorCode = -1;
}

// The ids are entered one by one. With 100 and 101 given and 101 taken, 100 stays registered when
// the exception is thrown. An id listed twice counts as a duplicate too, even though the file is
// the same.
void DSIMessageManager::RegisterMessages(const tolva_wstring& in_fileName,
                                         const std::vector<tolva_int32>& in_componentIds)
{
    TOLVA_ASSERT(!in_fileName.IsEmpty());
    CriticalSectionLock lock(m_criticalSection);
    for (tolva_int32 componentId : in_componentIds)
    {
        const ComponentsToFileName::const_iterator existing = m_componentsToFileMap.find(componentId);
        if (m_componentsToFileMap.end() != existing)
        {
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DuplicateComponentErr",
                                     std::vector<tolva_wstring>{NumberConverter::ConvertInt32ToWString(componentId),
                                                                in_fileName, existing->second}));
        }
        m_componentsToFileMap[componentId] = in_fileName;
    }
}

void DSIMessageManager::SetComponentName(tolva_int32 in_componentId, const tolva_wstring& in_name)
{
    CriticalSectionLock lock(m_criticalSection);
    m_componentsToNameMap[in_componentId] = in_name;
    // AddErrorMessage ignores a key that is already there, so the old texts must go before the
    // file is read again. The lock keeps a FindMessage from refilling the cache in between.
    m_cache.Clear(in_componentId);
    // The readers of its file must pass its messages again for the new name.
    const ComponentsToFileName::const_iterator file = m_componentsToFileMap.find(in_componentId);
    // No file yet, so there is no reader to reset. The name is kept for when one is registered.
    if (m_componentsToFileMap.end() == file)
    {
        return;
    }
    // The same file may have been read in several locales, and the texts of each carry the old
    // name.
    for (auto& locale : m_messageReaders)
    {
        const FileReaders::iterator reader = locale.second.find(file->second);
        if (locale.second.end() != reader)
        {
            reader->second->Reset();
        }
    }
}

void DSIMessageManager::SetVendorName(const tolva_wstring& in_name)
{
    // Stored with its brackets, "Tolva" as "[Tolva]", so that it can go in front of a text as it
    // is. The comparison below is therefore between bracketed names.
    const tolva_wstring wrapped = tolva_wstring("[") + in_name + tolva_wstring("]");
    CriticalSectionLock lock(m_criticalSection);
    if (wrapped == m_vendorName)
    {
        return;
    }
    m_vendorName = wrapped;
    // Without the prefix no cached text contains the vendor name, so the cache stays valid. The
    // new name waits until SetVendorStringPrefixed turns the prefix on.
    if (m_isConcatVendorName)
    {
        InvalidateCache();
    }
}

void DSIMessageManager::SetVendorStringPrefixed(bool in_isPrefixed)
{
    CriticalSectionLock lock(m_criticalSection);
    if (in_isPrefixed == m_isConcatVendorName)
    {
        return;
    }
    // Must change before the cache fills again, because FindMessage picks the prefix by this flag.
    // Setting the value it already has costs no re-reading.
    m_isConcatVendorName = in_isPrefixed;
    InvalidateCache();
}

// Drops texts and readers but keeps the file registrations, component names and vendor name. Both
// setters above call it with the lock held, so the lock is taken twice on one thread.
void DSIMessageManager::InvalidateCache()
{
    CriticalSectionLock lock(m_criticalSection);
    m_cache.Clear();
    m_messageReaders.clear();
    // Has to go together with the readers. A locale still marked here would not get its SDK
    // readers back, and FindMessage would find none for the SDK components.
    m_sdkLocalesInitialized.clear();
    InitializeSDKMessages(DEFAULT_MESSAGE_LOCALE);
}

} // namespace DSI
} // namespace Tolva
