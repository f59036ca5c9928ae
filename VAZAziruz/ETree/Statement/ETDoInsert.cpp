// What INSERT does: each source row appended to the target, cell by cell.
#include "VAZAziruz/ETree/Statement/ETDoInsert.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Statement/ETOnExit.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Appends every row of a source operand to a target table, filling each target column through a
// request built once in the constructor. An execution is DoBeginExecution, then
// DoExecuteCurrentParamSet for each parameter set, then DoEndExecution. The target stays open
// across all of them, while the source is opened and closed within each set. m_batchAcrossSets
// decides whether the DML batch is started at the beginning and finished at the end, or started
// and finished inside each set; the call that finishes it hands on its result.
const char* const ET_DO_INSERT_UNIT = "ETree/Statement/ETDoInsert";

// The most one retrieval of a column of that type delivers.
tolva_signed_native PieceSize(const SqlTypeMetadata& in_type)
{
    // A chunk size of zero or less turns piecewise retrieval off. With a chunk of 4096 a LOB
    // column gets 4096 as its limit, any other type RETRIEVE_ALL_DATA.
    const tolva_int32 chunk = DSIDriverSingleton::GetMaxRetrieveDataChunkSize();
    return ((chunk > 0) && in_type.IsLOBType()) ? chunk : RETRIEVE_ALL_DATA;
}

} // namespace

ETDoInsert::ETDoInsert(Params& io_params)
    : m_tableOperand(io_params.m_target), m_columns(io_params.m_columns), m_insertColumns(io_params.m_insertColumns),
      m_relExprOperand(io_params.m_rowSource), m_memoryManager(io_params.m_memoryManager),
      m_batchAcrossSets(io_params.m_batchAcrossSets), m_requestedColumns(io_params.m_requestedColumns), m_rowCount(0),
      m_isStarted(false), m_isCanceled(io_params.m_isCanceled)
{
    // The members have taken the operands by now, so a throw from here on destroys them; the
    // caller does not get them back.
    if (m_tableOperand.IsNull() || m_columns.IsNull() || m_relExprOperand.IsNull() || m_memoryManager.IsNull())
    {
        SETHROW_INVALID_ARG(ET_DO_INSERT_UNIT);
    }
    for (tolva_uint16 column : m_requestedColumns)
    {
        if (column >= m_columns->GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_DO_INSERT_UNIT);
        }
    }
    InitDataRequests();
}

ETDoInsert::~ETDoInsert()
{
}

void ETDoInsert::InitDataRequests()
{
    const tolva_uint16 count = m_columns->GetColumnCount();
    // The source column of each target column; none where nothing feeds it.
    const tolva_uint32 NO_SOURCE = 0x10000;
    // The marker is one above the largest tolva_uint16, so it cannot equal a real source index;
    // that is why these entries are 32 bits wide.
    std::vector<tolva_uint32> sources(count, NO_SOURCE);
    if (!m_insertColumns.IsNull() && (0 != m_insertColumns->GetChildCount()))
    {
        TOLVA_ASSERT(m_insertColumns->GetChildCount() <= count);
        // The list is inverted from source order to target order. For four columns and a list
        // naming columns 2 and 0, sources becomes 1, none, 0, none.
        for (size_t i = 0; i < m_insertColumns->GetChildCount(); ++i)
        {
            const tolva_uint16 target = m_insertColumns->GetItem(i)->GetAsColumnRef()->GetColumnNumber();
            TOLVA_ASSERT(target < count);
            sources[target] = static_cast<tolva_uint32>(i);
        }
    }
    else
    {
        // An empty list is treated like a null one: source column i feeds target column i.
        for (tolva_uint16 i = 0; i < count; ++i)
        {
            sources[i] = i;
        }
    }
    for (tolva_uint16 target = 0; target < count; ++target)
    {
        if (NO_SOURCE == sources[target])
        {
            // The empty slot keeps the vector index equal to the target column number, which
            // Insert relies on.
            m_dataRequests.push_back(nullptr);
            continue;
        }
        SqlTypeMetadata* metadata = m_columns->GetColumn(target)->GetMetadata();
        AutoPtr<ColumnRequest> request(new ColumnRequest(metadata, static_cast<tolva_uint16>(sources[target])));
        request->SetMaxSize(PieceSize(*metadata));
        m_dataRequests.push_back(request.Get());
        // Detached only once the vector holds the pointer, so that a push_back that throws leaves
        // the request to the AutoPtr instead of leaking it.
        request.Detach();
    }
}

ETNode* ETDoInsert::GetChild(size_t in_index)
{
    switch (in_index)
    {
    case 0:
        return m_tableOperand.Get();
    case 1:
        return m_relExprOperand.Get();
    case 2:
        if (!m_insertColumns.IsNull())
        {
            return m_insertColumns.Get();
        }
        break;
    default:
        break;
    }
    SETHROW_INVALID_ARG(ET_DO_INSERT_UNIT);
}

size_t ETDoInsert::GetNumRowsToBeInserted(size_t in_numParamSets)
{
    tolva_uint64 rows = 0;
    if (!m_relExprOperand->GetRowCount(rows))
    {
        return DSIExtResultSet::UNKNOWN_DML_ROW_COUNT;
    }
    // Dividing first detects an overflow without causing one, and the test for zero keeps the
    // division legal. With a 64-bit size_t, 2^40 rows and 2^24 sets: the quotient is 2^24 - 1,
    // which is smaller than the sets, so the count is reported as unknown.
    if ((0 != rows) && (in_numParamSets > std::numeric_limits<size_t>::max() / rows))
    {
        return DSIExtResultSet::UNKNOWN_DML_ROW_COUNT;
    }
    return static_cast<size_t>(rows * in_numParamSets);
}

void ETDoInsert::DoBeginExecution(size_t in_numParamSets)
{
    if (!m_insertColumns.IsNull())
    {
        m_insertColumns->Open();
    }
    try
    {
        m_tableOperand->Open(ForwardOnly());
        if (m_batchAcrossSets)
        {
            try
            {
                m_tableOperand->OnStartDMLBatch(DSIExtResultSet::DML_INSERT, GetNumRowsToBeInserted(in_numParamSets),
                                                m_requestedColumns);
            }
            catch (...)
            {
                // The outer handler closes only the column list, so a target that opened but could
                // not start its batch must be closed here.
                m_tableOperand->Close();
                throw;
            }
        }
    }
    catch (...)
    {
        if (!m_insertColumns.IsNull())
        {
            m_insertColumns->Close();
        }
        throw;
    }
    // Set last, so that DoEndExecution finishes a batch only after a beginning that succeeded
    // completely.
    m_isStarted = true;
}

AutoPtr<IResult> ETDoInsert::DoExecuteCurrentParamSet()
{
    m_memoryManager->Allocate();
    auto freeMemory = MakeOnExit([this]() { m_memoryManager->Free(); });
    if (!m_batchAcrossSets)
    {
        m_tableOperand->OnStartDMLBatch(DSIExtResultSet::DML_INSERT, GetNumRowsToBeInserted(1), m_requestedColumns);
    }
    {
        m_relExprOperand->Open(ForwardOnly());
        // This inner block closes the source before the batch is finished below. The memory guard
        // sits in the outer scope and frees only after the return value has been made.
        auto closeSource = MakeOnExit([this]() { m_relExprOperand->Close(); });
        Insert();
    }
    if (m_batchAcrossSets)
    {
        return AutoPtr<IResult>();
    }
    return m_tableOperand->OnFinishDMLBatch();
}

void ETDoInsert::Insert()
{
    TOLVA_ASSERT(m_relExprOperand->IsOpen());
    const tolva_uint16 count = m_columns->GetColumnCount();
    TOLVA_ASSERT(m_dataRequests.size() == count);
    m_rowCount = 0;
    // Checked before the first Move, so a statement canceled by then appends nothing; later checks
    // come only after a complete row.
    CheckAndThrowIfCanceled(m_isCanceled);
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    while (m_relExprOperand->Move(next))
    {
        m_tableOperand->AppendRow();
        for (tolva_uint16 column = 0; column < count; ++column)
        {
            ColumnRequest* request = m_dataRequests[column];
            if (nullptr == request)
            {
                m_tableOperand->WriteData(column, nullptr, 0, true);
                continue;
            }
            WriteColumn(column, *request);
        }
        m_tableOperand->OnFinishRowUpdate();
        ++m_rowCount;
        CheckAndThrowIfCanceled(m_isCanceled);
    }
}

void ETDoInsert::WriteColumn(tolva_uint16 in_column, ColumnRequest& io_request)
{
    SqlData* value = io_request.GetSqlData();
    // The request is reused for every row, so the null and default marks of the previous row must
    // be cleared before retrieving.
    value->SetNull(false);
    io_request.SetDefault(false);
    tolva_signed_native offset = 0;
    bool hasMore = false;
    do
    {
        // Reading and writing use the same offset, which grows by the length delivered. A value of
        // 10000 bytes in chunks of 4096 moves at offsets 0, 4096 and 8192, the last piece being
        // 1808 bytes.
        io_request.SetOffset(offset);
        hasMore = m_relExprOperand->RetrieveData(io_request.m_sourceColumn, io_request);
        if (io_request.IsDefault())
        {
            m_tableOperand->WriteData(in_column, nullptr, 0, true);
            // In a do-while loop this jumps to the hasMore test, so it does not by itself start
            // another round.
            continue;
        }
        const bool truncated = m_tableOperand->WriteData(in_column, value, offset, false);
        offset += value->GetLength();
        if (truncated)
        {
            // The error names the source column counted from 1, not the target column: source
            // column 2 is reported as 3. The throw leaves the row without its OnFinishRowUpdate.
            TOLVA_THROW(SESqlErrorException(
                SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, static_cast<tolva_int32>(io_request.m_sourceColumn) + 1)));
        }
    } while (hasMore);
}

AutoPtr<IResult> ETDoInsert::DoEndExecution()
{
    TOLVA_ASSERT(m_tableOperand->IsOpen());
    // The insert column list closes first, then the target, on every way out.
    auto closeTarget = MakeOnExit([this]() { m_tableOperand->Close(); });
    auto closeColumns = MakeOnExit([this]() {
        if (!m_insertColumns.IsNull())
        {
            m_insertColumns->Close();
        }
    });
    AutoPtr<IResult> rows;
    if (m_isStarted)
    {
        // Cleared before the batch is finished, so the flag is down even when that call throws.
        m_isStarted = false;
        if (m_batchAcrossSets)
        {
            rows = m_tableOperand->OnFinishDMLBatch();
        }
    }
    return rows;
}
