// The data engine of the test store.
#include "odbc_test_engine.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/Exceptions/OperationCanceledException.h"
#include "DSI/IConnection.h"
#include "DSI/IParameterManager.h"
#include "DSI/IParameterSet.h"
#include "DSI/IParameterSetIter.h"
#include "DSI/IParameterSetStatusSet.h"
#include "DSI/IParameterSource.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <sqlext.h>

namespace ODBCTest {

namespace {

// Strips spaces only, so tabs stay. "  a b " has its first non-space at 2 and its last at 4, which
// gives three characters, "a b". Empty or all-space text comes back as an empty string.
std::string EngineTrim(const std::string& in_text)
{
    const size_t first = in_text.find_first_not_of(' ');
    if (std::string::npos == first)
    {
        return std::string();
    }
    return in_text.substr(first, in_text.find_last_not_of(' ') - first + 1);
}

// The numbers that follow each occurrence of in_word.
std::set<tolva_unsigned_native> EngineNumbersAfter(const std::string& in_text, const std::string& in_word)
{
    std::set<tolva_unsigned_native> numbers;
    for (size_t at = in_text.find(in_word); std::string::npos != at; at = in_text.find(in_word, at + 1))
    {
        // strtoull stops at the first character that is no digit, so the word has to be repeated
        // for each number: "ERRSET 2 ERRSET 5" gives 2 and 5, "ERRSET 2,5" only 2. A word with no
        // number behind it gives 0.
        numbers.insert(std::strtoull(in_text.c_str() + at + in_word.size(), nullptr, 10));
    }
    return numbers;
}

// Reads one item of a select list: "name=literal", "name:TYPE" or a bare name, which becomes a
// NAMED_TEXT column. The equals sign is tested before the colon, so "t=12:30" is a column t with
// the literal "12:30" and not a typed column.
StoreColumnKind EngineColumn(const std::string& in_text)
{
    StoreColumnKind column{in_text, StoreColumnKind::NAMED_TEXT, std::string()};
    const size_t equals = in_text.find('=');
    const size_t colon = in_text.find(':');
    if (std::string::npos != equals)
    {
        column.m_name = in_text.substr(0, equals);
        column.m_literal = in_text.substr(equals + 1);
        column.m_kind = ("NULL" == column.m_literal) ? StoreColumnKind::NULL_TEXT : StoreColumnKind::LITERAL_TEXT;
    }
    else if (std::string::npos != colon)
    {
        column.m_name = in_text.substr(0, colon);
        const std::string type = in_text.substr(colon + 1);
        // Only the prefix is compared, because the wanted length follows it directly. "VAGUE28"
        // yields the alphabet and then "ab", 28 characters in all.
        if (0 == type.compare(0, 5, "VAGUE"))
        {
            column.m_kind = StoreColumnKind::VAGUE_TEXT;
            const size_t length = std::strtoull(type.c_str() + 5, nullptr, 10);
            for (size_t i = 0; i < length; ++i)
            {
                column.m_literal += static_cast<char>('a' + i % 26);
            }
            return column;
        }
        // The type must match exactly, including case. Whatever matches none of the words ends as
        // TEXT20 and raises no error.
        column.m_kind = ("INTEGER" == type)  ? StoreColumnKind::ROW_INTEGER
                      : ("SPARSE" == type) ? StoreColumnKind::SPARSE_INTEGER
                      : ("DOUBLE" == type) ? StoreColumnKind::ROW_DOUBLE
                      : ("TIMESTAMP" == type) ? StoreColumnKind::ROW_TIMESTAMP
                      : ("BADLEN" == type) ? StoreColumnKind::BAD_LENGTH_INTEGER
                      : ("DEADLINE" == type) ? StoreColumnKind::DEADLINE_MS
                      : ("WIDE" == type) ? StoreColumnKind::WIDE_TEXT
                                           : StoreColumnKind::TEXT20;
    }
    return column;
}

// The "s:p" pairs that follow "REQUEST ".
std::vector<std::pair<tolva_unsigned_native, tolva_uint16>> EngineRequests(const std::string& in_text, bool& out_given)
{
    std::vector<std::pair<tolva_unsigned_native, tolva_uint16>> requests;
    const size_t at = in_text.find("REQUEST ");
    // Tells a "REQUEST " without pairs from no "REQUEST " at all. Both return an empty list, but
    // Execute lets the first replace its own requests and ignores the second.
    out_given = (std::string::npos != at);
    if (out_given)
    {
        const char* next = in_text.c_str() + at + 8;
        // Reads pairs until one does not start with a number and a colon. "REQUEST 1:2 2:1" gives
        // (1,2) and (2,1); strtoull itself skips the space between them.
        for (;;)
        {
            char* end = nullptr;
            const unsigned long long set = std::strtoull(next, &end, 10);
            if ((end == next) || (':' != *end))
            {
                break;
            }
            next = end + 1;
            const unsigned long param = std::strtoul(next, &end, 10);
            requests.push_back(std::make_pair(static_cast<tolva_unsigned_native>(set), static_cast<tolva_uint16>(param)));
            next = end;
        }
    }
    return requests;
}

// A null value is spelled out so that the catalog log shows it apart from an empty string.
std::string EngineArgument(const Variant& in_value)
{
    return in_value.GetWStringValue().IsNull() ? std::string("<null>") : in_value.GetWStringValue().GetAsUTF8();
}

} // namespace

IDataEngine* StoreStatement::CreateDataEngine()
{
    return new StoreDataEngine(this);
}

// The constructor parses the whole text, so a statement containing FAIL already throws here and
// never reaches Execute.
IQueryExecutor* StoreDataEngine::Prepare(const tolva_wstring& in_sqlQuery)
{
    return new StoreQueryExecutor(*GetStatement(), in_sqlQuery);
}

// Appends one line per call to the log, if the environment names one, and then leaves the real
// work to the base class. The line holds the table id, each filter value after a bar, then the
// escape character, the quote character and the identifier flag as 1 or 0.
IResult* StoreDataEngine::MakeNewMetadataResult(DSIMetadataTableID in_metadataTableID,
                                                const std::vector<Variant>& in_filterValues,
                                                const tolva_wstring& in_escapeChar,
                                                const tolva_wstring& in_identifierQuoteChar, bool in_filterAsIdentifier)
{
    const char* logPath = std::getenv("ODBCTEST_CATALOG_LOG");
    if (nullptr != logPath)
    {
        std::ofstream log(logPath, std::ios::app);
        log << static_cast<int>(in_metadataTableID);
        for (const Variant& value : in_filterValues)
        {
            log << '|' << EngineArgument(value);
        }
        log << "|esc=" << in_escapeChar.GetAsUTF8() << "|quote=" << in_identifierQuoteChar.GetAsUTF8()
            << "|id=" << (in_filterAsIdentifier ? 1 : 0) << '\n';
    }
    return DSIDataEngine::MakeNewMetadataResult(in_metadataTableID, in_filterValues, in_escapeChar,
                                                in_identifierQuoteChar, in_filterAsIdentifier);
}

// Parses the statement by plain text search, without quoting: a keyword or question mark counts
// wherever it stands, even inside a literal. The gates are cut off first because their paths run
// to the end of the text and must not be searched for keywords. What remains decides the kind,
// with KIND_CHANGE for text that starts with none of the known words.
StoreQueryExecutor::StoreQueryExecutor(IStatement& in_statement, const tolva_wstring& in_sqlQuery)
    : m_connection(*in_statement.GetParentConnection()), m_kind(KIND_CHANGE), m_rows(1), m_rowCount(0),
      m_numParams(0), m_executedSets(0), m_streaming(false), m_requestsGiven(false), m_listener(nullptr),
      m_bulk(false)
{
    std::string text = in_sqlQuery.GetAsUTF8();
    // Has to be cut before GATE. In "... GATE /a CELLGATE /b" this takes "/b" and leaves a text
    // whose GATE path is just "/a". The other way round, the second gate would become part of the
    // first path.
    const size_t cellGate = text.find(" CELLGATE ");
    if (std::string::npos != cellGate)
    {
        m_cellGate = text.substr(cellGate + 10);
        text.erase(cellGate);
    }
    const size_t gate = text.find(" GATE ");
    if (std::string::npos != gate)
    {
        m_gate = text.substr(gate + 6);
        text.erase(gate);
    }
    m_streaming = (std::string::npos != text.find("STREAM"));
    m_requestPlan = EngineRequests(text, m_requestsGiven);
    // Thrown from the constructor, so the refusal shows up at prepare time.
    if (std::string::npos != text.find("FAIL"))
    {
        TOLVA_THROW(DSIException(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, tolva_wstring("TestStoreRefused")));
    }
    for (char c : text)
    {
        m_numParams = static_cast<tolva_uint16>(m_numParams + (('?' == c) ? 1 : 0));
    }
    m_errorSets = EngineNumbersAfter(text, "ERRSET ");
    m_skipOutputSets = EngineNumbersAfter(text, "SKIPOUT ");
    // ECHOLEN is tested before ECHO, since the shorter word is a prefix of the longer one and
    // would catch both.
    if (0 == text.compare(0, 7, "ECHOLEN"))
    {
        m_kind = KIND_ECHO_LENGTH;
    }
    else if (0 == text.compare(0, 4, "ECHO"))
    {
        m_kind = KIND_ECHO;
    }
    else if (0 == text.compare(0, 7, "UPDATE "))
    {
        m_kind = KIND_UPDATE;
        // The count is taken from the text and does not depend on the parameter sets: "UPDATE 5"
        // reports 5 rows.
        m_rowCount = std::strtoull(text.c_str() + 7, nullptr, 10);
    }
    if ((KIND_ECHO == m_kind) || (KIND_ECHO_LENGTH == m_kind))
    {
        // One text column per parameter, with the same names p1, p2 and so on that
        // PopulateParameters registers.
        for (tolva_uint16 i = 1; i <= m_numParams; ++i)
        {
            m_columns.push_back({"p" + std::to_string(i), StoreColumnKind::STORED_TEXT, std::string()});
        }
        // Has no rows; it lets the columns be described before anything was executed. MakeResult
        // builds a separate result for the data.
        m_prepared = new StoreResultSet(m_connection, m_columns, 0);
        return;
    }
    // Returning here leaves m_prepared null, which GetPrepareMetadata passes on as "no columns".
    if (0 != text.compare(0, 7, "SELECT "))
    {
        return;
    }
    m_kind = KIND_SELECT;
    std::string list = text.substr(7);
    // BULK and NODIRECT are taken out before ROWS is handled, because ROWS drops everything behind
    // it. "a:INTEGER ROWS 3 BULK" thus sets the bulk flag, then reads 3 rows, and leaves
    // "a:INTEGER" as the list.
    const size_t bulk = list.find(" BULK");
    if (std::string::npos != bulk)
    {
        m_bulk = true;
        list.erase(bulk, 5);
    }
    const size_t noDirect = list.find(" NODIRECT");
    if (std::string::npos != noDirect)
    {
        m_noDirect = true;
        list.erase(noDirect, 9);
    }
    const size_t rows = list.find(" ROWS ");
    if (std::string::npos != rows)
    {
        m_rows = std::strtoull(list.c_str() + rows + 6, nullptr, 10);
        list = list.substr(0, rows);
    }
    size_t start = 0;
    // Splits at each comma, so a literal cannot contain one. A trailing comma adds no column, but
    // an empty item between two commas does.
    while (start < list.size())
    {
        size_t end = list.find(',', start);
        if (std::string::npos == end)
        {
            end = list.size();
        }
        m_columns.push_back(EngineColumn(EngineTrim(list.substr(start, end - start))));
        start = end + 1;
    }
    m_prepared = new StoreResultSet(m_connection, m_columns, m_rows);
}

// Describes each parameter as a non-null VARCHAR(20) input, whatever the statement does with it.
// Parameter numbers start at 1.
void StoreQueryExecutor::PopulateParameters(IParameterManager* in_manager)
{
    for (tolva_uint16 i = 1; i <= m_numParams; ++i)
    {
        IParameterSource* source = in_manager->RegisterParameter(i);
        source->SetSQLType(SQL_VARCHAR);
        source->SetLength(20);
        source->SetParameterType(DSI_PARAM_INPUT);
        source->SetNullable(DSI_NO_NULLS);
        source->SetName(tolva_wstring("p" + std::to_string(i)));
    }
}

const IColumns* StoreQueryExecutor::GetPrepareMetadata()
{
    return m_prepared.IsNull() ? nullptr : m_prepared->GetSelectColumns();
}

// Opens and closes the log for each step, so a line is in the file as soon as the call returns. A
// test can then see "execute" while the engine is still waiting at its gate.
void StoreQueryExecutor::LogStep(const std::string& in_step) const
{
    const char* logPath = std::getenv("ODBCTEST_ENGINE_LOG");
    if (nullptr != logPath)
    {
        std::ofstream(logPath, std::ios::app) << in_step << '\n';
    }
}

// Only raises the atomic flag and does not wait. WaitAtGate looks at it between polls and turns it
// into the exception.
void StoreQueryExecutor::CancelExecute()
{
    LogStep("cancel");
    m_cancelled.store(true);
}

// Blocks until one byte can be read from the named pipe. It leaves by an exception if the pipe
// cannot be opened, the wait runs out or a cancel arrives.
void StoreQueryExecutor::WaitAtGate()
{
    // Opened without blocking, so that a cancel is seen before any writer came.
    const int fifo = open(m_gate.c_str(), O_RDONLY | O_NONBLOCK);
    if (0 > fifo)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("TestStoreRefused")));
    }
    // Given up after a minute, so that a test whose call was not asynchronous
    // after all fails instead of waiting for ever.
    int rounds = 3000;
    while (!m_cancelled.load())
    {
        // With each poll lasting its full 20 ms, 3000 rounds make 60 seconds. The descriptor has
        // no owning object, so it is closed by hand before the throw.
        if (0 == rounds--)
        {
            close(fifo);
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("TestStoreGateNeverOpened")));
        }
        pollfd ready = {fifo, POLLIN, 0};
        char byte = 0;
        // Poll can also return for a hang-up alone, hence the test for POLLIN. Only a byte really
        // read opens the gate; a read of 0 bytes, as with no writer, does not.
        if ((0 < poll(&ready, 1, 20)) && (0 != (ready.revents & POLLIN)) && (1 == read(fifo, &byte, 1)))
        {
            break;
        }
    }
    close(fifo);
    // Reads and clears the flag in one step, so that the same statement can be executed again
    // after a cancel. If the byte and the cancel arrive together, the cancel wins.
    if (m_cancelled.exchange(false))
    {
        TOLVA_THROW(OperationCanceledException(ODBC_ERROR, tolva_wstring("OperationCanceled")));
    }
}

// Hands out the list that Execute left in m_requests, front first, and removes each entry as it
// goes. False means nothing more is wanted.
bool StoreQueryExecutor::GetNextPushedParamRequested(tolva_unsigned_native& out_parameterSet,
                                                     tolva_uint16& out_parameter)
{
    if (m_requests.empty())
    {
        return false;
    }
    out_parameterSet = m_requests.front().first;
    out_parameter = m_requests.front().second;
    m_requests.erase(m_requests.begin());
    LogStep("request " + std::to_string(out_parameterSet) + ":" + std::to_string(out_parameter));
    return true;
}

void StoreQueryExecutor::PushParamData(tolva_unsigned_native in_parameterSet, IParameterSource* in_parameterSource)
{
    const tolva_uint16 param = in_parameterSource->GetParameterNumber();
    const std::string at = std::to_string(in_parameterSet) + ":" + std::to_string(param);
    // The first piece creates the entry and later pieces for the same set and parameter find it
    // again, so a value may arrive in any number of calls.
    Pushed& pushed = m_pushed[std::make_pair(in_parameterSet, param)];
    if (in_parameterSource->IsInputDefaultValue())
    {
        LogStep("push " + at + " DEFAULT");
        pushed.m_isDefault = true;
        return;
    }
    SqlData* piece = in_parameterSource->GetInputSqlData();
    if (piece->IsNull())
    {
        LogStep("push " + at + " NULL");
        pushed.m_isNull = true;
        return;
    }
    LogStep("push " + at + " " + std::to_string(piece->GetLength()));
    pushed.m_bytes.append(static_cast<const char*>(piece->GetBuffer()), piece->GetLength());
    // Piece sizes are kept beside the joined bytes because ECHOLEN reports how the value was cut
    // up.
    pushed.m_pieces.push_back(piece->GetLength());
}

void StoreQueryExecutor::FinalizePushedParamData()
{
    // Without streaming, Execute has already built the result. Building it again would lose the
    // echoed rows, as MakeResult clears them when it is done.
    if (m_streaming)
    {
        LogStep("finalize");
        MakeResult(m_executedSets);
    }
}

// Returns false for null and then leaves out_text alone. For ECHOLEN the text is the total size
// and the pieces: "abc" and "de" give "5[3,2]".
bool StoreQueryExecutor::RenderPushed(const ValueAt& in_at, std::string& out_text)
{
    const Pushed& pushed = m_pushed[in_at];
    if (pushed.m_isDefault)
    {
        out_text = "DEFAULT";
        return true;
    }
    if (pushed.m_isNull)
    {
        return false;
    }
    out_text = pushed.m_bytes;
    if (KIND_ECHO_LENGTH == m_kind)
    {
        out_text = std::to_string(pushed.m_bytes.size()) + "[";
        for (size_t i = 0; i < pushed.m_pieces.size(); ++i)
        {
            out_text += (0 == i ? "" : ",") + std::to_string(pushed.m_pieces[i]);
        }
        out_text += "]";
    }
    return true;
}

// Returns false for null, like RenderPushed. Default and pushed values are sorted out first, since
// their text does not come from the source's own data. For ECHOLEN a value that was not pushed
// gives only its length, without the list of pieces.
bool StoreQueryExecutor::RenderInput(IParameterSource& in_source, tolva_unsigned_native in_set, std::string& out_text)
{
    const bool lengths = (KIND_ECHO_LENGTH == m_kind);
    if (in_source.IsInputDefaultValue())
    {
        out_text = "DEFAULT";
        return true;
    }
    if (in_source.IsPushedValue())
    {
        return RenderPushed(std::make_pair(in_set, in_source.GetParameterNumber()), out_text);
    }
    if (in_source.IsNull())
    {
        return false;
    }
    SqlData& value = *in_source.GetInputSqlData();
    // Character and binary data is copied by length, so zero bytes inside it survive. Other types
    // go through the SQL to C converter to become text.
    if (value.GetMetadata()->IsCharacterOrBinaryType())
    {
        out_text.assign(static_cast<const char*>(value.GetBuffer()), value.GetLength());
    }
    else
    {
        char buffer[256] = {0};
        SqlCData target(m_connection.GetSqlCTypeMetadataFactory(), SQL_C_CHAR);
        target.SetBuffer(buffer);
        target.GetMetadata()->SetOctetLength(sizeof(buffer));
        target.SetLength(sizeof(buffer));
        AutoPtr<ISqlToCConverter> converter =
            m_connection.GetSqlConverterFactory().CreateNewSqlToCConverter(value, target, m_listener);
        AutoPtr<ConversionResult> result(converter->Convert(value, target));
        out_text.assign(buffer, static_cast<size_t>(target.GetConvertedLength()));
    }
    if (lengths)
    {
        out_text = std::to_string(out_text.size());
    }
    return true;
}

void StoreQueryExecutor::WriteOutputs(IParameterSetIter& io_outputs, tolva_unsigned_native in_set)
{
    // The outputs of a skipped set are not touched at all, not even their null flag.
    if (0 != m_skipOutputSets.count(in_set))
    {
        return;
    }
    IParamSourceVector sources;
    io_outputs.GetParameterSet()->GetParamSources(sources);
    for (IParameterSource* source : sources)
    {
        SqlData* value = source->GetSqlDataForOutput();
        value->SetNull(false);
        if (value->GetMetadata()->IsCharacterType())
        {
            // The values depend on the set number, so a mix-up between sets is visible: set 3
            // writes "out3" to character outputs and 300 to integer ones.
            const std::string text = "out" + std::to_string(in_set);
            value->SetLength(static_cast<tolva_uint32>(text.size()));
            std::memcpy(value->GetBuffer(), text.data(), text.size());
        }
        else if (SQL_INTEGER == value->GetMetadata()->GetSqlType())
        {
            *static_cast<tolva_int32*>(value->GetBuffer()) = static_cast<tolva_int32>(100 * in_set);
        }
    }
}

// Waits at the gate if there is one, then walks the parameter sets, giving each a status. Without
// streaming the result is ready on return. With streaming, the pushed values are still to come:
// GetNextPushedParamRequested asks for them, PushParamData collects them and
// FinalizePushedParamData builds the result.
void StoreQueryExecutor::Execute(IWarningListener* in_warningListener, IParameterSetIter* in_inputs,
                                 IParameterSetIter* in_outputs, IParameterSetStatusSet* in_statuses)
{
    m_listener = in_warningListener;
    LogStep("execute");
    if (!m_gate.empty())
    {
        WaitAtGate();
    }
    // A streaming run that was never finalized may have left rows behind. m_pushed is not cleared
    // here, because without streaming RenderInput reads values that were pushed before this call.
    m_echoRows.clear();
    const bool echo = (KIND_ECHO == m_kind) || (KIND_ECHO_LENGTH == m_kind);
    std::vector<ValueAt> atExecution;
    tolva_uint64 sets = 0;
    const bool hasOutputs = (nullptr != in_outputs) && !in_outputs->IsEmpty();
    while ((nullptr != in_inputs) && in_inputs->Next())
    {
        const tolva_unsigned_native set = in_inputs->GetParameterSetIndex();
        ++sets;
        // The outputs move in step with the inputs, and before the refusal below, so that a
        // refused set does not shift the outputs of the sets after it.
        if (hasOutputs)
        {
            in_outputs->Next();
        }
        if (0 != m_errorSets.count(set))
        {
            in_warningListener->PostError(DIAG_GENERAL_ERROR, DSI_ERROR, tolva_wstring("TestStoreRefused"),
                                          static_cast<tolva_signed_native>(set), -1);
            // Only this set fails and the loop goes on with the next. The refused set gets no echo
            // row, and none of its pushed values are asked for.
            in_statuses->SetStatus(set, DSI_PARAMSET_ERROR);
            continue;
        }
        IParamSourceVector sources;
        in_inputs->GetParameterSet()->GetParamSources(sources);
        // Cells start out as null, so a parameter without a source, or one still to be pushed,
        // reads as null until it is filled.
        EchoRow row{set, std::vector<std::string>(m_numParams), std::vector<bool>(m_numParams, true), {}};
        for (IParameterSource* source : sources)
        {
            const tolva_uint16 number = source->GetParameterNumber();
            if (m_streaming && source->IsPushedValue())
            {
                // Not in yet: asked for while the engine runs.
                row.m_pushed.push_back(number);
                atExecution.push_back(std::make_pair(set, number));
            }
            else if (echo)
            {
                // Parameter numbers start at 1 and cells at 0. RenderInput returns true for a
                // value, which is the opposite of the null flag.
                row.m_nulls[number - 1] = !RenderInput(*source, set, row.m_cells[number - 1]);
            }
        }
        if (echo)
        {
            m_echoRows.push_back(row);
        }
        if (hasOutputs)
        {
            WriteOutputs(*in_outputs, set);
        }
        in_statuses->SetStatus(set, DSI_PARAMSET_SUCCESS);
    }
    // The inputs' last Next, which returned false, has no partner inside the loop. This call gives
    // the outputs the same final step.
    if (hasOutputs)
    {
        in_outputs->Next();
    }
    // The plan is copied, not moved, because the requests are used up one by one and a later
    // execution needs the plan again.
    m_requests = m_requestsGiven ? m_requestPlan : atExecution;
    // Kept for FinalizePushedParamData, which has no other way to learn the count.
    m_executedSets = sets;
    if (!m_streaming)
    {
        MakeResult(sets);
    }
}

// Builds m_result for the statement's kind, then drops the collected input. It runs once per
// completed execution, from Execute or, with streaming, from FinalizePushedParamData.
void StoreQueryExecutor::MakeResult(tolva_uint64 in_sets)
{
    switch (m_kind)
    {
    case KIND_SELECT:
    {
        // A new result for each execution, so that its rows and settings do not depend on how far
        // an earlier one was read.
        std::unique_ptr<StoreResultSet> result(new StoreResultSet(m_connection, m_columns, m_rows));
        if (m_bulk)
        {
            result->OfferBulkFetch();
        }
        if (m_noDirect)
        {
            result->RefuseDirectCells();
        }
        if (!m_cellGate.empty())
        {
            result->GateFirstColumn(m_cellGate);
        }
        m_result = std::move(result);
        break;
    }
    case KIND_ECHO:
    case KIND_ECHO_LENGTH:
    {
        std::unique_ptr<StoreResultSet> echo(new StoreResultSet(m_connection, m_columns, 0));
        for (EchoRow& row : m_echoRows)
        {
            // Fills the cells that Execute had to leave open, now that all pieces are in. The list
            // is empty when not streaming.
            for (tolva_uint16 number : row.m_pushed)
            {
                row.m_nulls[number - 1] = !RenderPushed(std::make_pair(row.m_set, number), row.m_cells[number - 1]);
            }
            echo->AddStoredRow(row.m_cells, row.m_nulls);
        }
        m_result = std::move(echo);
        break;
    }
    case KIND_UPDATE: m_result.reset(new DSISimpleRowCountResult(m_rowCount, true)); break;
    case KIND_CHANGE: m_result.reset(new DSISimpleRowCountResult(in_sets, true)); break;
    }
    // Must come after the rows are rendered. Without it, pieces of the next execution would be
    // appended to the old values.
    m_echoRows.clear();
    m_pushed.clear();
}

AutoPtr<IQueryExecutor::Results> StoreQueryExecutor::GetResults(Result& out_result)
{
    out_result = EXECUTION_COMPLETE;
    AutoPtr<DSIResults> results(new DSIResults());
    if (m_result)
    {
        // Ownership passes to the result list and m_result becomes null, so a second call without
        // another execution returns an empty list.
        results->AddResult(m_result.release());
    }
    return WrapIResults(AutoPtr<IResults>(results.Detach()));
}

} // namespace ODBCTest
