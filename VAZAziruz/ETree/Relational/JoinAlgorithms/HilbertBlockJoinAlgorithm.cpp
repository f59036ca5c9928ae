// The Hilbert-order block join over two row-list tables.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HilbertBlockJoinAlgorithm.h"

#include "DSI/Client/DSIClientErrors.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/TemporaryTable/ETTableInRowlist.h"
#include "tools/chilbert.h"
#include "tools/tools.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Joins each left block with each right block, taking the block pairs from a two-dimensional
// Hilbert curve. MoveNext walks the row pairs of the current unit and asks the filter about each;
// when the unit is used up, LoadNextUnit draws curve points until both blocks exist, and
// MoveToBlock fills the tables' caches in block order. A point beyond a side's last block lets
// LimitSide give the curve that side's extent. The retrieve methods read the tables' current rows,
// so they give values only while m_onRow is set. Rewind clears the state of a pass, Forget the
// cached rows.
HilbertBlockJoinAlgorithm::HilbertBlockJoinAlgorithm(IStatement& in_statement, const IMemoryContext& in_memoryContext,
                                                     const DSI::CancelFlag& in_isCanceled, ETRelationalExpr& in_left,
                                                     ETRelationalExpr& in_right, tolva_uint64 in_blockBytes)
    : m_isCanceled(in_isCanceled), m_curve(chilbert_create(2)), m_rescanAllowed(false), m_started(false),
      m_done(false), m_haveUnit(false), m_onRow(false)
{
    if (nullptr == m_curve)
    {
        DSIClientErrors::ThrowMemManagementError();
    }
    const size_t blockBytes = static_cast<size_t>((0 == in_blockBytes) ? 1 : in_blockBytes);
    TR4CE(1, "hint block size: %zu", blockBytes);
    try
    {
        // Long values whole in the tables' caches: the operands need not
        // stand on a row to give them.
        m_left.m_table.reset(new ETTableInRowlist(in_statement, in_memoryContext, false, in_left, blockBytes, true));
        m_right.m_table.reset(new ETTableInRowlist(in_statement, in_memoryContext, false, in_right, blockBytes, true));
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the raw curve
        // handle has to be freed here; the tables' unique_ptr members clean up by themselves.
        chilbert_destroy(m_curve);
        TOLVA_RETHROW;
    }
}

HilbertBlockJoinAlgorithm::~HilbertBlockJoinAlgorithm()
{
    m_left.m_table.reset();
    m_right.m_table.reset();
    chilbert_destroy(m_curve);
}

tolva_uint64 HilbertBlockJoinAlgorithm::GetLeftBlockCount() const
{
    return m_left.m_table->GetNonEmptyBlockCount();
}

tolva_uint64 HilbertBlockJoinAlgorithm::GetRightBlockCount() const
{
    return m_right.m_table->GetNonEmptyBlockCount();
}

void HilbertBlockJoinAlgorithm::Rewind()
{
    chilbert_reset(m_curve);
    for (Side* side : {&m_left, &m_right})
    {
        // The limits are forgotten together with the curve's position: LimitSide asserts that a
        // dimension gets its limit once a pass, and the next pass learns both again.
        side->m_rows = -1;
        side->m_row = -1;
        side->m_limited = false;
    }
    m_units.clear();
    m_started = false;
    m_done = false;
    m_haveUnit = false;
    m_onRow = false;
}

void HilbertBlockJoinAlgorithm::Forget()
{
    m_left.m_table->Forget();
    m_right.m_table->Forget();
}

bool HilbertBlockJoinAlgorithm::Reset()
{
    Rewind();
    // Blocks cached whole replay; a table with rows still in its operand
    // would cache them behind rows of another pass.
    if (m_rescanAllowed && m_left.m_table->IsComplete() && m_right.m_table->IsComplete())
    {
        return false;
    }
    Forget();
    return true;
}

void HilbertBlockJoinAlgorithm::Close(bool in_keepForRescan)
{
    if (in_keepForRescan)
    {
        // Keeping goes through Reset, so the blocks stay only under its conditions: a replay is
        // allowed and both tables are complete. Otherwise they are dropped here too.
        Reset();
        return;
    }
    Rewind();
    Forget();
}

bool HilbertBlockJoinAlgorithm::MoveToBlock(Side& io_side, tolva_uint64 in_block)
{
    ETTableInRowlist& table = *io_side.m_table;
    // On failure m_rows stays -1, which makes MoveToNextRow report no rows for the side.
    io_side.m_rows = -1;
    io_side.m_row = -1;
    // Blocks are cached in order: those before it first.
    for (tolva_uint64 next = table.GetNonEmptyBlockCount(); next < in_block; ++next)
    {
        // With blocks 0 and 1 cached and in_block 4, this loop visits 2 and 3 before the target is
        // read. For a block already cached it does not run at all.
        if (table.MoveToBlock(next) <= 0)
        {
            return false;
        }
    }
    const tolva_int32 rows = table.MoveToBlock(in_block);
    if (rows <= 0)
    {
        return false;
    }
    io_side.m_rows = rows;
    return true;
}

bool HilbertBlockJoinAlgorithm::MoveToNextRow(Side& io_side)
{
    // With no block, 0 >= -1 ends at once. With 3 rows the index goes 0, 1, 2 and then stays at 2,
    // so a further call returns false again.
    if (io_side.m_row + 1 >= io_side.m_rows)
    {
        return false;
    }
    ++io_side.m_row;
    io_side.m_table->MoveToRowOfBlock(static_cast<tolva_uint32>(io_side.m_row));
    return true;
}

bool HilbertBlockJoinAlgorithm::LimitSide(Side& io_side, unsigned int in_dimension)
{
    // MoveToBlock has just failed after caching the blocks in order, so the count is now the
    // side's full extent. The curve takes the highest coordinate, not the count: 5 blocks give a
    // limit of 4.
    const tolva_uint64 blocks = io_side.m_table->GetNonEmptyBlockCount();
    if (0 == blocks)
    {
        // An inner join with an empty side has no pairs, so LoadNextUnit ends the whole pass on
        // this answer.
        return false;
    }
    // The curve passed the side's last block: it knows the side's extent
    // from now on, once a pass.
    TOLVA_ASSERT_AS(!io_side.m_limited, "the limit of a dimension is set once a pass");
    TR4CE(1, "%s block limit: %llu", (0 == in_dimension) ? "Master" : "Slave",
          static_cast<unsigned long long>(blocks));
    chilbert_limit(m_curve, in_dimension, static_cast<int>(blocks - 1));
    io_side.m_limited = true;
    return true;
}

bool HilbertBlockJoinAlgorithm::LoadNextUnit()
{
    unsigned int point[2] = {0, 0};
    for (;;)
    {
        const int step = chilbert_next_point(m_curve, point);
        if (chilbert_nomem == step)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CHILBERT_NEXT)));
        }
        if (step < 0)
        {
            TR4CE(2, "ALL Blocks done");
            return false;
        }
        CheckAndThrowIfCanceled(m_isCanceled);
        if (!MoveToBlock(m_left, point[0]))
        {
            if (!LimitSide(m_left, 0))
            {
                return false;
            }
            continue;
        }
        if (!MoveToBlock(m_right, point[1]))
        {
            // The left side has already moved to its block for this point. That does not matter,
            // because the next point positions both sides again.
            if (!LimitSide(m_right, 1))
            {
                return false;
            }
            continue;
        }
        TR4CE(3, "ChilbertB load units: %u, %u", point[0], point[1]);
        // A point is recorded only once both blocks are loaded, so points outside the operands do
        // not appear in GetUnits.
        m_units.emplace_back(point[0], point[1]);
        return true;
    }
}

bool HilbertBlockJoinAlgorithm::MoveNext(IJoinPairFilter& in_filter)
{
    m_onRow = false;
    if (m_done)
    {
        return false;
    }
    if (!m_started)
    {
        m_started = true;
        chilbert_reset(m_curve);
    }
    for (;;)
    {
        if (m_haveUnit)
        {
            // Every left row of the unit against every right row; the right
            // block's rows again for each left row.
            for (;;)
            {
                // The row indexes are the resume state between calls. In a fresh unit the left row
                // is -1, so the right loop is skipped until a left row is chosen; 2 left rows and
                // 3 right rows then give (0,0), (0,1), (0,2), (1,0) and so on.
                if (-1 != m_left.m_row)
                {
                    while (MoveToNextRow(m_right))
                    {
                        PollCancel();
                        // Set before the filter runs, because the retrieve methods answer NULL
                        // while it is false and the filter may need the pair's columns.
                        m_onRow = true;
                        if (in_filter.Accept())
                        {
                            return true;
                        }
                        m_onRow = false;
                    }
                }
                if (!MoveToNextRow(m_left))
                {
                    break;
                }
                m_right.m_row = -1;
            }
            m_haveUnit = false;
        }
        if (!LoadNextUnit())
        {
            m_done = true;
            return false;
        }
        m_haveUnit = true;
    }
}

bool HilbertBlockJoinAlgorithm::RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_left.m_table->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(),
                                        io_request.GetMaxSize());
}

bool HilbertBlockJoinAlgorithm::RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_right.m_table->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(),
                                         io_request.GetMaxSize());
}
