// The parse of one open message file: the expat parser, an 8192-byte read buffer and the element state machine.
#include "DSI/ParserContext.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <stdexcept>

namespace Tolva {
namespace DSI {

namespace {

// Reads an XML file of error messages and hands each finished Error element to a MessageSink. The
// constructor loads the first chunk; ParseXMLFile feeds chunks to expat, whose C callbacks go
// through RunHandler into a state machine that moves between Messages, Package and Error.
// Attributes and text gather in members until the end of an Error, where CloseError builds the
// text. If the sink asks for a pause, the parser is suspended and the next ParseXMLFile call
// resumes it. A failure inside a callback stops the parser, and ParseXMLFile then throws.
const char* const PARSER_LOG_NAMESPACE = "Tolva::DSI";
const char* const PARSER_LOG_CLASS = "ParserContext";

tolva_wstring ParserUTF8(const char* in_text)
{
    return tolva_wstring::CreateFromUTF8(in_text, TOLVA_NTS);
}

} // namespace

// Expat's attribute array: name, value pairs ending with a null name.
class ParserContext::ExpatMap
{
public:
    // Keeps expat's pointer without copying, so the map is good just for the duration of the
    // start-element callback. Values needed later are converted to strings of their own.
    explicit ExpatMap(const XML_Char** in_attributes) : m_attributes(in_attributes) {}

    // The value of the first attribute of exactly that name, or null.
    const XML_Char* operator[](const char* in_name) const
    {
        // Steps by two to stay on names. For the array ID, 10, Key, K1, null, a search for Key
        // compares entries 0 and 2 and returns entry 3.
        for (const XML_Char** attribute = m_attributes; nullptr != *attribute; attribute += 2)
        {
            if (0 == strcmp(*attribute, in_name))
            {
                return attribute[1];
            }
        }
        return nullptr;
    }

private:
    const XML_Char** m_attributes;
};

// The sink of one parse call, cleared on every way out.
class ParserContext::AutoSetter
{
public:
    AutoSetter(MessageSink*& io_slot, MessageSink& in_sink) : m_slot(io_slot)
    {
        // The slot must be empty: a second parse call started from within a sink would otherwise
        // replace the outer call's sink and then clear it.
        TOLVA_ASSERT(nullptr == m_slot);
        m_slot = &in_sink;
    }
    ~AutoSetter() { m_slot = nullptr; }
    AutoSetter(const AutoSetter&) = delete;
    AutoSetter& operator=(const AutoSetter&) = delete;

private:
    MessageSink*& m_slot;
};

// Prepares the parser and reads the first chunk, so that an empty or unreadable file fails here
// and not at the first parse call. The map of overridden names is kept as a pointer and read in
// CloseError, so it must stay alive while parsing goes on; null means no overrides.
ParserContext::ParserContext(AutoPtr<IFile> in_file, const ComponentNames* in_overriddenComponents,
                             bool in_isConcatComponent)
    : m_file(in_file),
      m_bufferFilled(0),
      m_sink(nullptr),
      m_state(INITIAL),
      m_currentPackage(0),
      m_currentNativeErrorCode(0),
      m_currentParams(0),
      m_overriddenComponents(in_overriddenComponents),
      m_parser(XML_ParserCreate(nullptr)),
      m_isConcatComponent(in_isConcatComponent),
      m_nextParseFunction(XML_PARSE),
      m_isFileDone(false),
      m_isParserStopped(false),
      m_packageTagSeen(false)
{
    if (nullptr == m_parser)
    {
        TOLVA_THROW(DSIException(true, tolva_wstring("Cannot create XML parser (XML_ParserCreate() returned NULL)."), -1));
    }
    try
    {
        // Expat passes this pointer back as in_userData, which is how the static callbacks find
        // their object.
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &ParserContext::StartElementHandler, &ParserContext::EndElementHandler);
        XML_SetCharacterDataHandler(m_parser, &ParserContext::CharacterDataHandler);
        TOLVA_ASSERT(!m_file.IsNull());
        // With read errors thrown as exceptions, FillBuffer can treat a result of 0 as the end of
        // the file.
        m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        FillBuffer();
        if (0 == m_bufferFilled)
        {
            ILogger* log = DSIDriverSingleton::GetDriverLog();
            if (nullptr != log)
            {
                log->LogError(PARSER_LOG_NAMESPACE, PARSER_LOG_CLASS, "ParserContext", "Error message file '%s' was empty.",
                              GetFilename().GetAsUTF8().c_str());
            }
            TOLVA_THROW(std::runtime_error("Error message file was empty."));
        }
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the raw parser
        // handle has to be freed here.
        XML_ParserFree(m_parser);
        TOLVA_RETHROW;
    }
}

ParserContext::~ParserContext()
{
    TOLVA_ASSERT(nullptr == m_sink);
    // A parse that was paused and never finished is aborted before its parser is freed, which also
    // closes the file. The flag avoids a second stop after a callback has already stopped the
    // parser.
    if ((XML_RESUMEPARSER == m_nextParseFunction) && !m_isParserStopped)
    {
        StopParser();
    }
    XML_ParserFree(m_parser);
}

const tolva_wstring& ParserContext::GetFilename() const
{
    return m_file->GetName();
}

unsigned long ParserContext::GetCurrentLine() const
{
    return static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser));
}

// Ends the parse for good. When called from a callback, it makes the running XML_Parse or
// XML_ResumeParser return an error, which ParseXMLFile turns into an exception.
void ParserContext::StopParser()
{
    // XML_FALSE asks for a stop that cannot be resumed, unlike the XML_TRUE in CloseError.
    const XML_Status status = XML_StopParser(m_parser, XML_FALSE);
    if (XML_STATUS_OK != status)
    {
        TR4CE(1, "Unexpected result from XML_StopParser: %d", static_cast<int>(status));
    }
    m_file->Close();
    m_isParserStopped = true;
}

// Loads the next chunk and finds out whether it is the last. A 10000-byte file can give 8192 bytes
// on the first call; the next call reads 1808, its second read returns 0, and the chunk is marked
// final.
void ParserContext::FillBuffer()
{
    const tolva_int64 first = m_file->Read(m_buffer, BUFFER_SIZE);
    TOLVA_ASSERT((0 <= first) && (first <= BUFFER_SIZE));
    m_bufferFilled = static_cast<int>(first);
    m_isFileDone = (0 == first);
    // A short read alone does not prove the end of the file, so a second read tries to fill the
    // rest. If it returns some bytes the file stays open, even when the buffer is still not full.
    if ((0 < first) && (first < BUFFER_SIZE))
    {
        const tolva_int64 second = m_file->Read(m_buffer + first, BUFFER_SIZE - first);
        TOLVA_ASSERT((0 <= second) && (second <= BUFFER_SIZE - first));
        m_bufferFilled += static_cast<int>(second);
        m_isFileDone = (0 == second);
    }
    if (m_isFileDone)
    {
        m_file->Close();
    }
}

// Returns true when the sink asked for a pause and the caller should call again for more, false
// when the file is finished. The sink may differ from call to call. After an exception the state
// is STOPPED, so later calls return false without touching the parser.
bool ParserContext::ParseXMLFile(MessageSink& in_sink)
{
    AutoSetter sinkForThisCall(m_sink, in_sink);
    if (STOPPED == m_state)
    {
        return false;
    }
    for (;;)
    {
        XML_Status status = XML_STATUS_ERROR;
        if (XML_PARSE == m_nextParseFunction)
        {
            if ((0 == m_bufferFilled) && !m_isFileDone)
            {
                m_state = STOPPED;
                TOLVA_THROW(std::runtime_error("unexpected EOF while parsing error message file."));
            }
            // An empty final chunk ends a file whose length is a multiple of the buffer.
            status = XML_Parse(m_parser, m_buffer, m_bufferFilled, m_isFileDone ? XML_TRUE : XML_FALSE);
        }
        else
        {
            // Goes on inside the chunk that was being parsed when the sink paused, so neither the
            // buffer nor the file is touched first.
            status = XML_ResumeParser(m_parser);
        }
        switch (status)
        {
            case XML_STATUS_SUSPENDED:
                // The rest of the chunk is still to be parsed, so the next call must resume; a new
                // XML_Parse on a suspended parser is an error in expat.
                m_nextParseFunction = XML_RESUMEPARSER;
                return true;
            case XML_STATUS_ERROR:
            {
                // Set before logging and throwing, so that the failed parse cannot be entered
                // again.
                m_state = STOPPED;
                ILogger* log = DSIDriverSingleton::GetDriverLog();
                if (nullptr != log)
                {
                    const XML_Error error = XML_GetErrorCode(m_parser);
                    log->LogError(PARSER_LOG_NAMESPACE, PARSER_LOG_CLASS, "ParseXMLFile",
                                  "Parsing error occurred at line %lu of file \"%s\": (%d) %s", GetCurrentLine(),
                                  GetFilename().GetAsUTF8().c_str(), static_cast<int>(error), XML_ErrorString(error));
                }
                TOLVA_THROW(std::runtime_error("XML_Parse() failed while parsing error message file."));
            }
            case XML_STATUS_OK:
                // OK means that the whole chunk has been consumed. If it was the final one the
                // document is complete, whether it was reached by XML_Parse or by a resume.
                if (m_isFileDone)
                {
                    m_state = STOPPED;
                    if (!m_packageTagSeen)
                    {
                        TOLVA_THROW(std::runtime_error("Error message file contained no package tag."));
                    }
                    return false;
                }
                FillBuffer();
                // Needed after a resumed chunk, since the new data has to be handed over by
                // XML_Parse.
                m_nextParseFunction = XML_PARSE;
                break;
            default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(status));
        }
    }
}

// Logs and stops the parser but does not throw, so the callers return at once and leave the
// remaining members as they were. The error reaches the caller of ParseXMLFile through the
// parser's status.
void ParserContext::OnMissingAttribute(const char* in_element, const char* in_attribute, const char* in_function)
{
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    if (nullptr != log)
    {
        log->LogError(PARSER_LOG_NAMESPACE, PARSER_LOG_CLASS, in_function,
                      "'%s' element with no '%s' attribute found in file '%s' line %lu", in_element, in_attribute,
                      GetFilename().GetAsUTF8().c_str(), GetCurrentLine());
    }
    StopParser();
}

// Both attributes are required. Their values stay in force for each Error of the package, until
// the next Package tag replaces them.
void ParserContext::ReadPackageAttributes(const ExpatMap& in_attributes)
{
    const XML_Char* defaultComponent = in_attributes["DefaultComponent"];
    if (nullptr == defaultComponent)
    {
        OnMissingAttribute("Package", "DefaultComponent", "ProcessPackage");
        return;
    }
    m_packageDefaultComponent = ParserUTF8(defaultComponent);
    const XML_Char* id = in_attributes["ID"];
    if (nullptr == id)
    {
        OnMissingAttribute("Package", "ID", "ProcessPackage");
        return;
    }
    m_currentPackage = NumberConverter::ConvertStringToInt32(id, true);
}

// Key and NativeErrorCode are required, Component and Params optional. The optional ones are reset
// when absent, so that a value from the preceding Error does not carry over.
void ParserContext::ReadErrorAttributes(const ExpatMap& in_attributes)
{
    const XML_Char* key = in_attributes["Key"];
    if (nullptr == key)
    {
        OnMissingAttribute("Error", "Key", "ProcessError");
        return;
    }
    m_currentKey = ParserUTF8(key);
    const XML_Char* nativeCode = in_attributes["NativeErrorCode"];
    if (nullptr == nativeCode)
    {
        OnMissingAttribute("Error", "NativeErrorCode", "ProcessError");
        return;
    }
    m_currentNativeErrorCode = NumberConverter::ConvertStringToInt32(nativeCode, true);
    const XML_Char* component = in_attributes["Component"];
    // A null string marks the missing attribute; CloseError tests for it and falls back to the
    // package's default component.
    m_currentComponent = (nullptr == component) ? tolva_wstring() : ParserUTF8(component);
    const XML_Char* params = in_attributes["Params"];
    m_currentParams = (nullptr == params) ? 0 : NumberConverter::ConvertStringToUInt16(params, true);
}

// Moves one level down when the expected element opens. Other names leave the state unchanged
// above the Error level, but their end tags are then compared with the enclosing element's name
// and rejected in OnEndElement.
void ParserContext::OnStartElement(const XML_Char* in_name, const XML_Char** in_attributes)
{
    const ExpatMap attributes(in_attributes);
    switch (m_state)
    {
        case INITIAL:
            if (0 == strcmp(in_name, "Messages"))
            {
                m_state = MESSAGES_TAG;
            }
            break;
        case MESSAGES_TAG:
            if (0 == strcmp(in_name, "Package"))
            {
                m_state = PACKAGE_TAG;
                // Noted before the attributes are read; ParseXMLFile checks it at the end to
                // reject a well-formed file without packages.
                m_packageTagSeen = true;
                ReadPackageAttributes(attributes);
            }
            break;
        case PACKAGE_TAG:
            if (0 == strcmp(in_name, "Error"))
            {
                m_state = ERROR_TAG;
                // OnCharacterData appends, so text left from the previous Error must go first.
                m_message.clear();
                ReadErrorAttributes(attributes);
            }
            break;
        case ERROR_TAG:
        {
            ILogger* log = DSIDriverSingleton::GetDriverLog();
            if (nullptr != log)
            {
                log->LogError(PARSER_LOG_NAMESPACE, PARSER_LOG_CLASS, "StartElementHandler",
                              "Unexpected nested element '%s' found under '%s' element in file '%s' line %lu", in_name,
                              "Error", GetFilename().GetAsUTF8().c_str(), GetCurrentLine());
            }
            StopParser();
            break;
        }
        // ParseXMLFile sets STOPPED outside the expat calls and makes none afterwards, so no
        // callback should find it.
        case STOPPED: TOLVA_ABORT("Shouldn't be stopped at this point.");
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(m_state));
    }
}

// Does not return: the exception is caught in RunHandler, which stops the parser. OnEndElement
// relies on this, since its INITIAL case has no break.
void ParserContext::FailUnexpectedEndTag(const XML_Char* in_name)
{
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    if (nullptr != log)
    {
        const XML_Error error = XML_GetErrorCode(m_parser);
        log->LogError(PARSER_LOG_NAMESPACE, PARSER_LOG_CLASS, "EndElementHandler",
                      "Unexpected end tag '%s' occurred on line %lu of file \"%s\": (%d) %s", in_name, GetCurrentLine(),
                      GetFilename().GetAsUTF8().c_str(), static_cast<int>(error), XML_ErrorString(error));
    }
    TOLVA_THROW(std::runtime_error("Unexpected end tag."));
}

// Builds the final text and passes it to the sink. With default component Store, native code 1234
// and text Bad value, the result is "[Store] (1234) Bad value" when components are concatenated
// and "(1234) Bad value" otherwise. An empty message is logged for debugging but still added, as
// its prefix alone.
void ParserContext::CloseError()
{
    tolva_wstring text;
    if (m_isConcatComponent)
    {
        // A name given to the package's component wins over the file's names.
        const tolva_wstring* name = m_currentComponent.IsNull() ? &m_packageDefaultComponent : &m_currentComponent;
        if (nullptr != m_overriddenComponents)
        {
            // Looked up by package ID, so an override replaces the name for the whole package,
            // even for an Error with a Component attribute of its own.
            const ComponentNames::const_iterator overridden = m_overriddenComponents->find(m_currentPackage);
            if (m_overriddenComponents->end() != overridden)
            {
                name = &overridden->second;
            }
        }
        text = tolva_wstring("[") + *name + tolva_wstring("] ");
    }
    text += tolva_wstring("(") + NumberConverter::ConvertInt32ToWString(m_currentNativeErrorCode) + tolva_wstring(") ");
    if (m_message.empty())
    {
        ILogger* log = DSIDriverSingleton::GetDriverLog();
        if (nullptr != log)
        {
            log->LogDebug(PARSER_LOG_NAMESPACE, PARSER_LOG_CLASS, "EndElementHandler",
                          "Message for messagekey '%s' in file '%s' is empty.", m_currentKey.GetAsUTF8().c_str(),
                          GetFilename().GetAsUTF8().c_str());
        }
    }
    else
    {
        text += tolva_wstring::CreateFromUTF8(m_message);
    }
    TOLVA_ASSERT(nullptr != m_sink);
    // True from Add is the request to pause. XML_TRUE makes the stop resumable, so the parser
    // reports a suspension to ParseXMLFile instead of an error.
    if (m_sink->Add(m_currentPackage, m_currentKey, std::move(text), m_currentNativeErrorCode))
    {
        const XML_Status status = XML_StopParser(m_parser, XML_TRUE);
        if (XML_STATUS_OK != status)
        {
            TOLVA_ABORT("XML_StopParser(%p, 1) failed: %d", static_cast<void*>(m_parser),
                        static_cast<int>(XML_GetErrorCode(m_parser)));
        }
    }
    // Also needed when pausing: the resumed parse continues after this Error, inside its package.
    m_state = PACKAGE_TAG;
}

// Moves one level up. Messages and Package must match the current state by name, while the end of
// an Error completes the message.
void ParserContext::OnEndElement(const XML_Char* in_name)
{
    switch (m_state)
    {
        case INITIAL: FailUnexpectedEndTag(in_name);
        case MESSAGES_TAG:
            if (0 != strcmp(in_name, "Messages"))
            {
                FailUnexpectedEndTag(in_name);
            }
            m_state = INITIAL;
            break;
        case PACKAGE_TAG:
            if (0 != strcmp(in_name, "Package"))
            {
                FailUnexpectedEndTag(in_name);
            }
            m_state = MESSAGES_TAG;
            break;
        case ERROR_TAG: CloseError(); break;
        case STOPPED: TOLVA_ABORT("Shouldn't be stopped at this point.");
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(m_state));
    }
}

void ParserContext::OnCharacterData(const XML_Char* in_data, int in_length)
{
    // Expat may deliver one text in several pieces, so they are joined here and converted from
    // UTF-8 in CloseError. Text outside an Error, such as indentation, is dropped.
    if (ERROR_TAG == m_state)
    {
        m_message.append(in_data, static_cast<size_t>(in_length));
    }
}

// Runs a callback's work and lets no C++ exception out into expat's C code. The exception is
// logged and the parser stopped, so the caller of ParseXMLFile sees the general parse failure
// while the log holds the original message.
template <typename Handler>
void ParserContext::RunHandler(void* in_userData, const char* in_handlerName, Handler in_handler)
{
    TOLVA_ASSERT(in_userData);
    ParserContext& context = *static_cast<ParserContext*>(in_userData);
    try
    {
        in_handler(context);
    }
    catch (...)
    {
        // Logging can throw as well, and that exception must not escape either; it leaves just a
        // trace.
        try
        {
            ILogger* log = DSIDriverSingleton::GetDriverLog();
            if (nullptr != log)
            {
                const long line = (STOPPED == context.m_state) ? -1 : static_cast<long>(context.GetCurrentLine());
                log->LogError("Tolva::DSI::DSIXmlMessageReader", "<NAMESPACE SCOPE>", in_handlerName,
                              "Exception occured at line %ld of file '%s': %s", line,
                              context.GetFilename().GetAsUTF8().c_str(),
                              ErrorException::GetCurrentExceptionMessage().GetAsUTF8().c_str());
            }
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", in_handlerName);
        }
        // The handler may have stopped the parser itself before it threw.
        if (!context.m_isParserStopped)
        {
            context.StopParser();
        }
    }
}

// The three static functions below have the plain signatures expat needs. Each wraps its arguments
// in a lambda that RunHandler calls at once, so capturing them by reference is enough.
void XMLCALL ParserContext::StartElementHandler(void* in_userData, const XML_Char* in_name,
                                                const XML_Char** in_attributes)
{
    TOLVA_ASSERT(in_name);
    TOLVA_ASSERT(in_attributes);
    RunHandler(in_userData, "StartElementHandler",
               [&](ParserContext& io_context) { io_context.OnStartElement(in_name, in_attributes); });
}

void XMLCALL ParserContext::EndElementHandler(void* in_userData, const XML_Char* in_name)
{
    TOLVA_ASSERT(in_name);
    RunHandler(in_userData, "EndElementHandler", [&](ParserContext& io_context) { io_context.OnEndElement(in_name); });
}

void XMLCALL ParserContext::CharacterDataHandler(void* in_userData, const XML_Char* in_data, int in_length)
{
    TOLVA_ASSERT(in_data);
    RunHandler(in_userData, "CharacterDataHandler",
               [&](ParserContext& io_context) { io_context.OnCharacterData(in_data, in_length); });
}

} // namespace DSI
} // namespace Tolva
