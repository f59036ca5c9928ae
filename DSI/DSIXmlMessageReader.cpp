// One message file of one locale.
#include "DSI/DSIXmlMessageReader.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/GetAllMessagesSink.h"
#include "DSI/IDriver.h"
#include "DSI/SingleMessageSink.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

namespace Tolva {
namespace DSI {

// Looks up error messages in the XML file of one locale, which may lie in either of two places.
// Both lookups go through CreateParserContext, which opens the file once and does not try again
// until Reset. A parser is kept after a hit so that the next lookup can go on from there, and
// dropped after a miss or an exception. An opened file name without a parser therefore means a
// file that was there and is done with, while an attempt without a name means that no file was
// found.
DSIXmlMessageReader::DSIXmlMessageReader(const tolva_wstring& in_fileName, const tolva_string& in_locale,
                                         bool in_isConcatComponent,
                                         const ParserContext::ComponentNames* in_componentNameOverrides)
    : m_fileName(in_fileName),
      m_componentNameOverrides(in_componentNameOverrides),
      m_locale(in_locale),
      m_isConcatComponent(in_isConcatComponent),
      m_fileOpenAttempted(false)
{
}

DSIXmlMessageReader::~DSIXmlMessageReader()
{
}

tolva_wstring DSIXmlMessageReader::QuotePath(const tolva_wstring& in_path)
{
    tolva_wstring quoted(in_path);
    // Quotes inside the path are doubled, so a"b becomes "a""b".
    quoted.Replace(tolva_wstring("\""), tolva_wstring("\"\""));
    return tolva_wstring("\"") + quoted + tolva_wstring("\"");
}

std::vector<tolva_wstring> DSIXmlMessageReader::GetCandidatePaths(bool in_quote) const
{
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    const tolva_wstring driverDirectory = (nullptr == driver) ? tolva_wstring::Empty() : driver->GetDriverLocation();
    const tolva_wstring directory = TolvaSettingReader::GetErrorMessagesPath(driverDirectory);
    const tolva_wstring locale = tolva_wstring::CreateFromUTF8(m_locale);
    // The order counts: OpenFile takes the first path that opens, and the failure text names both
    // by index. For directory /m/, locale en-US and file Abc they are /m/en-US/Abc.xml and
    // /m/Abc_en-US.xml. No separator is added after the directory, so it has to bring its own.
    std::vector<tolva_wstring> paths{directory + locale + tolva_wstring("/") + m_fileName + tolva_wstring(".xml"),
                                     directory + m_fileName + tolva_wstring("_") + locale + tolva_wstring(".xml")};
    if (in_quote)
    {
        for (tolva_wstring& path : paths)
        {
            path = QuotePath(path);
        }
    }
    return paths;
}

AutoPtr<IFile> DSIXmlMessageReader::OpenFile()
{
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    for (const tolva_wstring& path : GetCandidatePaths(false))
    {
        // The try block is inside the loop so that an exception on the first path is only logged
        // and the second path still gets its turn.
        try
        {
            AutoPtr<IFile> file(new BinaryFile(path, OPENMODE_READONLY, log, nullptr == log, false));
            if (file->IsOpen())
            {
                // Set only on success and kept after the parser is gone; the lookups use it to
                // tell a finished file from a missing one.
                m_openedFileName = QuotePath(path);
                return file;
            }
        }
        catch (...)
        {
            const tolva_string text = ErrorException::GetCurrentExceptionMessage().GetAsUTF8();
            if (nullptr != log)
            {
                log->LogDebug("Tolva::DSI", "DSIXmlMessageReader", "OpenFile",
                              "Exception occurred when attempting to open file '%s': %s", path.GetAsUTF8().c_str(),
                              text.c_str());
            }
            else
            {
                TR4CE(3, "Exception occurred when attempting to open file '%s': %s", path.GetAsUTF8().c_str(),
                      text.c_str());
            }
        }
    }
    return AutoPtr<IFile>();
}

bool DSIXmlMessageReader::CreateParserContext()
{
    if (!m_parserContext.IsNull())
    {
        return true;
    }
    // Either no file was found or its parser has been dropped; in both cases the file is not
    // opened again before Reset.
    if (m_fileOpenAttempted)
    {
        return false;
    }
    AutoPtr<IFile> file = OpenFile();
    // Set only after OpenFile has returned, so an exception that leaves it does not count as an
    // attempt.
    m_fileOpenAttempted = true;
    if (file.IsNull())
    {
        return false;
    }
    m_parserContext = new ParserContext(file, m_componentNameOverrides, m_isConcatComponent);
    return true;
}

// Tries to open the file if that has not happened yet. The reference is to the member itself, so a
// later Reset changes what the caller sees.
const tolva_wstring& DSIXmlMessageReader::GetActualPath()
{
    if (!m_fileOpenAttempted)
    {
        CreateParserContext();
    }
    return m_openedFileName;
}

// All three members go together: a leftover flag would block reopening, and a leftover name would
// make a missing file look like one already read.
void DSIXmlMessageReader::Reset()
{
    m_parserContext.Clear();
    m_openedFileName.Clear();
    m_fileOpenAttempted = false;
}

void DSIXmlMessageReader::AppendDSIComponent(tolva_wstring& io_text) const
{
    if (nullptr != m_componentNameOverrides)
    {
        const ParserContext::ComponentNames::const_iterator name = m_componentNameOverrides->find(DSI_ERROR);
        if (m_componentNameOverrides->end() != name)
        {
            io_text += name->second;
            return;
        }
    }
    io_text += tolva_wstring("DSI");
}

bool DSIXmlMessageReader::GetErrorMessage(const tolva_wstring& in_key, tolva_int32 in_componentId,
                                          const tolva_wstring* in_prefix, LocaleMessageCache& io_cache,
                                          bool& out_found)
{
    out_found = false;
    if (!CreateParserContext())
    {
        // A file read before is in the cache: what it lacks is missing, the
        // file itself is there.
        return !m_openedFileName.IsNull();
    }
    const ParserContext::MessageID wanted{in_key, in_componentId};
    GetAllMessagesSink sink(wanted, in_prefix, io_cache[m_locale]);
    bool suspended = false;
    try
    {
        // The sink stores the messages it meets in this locale's part of the cache, and the parse
        // is suspended once the wanted one turns up.
        suspended = m_parserContext->ParseXMLFile(sink);
    }
    catch (...)
    {
        // A parse broken off by an exception is not resumed; later lookups find the name without a
        // parser.
        m_parserContext.Clear();
        TOLVA_RETHROW;
    }
    // The file exists but lacks the message, so the result is true while out_found stays false.
    if (!suspended || !sink.WasMessageFound())
    {
        m_parserContext.Clear();
        return true;
    }
    out_found = true;
    return true;
}

bool DSIXmlMessageReader::GetErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key,
                                          tolva_int32 in_componentId, tolva_wstring& out_message,
                                          tolva_int32& out_nativeErrorCode)
{
    // The second test lets in a file whose parser was dropped earlier; it skips the parse and goes
    // straight to the "not found" text.
    if (CreateParserContext() || !m_openedFileName.IsNull())
    {
        if (!m_parserContext.IsNull())
        {
            const ParserContext::MessageID wanted{in_key, in_componentId};
            SingleMessageSink sink(wanted, out_message, out_nativeErrorCode);
            try
            {
                m_parserContext->ParseXMLFile(sink);
            }
            catch (...)
            {
                m_parserContext.Clear();
                TOLVA_RETHROW;
            }
            if (sink.IsSet())
            {
                return true;
            }
            m_parserContext.Clear();
        }
        // Still answered with true, since the text is usable and the file exists; -1 takes the
        // place of a native code.
        out_nativeErrorCode = -1;
        out_message = tolva_wstring("[");
        AppendDSIComponent(out_message);
        out_message += tolva_wstring("]: Error message not found: ") + in_key;
        return true;
    }
    out_nativeErrorCode = -1;
    out_message = tolva_wstring("[");
    AppendDSIComponent(out_message);
    const std::vector<tolva_wstring> paths = GetCandidatePaths(true);
    // in_locale appears only in this text; the paths come from m_locale. False is returned only
    // here, when neither file could be opened.
    out_message += tolva_wstring("] The error message ") + in_key + tolva_wstring(" could not be found in the ") +
                   tolva_wstring::CreateFromUTF8(in_locale) + tolva_wstring(" locale. Check that ") + paths[0] +
                   tolva_wstring(" or ") + paths[1] + tolva_wstring(" exist.");
    return false;
}

} // namespace DSI
} // namespace Tolva
