// One message file of one locale. It finds its file on first use, opens it
// once and parses it on demand into the message cache, each lookup going
// on from where the last one stopped.
#pragma once

#include "DSI/DSIMessageCache.h"
#include "DSI/ParserContext.h"
#include "Support/AutoPtr.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIXmlMessageReader
{
public:
    // Opens nothing yet. in_componentNameOverrides belongs to the manager.
    DSIXmlMessageReader(const tolva_wstring& in_fileName, const tolva_string& in_locale, bool in_isConcatComponent,
                        const ParserContext::ComponentNames* in_componentNameOverrides);
    ~DSIXmlMessageReader();

    // Parses into in_cache until the wanted message or the end of the file.
    // False when there is no file to read.
    bool GetErrorMessage(const tolva_wstring& in_key, tolva_int32 in_componentId, const tolva_wstring* in_prefix,
                         LocaleMessageCache& io_cache, bool& out_found);
    // One message straight from the file, or a text that says why not.
    bool GetErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                         tolva_wstring& out_message, tolva_int32& out_nativeErrorCode);
    // The locale directory's file first, then the locale-suffixed one.
    std::vector<tolva_wstring> GetCandidatePaths(bool in_quote) const;
    // The quoted path of the file that opened, or a null string.
    const tolva_wstring& GetActualPath();
    bool CreateParserContext();
    AutoPtr<IFile> OpenFile();
    void AppendDSIComponent(tolva_wstring& io_text) const;
    // Forgets the file, so that the next lookup reads it again.
    void Reset();

    const tolva_string& GetLocale() const { return m_locale; }

    static tolva_wstring QuotePath(const tolva_wstring& in_path);

private:
    DSIXmlMessageReader(const DSIXmlMessageReader&) = delete;
    DSIXmlMessageReader& operator=(const DSIXmlMessageReader&) = delete;

    tolva_wstring m_fileName;
    const ParserContext::ComponentNames* m_componentNameOverrides;
    tolva_string m_locale;
    bool m_isConcatComponent;
    AutoPtr<ParserContext> m_parserContext;
    tolva_wstring m_openedFileName;
    bool m_fileOpenAttempted;
};

} // namespace DSI
} // namespace Tolva
