// The relational cache over an engine temporary table.
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTable.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Copies all rows of its input into a temporary table once and then serves moves and cells from
// that table. The constructor creates the table, the first Open fills it, and later Opens reuse
// the rows until Close clears m_isFilled. m_rewind is set by Open and Close and makes the next
// move start at the first row. The executor context supplies the memory, the statement and the
// cancel flag.
const char* const ET_RELATIONAL_CACHE_UNIT = "ETree/Relational/ETRelationalCache";

} // namespace

ETRelationalCache::ETRelationalCache(AutoPtr<ETRelationalExpr> in_input, AutoPtr<IColumns> in_columns,
                                     const DSIExtExecutorContext& in_context, bool in_compress)
    : ETUnaryRelationalExpr(in_input), m_memory(in_context.GetMemoryContext(), 0), m_columns(in_columns),
      m_context(in_context), m_isFilled(false),
      m_rewind(true)
{
    if (m_columns.IsNull())
    {
        SETHROW_INVALID_ARG(ET_RELATIONAL_CACHE_UNIT);
    }
    DSIExtDataEngineContext* engine = m_context.GetDataEngineContext();
    TOLVA_ASSERT_AS(engine && engine->GetStatement(), "m_context.GetDataEngineContext()->GetStatement()");
    // The table takes its layout from m_columns and its memory from m_memory, so both must be set
    // up before this call.
    m_table = ETRelationalRetriever::CreateTable(*engine->GetStatement(), m_memory.GetContext(),
                                                 m_columns.Get(), m_operand.Get(), in_compress,
                                                 m_context.IsCanceled(), 0x4000, 4, 1, true);
}

ETRelationalCache::~ETRelationalCache()
{
}

void ETRelationalCache::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitRelationalCache(this);
}

void ETRelationalCache::Open(const Context& in_context)
{
    if (!m_isFilled)
    {
        // Filling is a single pass from start to end, so the input is opened forward-only whatever
        // cursor the caller wants. The caller's type is given to the table below.
        m_operand->Open(Context(DSI_FORWARD_ONLY));
        ETRelationalRetriever::RetrieveAll(m_columns.Get(), m_operand.Get(), m_table.Get(), m_context.IsCanceled());
        // Set only after the copy is complete; if RetrieveAll throws, the cache does not count as
        // filled.
        m_isFilled = true;
    }
    m_operand->Reset();
    m_table->SetCursorType(in_context.GetCursorType());
    m_rewind = true;
}

void ETRelationalCache::Close()
{
    m_operand->Close();
    if (m_isFilled)
    {
        // The next Open will read the input again, so changed input rows are seen after a Close
        // but not after a mere second Open.
        m_isFilled = false;
        m_table->CloseCursor();
    }
    m_rewind = true;
    // Comes after the table's cursor is closed, because the table was created over this memory.
    m_memory.Recycle();
}

bool ETRelationalCache::GetRowCount(tolva_uint64& out_rowCount)
{
    if (m_table.IsNull())
    {
        return false;
    }
    // The count is the number of rows stored in the table, so it describes the input only once
    // Open has filled it.
    out_rowCount = m_table->Size();
    return true;
}

bool ETRelationalCache::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (m_table.IsNull())
    {
        SETHROW_INVALID_OPR(ET_RELATIONAL_CACHE_UNIT, "RetrieveData");
    }
    return m_table->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETRelationalCache::DoMove(const ETMoveRequest& in_request)
{
    // Tested on every move, so a cancelled statement stops while cached rows are being read, not
    // only during the fill.
    CheckAndThrowIfCanceled(m_context.IsCanceled());
    if (m_table.IsNull())
    {
        SETHROW_INVALID_OPR(ET_RELATIONAL_CACHE_UNIT, "DoMove");
    }
    // The first move after Open goes to the first row whatever direction was asked for, as the
    // table's cursor may still stand where an earlier reader left it. The request's offset is
    // passed on, and later moves use their own direction.
    if (m_rewind)
    {
        m_rewind = false;
        return m_table->Move(DSI_DIR_FIRST, static_cast<tolva_signed_native>(in_request.GetOffset()));
    }
    return m_table->Move(in_request.GetDirection(), static_cast<tolva_signed_native>(in_request.GetOffset()));
}
