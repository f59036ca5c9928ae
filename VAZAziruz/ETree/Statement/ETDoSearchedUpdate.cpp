// What a searched UPDATE (or upsert) does: SET values computed on the old row, then written.
#include "VAZAziruz/ETree/Statement/ETDoSearchedUpdate.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Statement/ETOnExit.h"

#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Scans the target once per parameter set, computes the SET values for each qualifying row and
// writes them back in place. Each row goes through two passes, ReadClause for all clauses and then
// WriteClause for all, with m_dataRequests (by column) and m_pendingValues (by clause) carrying
// the values between them. An upsert that updated no row appends one instead, using the same
// passes plus defaults for the unassigned columns. The target stays open from DoBeginExecution to
// DoEndExecution, and the DML batch spans either all sets or one.
const char* const ET_DO_SEARCHED_UPDATE_UNIT = "ETree/Statement/ETDoSearchedUpdate";
// The row of an UPDATE's error is not known to the application.
const tolva_int64 ET_ROW_NUMBER_UNKNOWN = -2;

} // namespace

// m_evaluate depends on m_condition being initialized before it. The row count is all ones until
// the first parameter set runs and resets it to 0.
ETDoSearchedUpdate::ETDoSearchedUpdate(Params& io_params)
    : m_target(io_params.m_target), m_setClauses(io_params.m_setClauses), m_condition(io_params.m_condition),
      m_memoryManager(io_params.m_memoryManager), m_batchAcrossSets(io_params.m_batchAcrossSets),
      m_requestedColumns(io_params.m_requestedColumns),
      m_evaluate(!m_condition.IsNull() && (ET_NODE_BOOLEAN_TRUE != m_condition->GetNodeType())),
      m_rowCount(static_cast<tolva_uint64>(-1)), m_isStarted(false), m_isUpsert(io_params.m_isUpsert)
{
    // The columns serve only to build the requests, so they are held by a local and not by a
    // member.
    AutoPtr<IColumns> columns(io_params.m_columns);
    if (m_target.IsNull() || m_setClauses.IsNull() || m_condition.IsNull() || m_memoryManager.IsNull() ||
        columns.IsNull())
    {
        SETHROW_INVALID_ARG(ET_DO_SEARCHED_UPDATE_UNIT);
    }
    for (tolva_uint16 column : m_requestedColumns)
    {
        if (column >= m_target->GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_DO_SEARCHED_UPDATE_UNIT);
        }
    }
    InitDataRequests(*columns);
}

void ETDoSearchedUpdate::InitDataRequests(IColumns& in_columns)
{
    const tolva_uint16 count = in_columns.GetColumnCount();
    TOLVA_ASSERT(count > 0);
    std::set<tolva_uint16> assigned;
    for (size_t i = 0; i < m_setClauses->GetChildCount(); ++i)
    {
        const tolva_uint16 column = m_setClauses->GetColumnIndex(static_cast<tolva_uint16>(i));
        TOLVA_ASSERT(column < count);
        assigned.insert(column);
    }
    const tolva_int32 chunk = DSIDriverSingleton::GetMaxRetrieveDataChunkSize();
    for (tolva_uint16 column = 0; column < count; ++column)
    {
        if (0 == assigned.count(column))
        {
            // The empty slot keeps the index equal to the column number. With four columns and SET
            // on 1 and 3, slots 0 and 2 are empty and both columns go to the upsert's default
            // list.
            m_dataRequests.push_back(nullptr);
            m_upsertDefaultColumns.push_back(column);
            continue;
        }
        SqlTypeMetadata* metadata = in_columns.GetColumn(column)->GetMetadata();
        AutoPtr<ETDataRequest> request(new ETDataRequest(metadata, true));
        request->SetMaxSize(((chunk >= 1) && metadata->IsLOBType()) ? chunk : RETRIEVE_ALL_DATA);
        m_dataRequests.push_back(request.Get());
        // Given up only after the vector holds the pointer, so a push_back that throws does not
        // leak the request.
        request.Detach();
    }
    // One entry per clause, reused for every row; ReadClause clears an entry before filling it.
    m_pendingValues.resize(m_setClauses->GetChildCount());
}

ETNode* ETDoSearchedUpdate::GetChild(size_t in_index)
{
    switch (in_index)
    {
    case 0:
        return m_target.Get();
    case 1:
        return m_setClauses.Get();
    case 2:
        return m_condition.Get();
    default:
        SETHROW_INVALID_ARG(ET_DO_SEARCHED_UPDATE_UNIT);
    }
}

void ETDoSearchedUpdate::DoBeginExecution(size_t)
{
    m_target->Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY));
    if (m_batchAcrossSets)
    {
        try
        {
            m_target->OnStartDMLBatch(GetDMLType(), DSIExtResultSet::UNKNOWN_DML_ROW_COUNT, m_requestedColumns);
        }
        catch (...)
        {
            // Without this a batch that fails to start would leave the target open.
            m_target->Close();
            throw;
        }
    }
    m_isStarted = true;
}

AutoPtr<IResult> ETDoSearchedUpdate::DoExecuteCurrentParamSet()
{
    m_rowCount = 0;
    // The target stays open between sets, so each one has to rewind it before scanning.
    m_target->Reset();
    m_memoryManager->Allocate();
    {
        auto freeMemory = MakeOnExit([this]() { m_memoryManager->Free(); });
        if (!m_batchAcrossSets)
        {
            m_target->OnStartDMLBatch(GetDMLType(), DSIExtResultSet::UNKNOWN_DML_ROW_COUNT, m_requestedColumns);
        }
        m_setClauses->Open();
        // Guards run in reverse order: the clauses close first, then the memory is freed, and only
        // then is a batch of a single set finished. The clauses stay open for the upsert's new row
        // too.
        auto closeClauses = MakeOnExit([this]() { m_setClauses->Close(); });
        UpdateRows();
        // The count is still 0 only if no row met the condition, so this set either updates rows
        // or appends exactly one.
        if (m_isUpsert && (0 == m_rowCount))
        {
            m_target->AppendRow();
            UpdateCurrentRow();
            WriteDefaultValuesForUpsert();
            m_target->OnFinishRowUpdate();
            m_rowCount = 1;
        }
    }
    if (m_batchAcrossSets)
    {
        return AutoPtr<IResult>();
    }
    return m_target->OnFinishDMLBatch();
}

void ETDoSearchedUpdate::UpdateRows()
{
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    if (m_evaluate)
    {
        m_condition->Open();
    }
    // Created after Open, so a condition that fails to open is not closed; it repeats the test
    // because a constant TRUE condition was never opened.
    auto closeCondition = MakeOnExit([this]() {
        if (m_evaluate)
        {
            m_condition->Close();
        }
    });
    while (m_target->Move(next))
    {
        // False and unknown both skip the row, so a condition that compares with NULL leaves it
        // unchanged.
        if (m_evaluate && (ET_TRUE != m_condition->Evaluate().GetValue()))
        {
            continue;
        }
        m_target->OnStartRowUpdate();
        UpdateCurrentRow();
        m_target->OnFinishRowUpdate();
        ++m_rowCount;
    }
}

void ETDoSearchedUpdate::UpdateCurrentRow()
{
    const tolva_uint16 count = static_cast<tolva_uint16>(m_setClauses->GetChildCount());
    // Every right-hand side reads the row before any column of it is written.
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        ReadClause(i, *m_dataRequests[m_setClauses->GetColumnIndex(i)], m_pendingValues[i]);
    }
    // With a = 1 and b = 2, SET a = b, b = a has gathered 2 and 1 by now, so the row ends as a =
    // 2, b = 1.
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        WriteClause(i, *m_dataRequests[m_setClauses->GetColumnIndex(i)], m_pendingValues[i]);
    }
}

void ETDoSearchedUpdate::ReadClause(tolva_uint16 in_clause, ETDataRequest& io_request, PendingValue& out_value)
{
    SqlData* value = io_request.GetSqlData();
    // The request still carries the marks and the offset of the previous row, so all of them are
    // reset before retrieving.
    value->SetNull(false);
    io_request.SetDefault(false);
    io_request.SetOffset(0);
    out_value.m_isDefault = false;
    out_value.m_isPieced = false;
    out_value.m_bytes.clear();
    bool hasMore = m_setClauses->RetrieveData(in_clause, io_request);
    if (io_request.IsDefault())
    {
        out_value.m_isDefault = true;
        return;
    }
    if (!hasMore)
    {
        // A value that came whole stays in the request's own SqlData until WriteClause picks it
        // up; m_bytes remains empty. Nothing may reuse the request between the two passes.
        return;
    }
    // A long value: its pieces are gathered, so that no later clause reads
    // a column this row has been given already.
    out_value.m_isPieced = true;
    tolva_signed_native offset = 0;
    for (;;)
    {
        const tolva_byte* bytes = static_cast<const tolva_byte*>(value->GetBuffer());
        // Each piece must be copied out before the next retrieval, which delivers into the same
        // SqlData. With a limit of 4, a value of 10 bytes is gathered as 4, 4 and 2, the later
        // retrievals using offsets 4 and 8.
        out_value.m_bytes.insert(out_value.m_bytes.end(), bytes, bytes + value->GetLength());
        offset += value->GetLength();
        if (!hasMore)
        {
            break;
        }
        io_request.SetOffset(offset);
        hasMore = m_setClauses->RetrieveData(in_clause, io_request);
    }
}

void ETDoSearchedUpdate::WriteClause(tolva_uint16 in_clause, ETDataRequest& io_request, const PendingValue& in_value)
{
    const tolva_uint16 column = m_setClauses->GetColumnIndex(in_clause);
    if (in_value.m_isDefault)
    {
        m_target->WriteData(column, nullptr, 0, true);
        return;
    }
    SqlData* value = io_request.GetSqlData();
    bool truncated = false;
    if (!in_value.m_isPieced)
    {
        // This is the value ReadClause left in the request, written in one go at offset 0.
        truncated = m_target->WriteData(column, value, 0, false);
    }
    else
    {
        // The gathered bytes go out in pieces of the request's size again.
        tolva_signed_native offset = 0;
        bool hasMore = true;
        // Stops at the first piece that does not fit. Ten gathered bytes with a limit of 4 are
        // written at offsets 0, 4 and 8.
        while (hasMore && !truncated)
        {
            hasMore = DSITypeUtilities::OutputVarBinaryData(in_value.m_bytes.data(), in_value.m_bytes.size(), value,
                                                            offset, io_request.GetMaxSize());
            truncated = m_target->WriteData(column, value, offset, false);
            offset += value->GetLength();
        }
    }
    if (truncated)
    {
        // The error gives the position of the SET clause counted from 1, not the column number:
        // the first clause is reported as 1 whichever column it assigns.
        TOLVA_THROW(SESqlErrorException(
            SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, ET_ROW_NUMBER_UNKNOWN, static_cast<tolva_int32>(in_clause) + 1)));
    }
}

void ETDoSearchedUpdate::WriteDefaultValuesForUpsert()
{
    // Called only for an appended row. An ordinary update does not touch these columns, so they
    // keep their old values.
    for (tolva_uint16 column : m_upsertDefaultColumns)
    {
        m_target->WriteData(column, nullptr, 0, true);
    }
}

AutoPtr<IResult> ETDoSearchedUpdate::DoEndExecution()
{
    TOLVA_ASSERT(m_target->IsOpen());
    auto closeTarget = MakeOnExit([this]() { m_target->Close(); });
    AutoPtr<IResult> rows;
    if (m_isStarted)
    {
        // Lowered before finishing the batch, so it does not stay set if that call throws; the
        // guard above still closes the target.
        m_isStarted = false;
        if (m_batchAcrossSets)
        {
            rows = m_target->OnFinishDMLBatch();
        }
    }
    return rows;
}
