// The parse of one open message file: the expat parser, an 8192-byte read
// buffer and the element state machine. Each parse call runs until a sink
// asks to stop (the parser is then suspended, and the next call resumes
// there) or the file is finished.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <expat.h>
#include <map>
#include <string>

namespace Tolva {
namespace DSI {

class ParserContext
{
public:
    typedef std::map<tolva_int32, tolva_wstring> ComponentNames;

    // Receives the messages as they are parsed.
    class MessageSink
    {
    public:
        virtual ~MessageSink() {}
        // True suspends the parse after this message.
        virtual bool Add(tolva_int32 in_packageId, const tolva_wstring& in_key, tolva_wstring in_text,
                         tolva_int32 in_nativeErrorCode) = 0;
    };

    // The message a lookup wants.
    struct MessageID
    {
        const tolva_wstring& MessageKey;
        tolva_int32 PackageID;
    };

    // Takes the file over and reads its first buffer; an empty file fails.
    // in_overriddenComponents (the manager's names) outlives the context.
    ParserContext(AutoPtr<IFile> in_file, const ComponentNames* in_overriddenComponents, bool in_isConcatComponent);
    ~ParserContext();

    // True when a sink suspended the parse, false when the file is finished.
    bool ParseXMLFile(MessageSink& in_sink);
    // Ends the parse for good and closes the file.
    void StopParser();
    const tolva_wstring& GetFilename() const;
    unsigned long GetCurrentLine() const;

private:
    enum State
    {
        INITIAL = 0,
        MESSAGES_TAG = 1,
        PACKAGE_TAG = 2,
        ERROR_TAG = 3,
        STOPPED = 4
    };

    enum ExpatState
    {
        XML_PARSE = 0,
        XML_RESUMEPARSER = 1
    };

    static const int BUFFER_SIZE = 8192;

    class ExpatMap;
    class AutoSetter;

    ParserContext(const ParserContext&) = delete;
    ParserContext& operator=(const ParserContext&) = delete;

    void FillBuffer();
    void OnStartElement(const XML_Char* in_name, const XML_Char** in_attributes);
    void OnEndElement(const XML_Char* in_name);
    void OnCharacterData(const XML_Char* in_data, int in_length);
    void ReadPackageAttributes(const ExpatMap& in_attributes);
    void ReadErrorAttributes(const ExpatMap& in_attributes);
    void CloseError();
    void OnMissingAttribute(const char* in_element, const char* in_attribute, const char* in_function);
    [[noreturn]] void FailUnexpectedEndTag(const XML_Char* in_name);
    // Catches every failure of a handler: it ends the parse of the file.
    template <typename Handler>
    static void RunHandler(void* in_userData, const char* in_handlerName, Handler in_handler);

    static void XMLCALL StartElementHandler(void* in_userData, const XML_Char* in_name, const XML_Char** in_attributes);
    static void XMLCALL EndElementHandler(void* in_userData, const XML_Char* in_name);
    static void XMLCALL CharacterDataHandler(void* in_userData, const XML_Char* in_data, int in_length);

    AutoPtr<IFile> m_file;
    char m_buffer[BUFFER_SIZE];
    int m_bufferFilled;
    MessageSink* m_sink;
    State m_state;
    tolva_int32 m_currentPackage;
    tolva_wstring m_currentKey;
    tolva_wstring m_currentComponent;
    tolva_int32 m_currentNativeErrorCode;
    tolva_uint16 m_currentParams;
    tolva_wstring m_packageDefaultComponent;
    const ComponentNames* m_overriddenComponents;
    std::string m_message;
    XML_Parser m_parser;
    bool m_isConcatComponent;
    ExpatState m_nextParseFunction;
    bool m_isFileDone;
    bool m_isParserStopped;
    bool m_packageTagSeen;
};

} // namespace DSI
} // namespace Tolva
