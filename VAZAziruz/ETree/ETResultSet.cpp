// One row set read from an execution tree.
#include "VAZAziruz/ETree/ETResultSet.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/ExecutedSQLInfo.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETIndexedTable.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "tools/tools.h"

#include <typeinfo>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Runs one execution tree as a forward-only row set. SetCursorType allocates the statement's
// memory and opens the root, Move steps it, RetrieveData reads cells through it, and CloseCursor
// closes it and frees the memory. The open state is held twice, in m_isCursorOpen for this object
// and through SetOpen in the query, where the factory checks it before reusing a kept plan, so
// both must change together. The root is a plain pointer obtained from m_etQuery and is not
// deleted here.
ETResultSet::ETResultSet(std::shared_ptr<AEQuery> in_aeQuery, SharedPtr<ETQuery> in_etQuery)
    : m_aeQuery(std::move(in_aeQuery)), m_etQuery(in_etQuery), m_etRelExpr(nullptr), m_isCursorOpen(false),
      m_hasMoved(false)
{
    TOLVA_ASSERT_AS(m_aeQuery, "in_aeQuery");
    TOLVA_ASSERT_AS(!m_etQuery.IsNull(), "!m_etQuery.IsNull()");
    m_selectColumns = m_aeQuery->CreateResultSetColumns().Detach();
    m_etRelExpr = m_etQuery->GetRelationalExpr();
    TOLVA_ASSERT(m_etRelExpr);
}

ETResultSet::~ETResultSet()
{
    // A kept plan outlives this result set: it must be closed for the next.
    if (m_isCursorOpen)
    {
        // A destructor is noexcept by default, so an exception leaving it would end the process.
        try
        {
            CloseCursor();
        }
        catch (...)
        {
            TR4CE(1, "Exception swallowed in ~ETResultSet");
        }
    }
    m_selectColumns.Clear();
    m_etQuery.Reset();
    m_aeQuery.reset();
}

void ETResultSet::SetCursorType(DSICursorType)
{
    ETMemoryManager* memory = m_etQuery->GetMemoryManager();
    TOLVA_ASSERT(memory);
    memory->Allocate();
    try
    {
        m_etRelExpr->Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY));
    }
    catch (...)
    {
        // On a first opening m_isCursorOpen is still false here, so the destructor will not call
        // CloseCursor, and this is the one place that gives the memory back.
        memory->Free();
        throw;
    }
    m_isCursorOpen = true;
    m_hasMoved = false;
    m_etQuery->SetOpen(true);
    // The operators that load when they open (a sort) have loaded now.
    memory->ReturnUnused();
}

void ETResultSet::CloseCursor()
{
    ETMemoryManager* memory = m_etQuery->GetMemoryManager();
    try
    {
        m_etRelExpr->Close();
    }
    catch (...)
    {
        // A failed close still counts as closed: clearing both flags before rethrowing keeps the
        // destructor from closing and freeing again, and lets the factory consider the kept plan
        // for reuse.
        m_isCursorOpen = false;
        m_etQuery->SetOpen(false);
        memory->Free();
        throw;
    }
    m_isCursorOpen = false;
    m_etQuery->SetOpen(false);
    memory->Free();
}

bool ETResultSet::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    if (!m_isCursorOpen)
    {
        SETHROW_INVALID_OPR("ETree/ETResultSet", "Move");
    }
    if (DSI_DIR_NEXT != in_direction)
    {
        DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
    const bool hasRow = m_etRelExpr->Move(ETMoveRequest(DSI_DIR_NEXT, in_offset));
    // Done once per opening, since SetCursorType clears the flag. If the root's Move throws, the
    // flag stays false and the next successful Move returns the memory.
    if (!m_hasMoved)
    {
        // The operators that load on their first row (a hash join's build
        // side) have loaded now.
        m_hasMoved = true;
        m_etQuery->GetMemoryManager()->ReturnUnused();
    }
    return hasRow;
}

bool ETResultSet::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                               tolva_signed_native in_maxSize)
{
    ETDataRequest request(io_data, in_offset, in_maxSize);
    return m_etRelExpr->RetrieveData(in_column, request);
}

DirectCellReader ETResultSet::GetDirectCellReader(tolva_uint16 in_column, const SqlTypeMetadata& in_type)
{
    // Exactly these two classes: a table node of another kind (a cache of
    // the table, say) stands on rows of its own.
    const std::type_info& root = typeid(*m_etRelExpr);
    if ((typeid(ETTable) != root) && (typeid(ETIndexedTable) != root))
    {
        return DirectCellReader();
    }
    // static_cast checks nothing at run time: it holds for both classes only while ETIndexedTable
    // derives from ETTable.
    ETTable* table = static_cast<ETTable*>(m_etRelExpr);
    // Columns count from 0: with three columns, 2 passes and 3 gets the empty reader.
    if (table->IsOuterJoinExpr() || (in_column >= table->GetColumnCount()))
    {
        return DirectCellReader();
    }
    return table->GetTable()->GetDirectCellReader(in_column, in_type);
}

ICellmark* ETResultSet::MarkCell(tolva_uint16 in_column)
{
    m_etRelExpr->MarkCell(in_column);
    return nullptr;
}

bool ETResultSet::GetRowCount(tolva_uint64& out_rowCount)
{
    return m_etRelExpr->GetRowCount(out_rowCount);
}

bool ETResultSet::HasRowCount()
{
    // The number is dropped; only the root's answer whether it has one matters.
    tolva_uint64 count = 0;
    return m_etRelExpr->GetRowCount(count);
}

const ExecutedSQLInfo& ETResultSet::GetExecutedSQLInfo()
{
    return ExecutedSQLInfo::SELECT_CURSOR;
}
