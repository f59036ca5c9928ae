// The registry behind the message source: which file holds each
// component's messages, which name each component shows and which vendor
// name comes first; one reader per locale and file and one cache. A lookup
// always gives a text: the message, or a fallback with native code -1.
#pragma once

#include "DSI/DSIMessageCache.h"
#include "DSI/DSIXmlMessageReader.h"
#include "DSI/ParserContext.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Tolva {
namespace DSI {

class DSIMessageManager
{
public:
    typedef std::map<tolva_wstring, std::unique_ptr<DSIXmlMessageReader>> FileReaders;
    typedef std::map<tolva_string, FileReaders> MessageReaders;
    typedef std::map<tolva_int32, tolva_wstring> ComponentsToFileName;
    typedef ParserContext::ComponentNames ComponentsToName;

    explicit DSIMessageManager(bool in_isConcatVendorString);
    ~DSIMessageManager();

    // in_parameters (may be null) only appear in fallback texts.
    void GetErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                         tolva_wstring& out_message, tolva_int32& out_nativeErrorCode,
                         const std::vector<tolva_wstring>* in_parameters);
    // "DuplicateComponentErr" for an id that already has a file.
    void RegisterMessages(const tolva_wstring& in_fileName, const std::vector<tolva_int32>& in_componentIds);
    // Re-reads that component's texts with the new name.
    void SetComponentName(tolva_int32 in_componentId, const tolva_wstring& in_name);
    void SetVendorName(const tolva_wstring& in_name);
    void SetVendorStringPrefixed(bool in_isPrefixed);
    void InvalidateCache();
    // Invalidates at the start of the next lookup: the caller holds the
    // settings reader's lock, which a lookup takes after the manager's.
    void RequestInvalidation();

    // Each parameter in single quotes, quotes inside doubled, joined with ", ".
    static tolva_wstring QuoteParameters(const std::vector<tolva_wstring>* in_parameters);

private:
    DSIMessageManager(const DSIMessageManager&) = delete;
    DSIMessageManager& operator=(const DSIMessageManager&) = delete;

    void FindMessage(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                     tolva_wstring& out_message, tolva_int32& out_nativeErrorCode,
                     const std::vector<tolva_wstring>* in_parameters);
    void OnError(const tolva_string& in_locale, const tolva_wstring& in_key,
                 const std::vector<tolva_wstring>* in_parameters, tolva_int32 in_componentId,
                 const tolva_wstring& in_reason, tolva_wstring& out_message, tolva_int32& out_nativeErrorCode);
    FileReaders& GetReaders(const tolva_string& in_locale);
    void InitializeSDKMessages(const tolva_string& in_locale);
    void AppendDSIComponent(tolva_wstring& io_text) const;
    static bool IsCustomComponentID(tolva_int32 in_componentId);
    void InvalidateIfRequested();

    MessageReaders m_messageReaders;
    ComponentsToFileName m_componentsToFileMap;
    ComponentsToName m_componentsToNameMap;
    DSIMessageCache m_cache;
    std::set<tolva_string> m_sdkLocalesInitialized;
    CriticalSection m_criticalSection;
    tolva_wstring m_vendorName;
    bool m_isConcatVendorName;
    std::atomic<bool> m_isInvalidationRequested;
};

} // namespace DSI
} // namespace Tolva
