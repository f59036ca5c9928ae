// The data engine of the test store. It runs a small language:
// - "SELECT c1, c2, ... [ROWS n] [BULK]" gives n rows (1 unless said); a
//   column "name" is VARCHAR(255) holding the name and the row number,
//   "name=text" holds text in every row ("name=NULL" NULL), "name:INTEGER"
//   the row number, "name:SPARSE" the same but NULL in every third row,
//   "name:BADLEN" an INTEGER given with a length no data source may give,
//   "name:DOUBLE" the row number plus a half, "name:TIMESTAMP" a
//   TIMESTAMP(6) made from the row number (with a fraction that does not
//   fit the precision in odd rows), "name:TEXT20" a VARCHAR(20) of
//   twenty letters, "name:VAGUEn" a text of n letters whose pieces tell
//   only that more remains (SQL_NO_TOTAL), not how much, and "name:WIDE" a
//   WVARCHAR(32) in UTF-16 (WIDE_TEXT_UTF8) given in whole code units, also
//   under SQL_NO_TOTAL; with BULK the result offers bulk fetch, with NODIRECT
//   it offers no direct cell readers;
// - "ECHO ? ..." gives one row per parameter set the engine read, one
//   VARCHAR column per parameter holding its value as text ("DEFAULT" for
//   the default value); "ECHOLEN" gives instead each value's length and, for
//   a value pushed in pieces, the sizes of the pieces ("100000[65532,34468]");
// - "UPDATE n" changes n rows; any other text changes one row per
//   parameter set;
// - "ERRSET k" fails parameter set k, "SKIPOUT k" leaves the output
//   parameters of set k unwritten (others get "out" and the set number, or
//   100 times the set number);
// - "STREAM" makes the engine take the values at execution while it runs:
//   it asks for them in the order "REQUEST s:p s:p ..." gives (engine
//   parameter set s, parameter p), else for every value it found at
//   execution, set by set; ECHO then shows them once all are in;
// - every "?" is a parameter, and a text with "FAIL" is refused (42000);
//   described by the engine, each is an input VARCHAR(20) without NULLs
//   named p1, p2, ...
// - "... GATE path" (last in any text) makes Execute wait until a byte can
//   be read from the named FIFO, or until the execution is cancelled, which
//   then fails it with HY008: a result that takes as long as the test wants
//   (up to a minute, when it fails);
// - "... CELLGATE path" (last in the text, before any GATE) makes the read of
//   the first column's cell of each row wait the same way, from the cell's
//   start, but for a minute only (no cancel reaches a cell's read): a read
//   that takes as long as the test wants; with NODIRECT it is RetrieveData's;
// Catalog calls are written, one line each, to the file named by
// ODBCTEST_CATALOG_LOG before the default catalog results answer them; the
// engine's execution steps ("execute", "request s:p", "push s:p n",
// "finalize", "cancel") to the file named by ODBCTEST_ENGINE_LOG.
#pragma once

#include "DSI/DSIDataEngine.h"
#include "DSI/DSIStatement.h"
#include "DSI/IQueryExecutor.h"
#include "odbc_test_result.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace ODBCTest {

class StoreStatement : public DSIStatement
{
public:
    explicit StoreStatement(IConnection* in_connection) : DSIStatement(in_connection, true) {}

    IDataEngine* CreateDataEngine() override;
};

class StoreDataEngine : public DSIDataEngine
{
public:
    explicit StoreDataEngine(IStatement* in_statement) : DSIDataEngine(in_statement) {}

    IQueryExecutor* Prepare(const tolva_wstring& in_sqlQuery) override;
    IResult* MakeNewMetadataResult(DSIMetadataTableID in_metadataTableID, const std::vector<Variant>& in_filterValues,
                                   const tolva_wstring& in_escapeChar, const tolva_wstring& in_identifierQuoteChar,
                                   bool in_filterAsIdentifier) override;
};

class StoreQueryExecutor : public IQueryExecutor
{
public:
    StoreQueryExecutor(IStatement& in_statement, const tolva_wstring& in_sqlQuery);

    void CancelExecute() override;
    void ClearCancel() override {}
    const IColumns* GetPrepareMetadata() override;
    // Every parameter is an input VARCHAR(20) named p1, p2, ...
    void PopulateParameters(IParameterManager* in_manager) override;
    void PushParamData(tolva_unsigned_native in_parameterSet, IParameterSource* in_parameterSource) override;
    void FinalizePushedParamData() override;
    void Execute(IWarningListener* in_warningListener, IParameterSetIter* in_inputs, IParameterSetIter* in_outputs,
                 IParameterSetStatusSet* in_statuses) override;
    AutoPtr<Results> GetResults(Result& out_result) override;
    tolva_uint16 GetNumParams() override { return m_numParams; }
    PushedParamMode GetPushedParamMode() override
    {
        return m_streaming ? PUSH_PARAMS_DURING_EXECUTE : PUSH_PARAMS_BEFORE_EXECUTE;
    }
    bool GetNextPushedParamRequested(tolva_unsigned_native& out_parameterSet, tolva_uint16& out_parameter) override;

private:
    enum Kind
    {
        KIND_SELECT,
        KIND_ECHO,
        KIND_ECHO_LENGTH,
        KIND_UPDATE,
        KIND_CHANGE
    };
    struct Pushed
    {
        bool m_isNull = false;
        bool m_isDefault = false;
        std::string m_bytes;
        std::vector<size_t> m_pieces;
    };

    typedef std::pair<tolva_unsigned_native, tolva_uint16> ValueAt;
    // One row of an ECHO result before its pushed values are in.
    struct EchoRow
    {
        tolva_unsigned_native m_set;
        std::vector<std::string> m_cells;
        std::vector<bool> m_nulls;
        std::vector<tolva_uint16> m_pushed;
    };

    // The value of one input source as the ECHO forms show it.
    bool RenderInput(IParameterSource& in_source, tolva_unsigned_native in_set, std::string& out_text);
    // The same for a value pushed to the engine.
    bool RenderPushed(const ValueAt& in_at, std::string& out_text);
    void WriteOutputs(IParameterSetIter& io_outputs, tolva_unsigned_native in_set);
    // The result of the statement once every value is in.
    void MakeResult(tolva_uint64 in_sets);
    void LogStep(const std::string& in_step) const;

    IConnection& m_connection;
    Kind m_kind;
    std::vector<StoreColumnKind> m_columns;
    tolva_unsigned_native m_rows;
    tolva_uint64 m_rowCount;
    std::set<tolva_unsigned_native> m_errorSets;
    std::set<tolva_unsigned_native> m_skipOutputSets;
    AutoPtr<StoreResultSet> m_prepared;
    tolva_uint16 m_numParams;
    std::map<ValueAt, Pushed> m_pushed;
    std::vector<EchoRow> m_echoRows;
    tolva_uint64 m_executedSets;
    bool m_streaming;
    // The values still to ask for, in order, and those "REQUEST" gives.
    std::vector<ValueAt> m_requests;
    std::vector<ValueAt> m_requestPlan;
    bool m_requestsGiven;
    std::unique_ptr<IResult> m_result;
    IWarningListener* m_listener;
    // "BULK" in a SELECT: the result offers bulk fetch.
    bool m_bulk;
    // "NODIRECT" in a SELECT: the result offers no direct cell readers.
    bool m_noDirect = false;
    // "GATE": the FIFO Execute waits at, and whether a cancel came.
    std::string m_gate;
    // "CELLGATE": the FIFO each first cell of a row waits at.
    std::string m_cellGate;
    std::atomic<bool> m_cancelled{false};

    void WaitAtGate();
};

} // namespace ODBCTest
