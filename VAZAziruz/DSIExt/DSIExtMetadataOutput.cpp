// How the engine's catalog sources answer a value: text through the DSI wide-text writer.
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IStatement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/ILogger.h"
#include "Support/IWarningListener.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// These static helpers hold no state and serve the engine's catalog sources: they write text
// cells, refuse moves and columns a source does not have, look up restrictions, and report objects
// that a metadata helper listed but the engine did not open. An open that gave nothing goes to
// ReportUnopenedListedObject, which logs and posts a warning. An open that threw goes to
// LogFailedListedObject, which only logs. Both pass the three parts of the name through LogName,
// so a missing part reads the same way in either report.
bool DSIExtMetadataOutput::Text(const tolva_wstring& in_value, SqlData* io_data, tolva_signed_native in_offset,
                                tolva_signed_native in_maxSize)
{
    return DSITypeUtilities::OutputWVarCharStringData(in_value, io_data, in_offset, in_maxSize);
}

// Returns only for DSI_DIR_NEXT, so a source can call it first and then advance its forward-only
// helper without looking at the direction again.
void DSIExtMetadataOutput::CheckForwardMove(DSIDirection in_direction)
{
    if (DSI_DIR_NEXT != in_direction)
    {
        DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
}

void DSIExtMetadataOutput::ThrowUnknownTag(DSIOutputMetadataColumnTag in_tag)
{
    // This call has to throw: the method is declared [[noreturn]], and coming back from it would
    // be undefined behaviour.
    DSIClientErrors::ThrowInvalidColumnNum(in_tag);
}

std::string DSIExtMetadataOutput::LogName(const tolva_wstring& in_name)
{
    // NULL goes out without quotes, so a missing catalog can be told from one really named NULL,
    // which is written "NULL" in quotes. An empty name gives just the two quotes.
    if (in_name.IsNull())
    {
        return "NULL";
    }
    const std::string utf8 = in_name.GetAsUTF8();
    std::string escaped = "\"";
    // Going byte by byte cannot split a character: in UTF-8 each byte of a multi-byte character is
    // 0x80 or above, so none equals a backslash or a quote. For example, a"b\c comes out as
    // "a\"b\\c".
    for (char c : utf8)
    {
        if (('\\' == c) || ('"' == c))
        {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped + "\"";
}

// Takes the helper by value and hands the same one back, so a caller can check it within the
// expression that stores it.
AutoPtr<DSIExtMetadataHelper> DSIExtMetadataOutput::CheckHelper(AutoPtr<DSIExtMetadataHelper> in_helper)
{
    if (in_helper.IsNull())
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtMetadataOutput");
    }
    return in_helper;
}

void DSIExtMetadataOutput::ReportUnopenedListedObject(DSIExtSqlDataEngine& in_engine, const char* in_className,
                                                      bool in_isProcedure, const _Identifier& in_identifier)
{
    // Rendered before the log is looked at, because the warning below needs the names even when
    // there is no log.
    const std::string catalog = LogName(in_identifier.m_catalog);
    const std::string schema = LogName(in_identifier.m_schema);
    const std::string name = LogName(in_identifier.m_name);
    ILogger* log = in_engine.GetLog();
    if (nullptr != log)
    {
        // The engine's own words for the open that found nothing.
        if (in_isProcedure)
        {
            log->LogWarning("Tolva::DSIExt", in_className, "Move",
                            "Tolva::DSIExt::DSIExtSqlDataEngine::OpenProcedure(%s, %s, %s) returned NULL, even though "
                            "that Catalog/Schema/ProcedureName was returned from the metadata helper!",
                            catalog.c_str(), schema.c_str(), name.c_str());
        }
        else
        {
            log->LogWarning("Tolva::DSIExt", in_className, "Move",
                            "Tolva::DSIExt::DSIExtSqlDataEngine::OpenTable(%s, %s, %s, TABLE_OPEN_READ_ONLY) returned "
                            "NULL, even though that Catalog/Schema/TableName was returned from the metadata helper!",
                            catalog.c_str(), schema.c_str(), name.c_str());
        }
    }
    IWarningListener* listener = in_engine.GetStatement()->GetWarningListener();
    if (nullptr != listener)
    {
        std::vector<tolva_wstring> params;
        // The parameters are the rendered names turned back into wide text, so the warning shows
        // the same quotes, escapes and NULL as the log line. Their order is catalog, schema, name
        // for both message keys.
        params.push_back(tolva_wstring::CreateFromUTF8(catalog));
        params.push_back(tolva_wstring::CreateFromUTF8(schema));
        params.push_back(tolva_wstring::CreateFromUTF8(name));
        if (in_isProcedure)
        {
            listener->PostWarning(DIAG_GENERAL_WARNING, SQL_ENGINE_ERROR, tolva_wstring(L"ListedProcedureNotOpened"),
                                  params, -1, -1);
        }
        else
        {
            listener->PostWarning(DIAG_GENERAL_WARNING, SQL_ENGINE_ERROR, tolva_wstring(L"ListedTableNotOpened"),
                                  params, -1, -1);
        }
    }
}

void DSIExtMetadataOutput::LogFailedListedObject(DSIExtSqlDataEngine& in_engine, const char* in_className,
                                                 bool in_isProcedure, const _Identifier& in_identifier)
{
    ILogger* log = in_engine.GetLog();
    // The log is the only destination here, so without one there is nothing to render. No warning
    // is posted, as the exception itself goes on to fail the catalog function.
    if (nullptr == log)
    {
        return;
    }
    ErrorException::LogCurrentException(log, __FILE__, "Tolva::DSIExt", in_className, "Move", __LINE__);
    // The array owns the strings for as long as the log call reads the pointers taken from them.
    const std::string names[] = {LogName(in_identifier.m_catalog), LogName(in_identifier.m_schema),
                                 LogName(in_identifier.m_name)};
    if (in_isProcedure)
    {
        log->LogError("Tolva::DSIExt", in_className, "Move",
                      "Exception thrown when calling Tolva::DSIExt::DSIExtSqlDataEngine::OpenProcedure(%s, %s, %s), "
                      "even though that Catalog/Schema/ProcedureName was returned from the metadata helper!",
                      names[0].c_str(), names[1].c_str(), names[2].c_str());
    }
    else
    {
        log->LogError("Tolva::DSIExt", in_className, "Move",
                      "Exception thrown when calling Tolva::DSIExt::DSIExtSqlDataEngine::OpenTable(%s, %s, %s, "
                      "TABLE_OPEN_READ_ONLY) returned NULL, even though that Catalog/Schema/TableName was returned "
                      "from the metadata helper!",
                      names[0].c_str(), names[1].c_str(), names[2].c_str());
    }
}

tolva_wstring DSIExtMetadataOutput::RestrictionOf(const DSIMetadataRestrictions& in_restrictions,
                                                  DSIOutputMetadataColumnTag in_tag)
{
    // Uses find because the map is const and a missing tag is a normal case. A restriction stored
    // as a null string and one that is absent look the same to the caller.
    DSIMetadataRestrictions::const_iterator found = in_restrictions.find(in_tag);
    return (in_restrictions.end() == found) ? tolva_wstring() : found->second;
}
