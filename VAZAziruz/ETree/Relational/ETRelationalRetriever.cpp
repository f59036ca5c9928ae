// Makes the engine's temporary tables over a relation and copies rows into them.
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "Support/AttributeData.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/TemporaryTable/ETHeapTable.h"
#include "VAZAziruz/TemporaryTable/ETMSSwapAssistant.h"
#include "VAZAziruz/TemporaryTable/ETSortedTemporaryTable.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTable.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTableInfo.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds three kinds of temporary table over an input relation (plain, in-memory sorting, spilling
// sorted) and copies an open relation into a table row by row. The creating functions only
// assemble the table with its layout information and settings read from the connection's
// properties; none of them moves the input itself. RetrieveAll does the copying: it has
// InitDataRequests make one request per column, then reuses those requests for each row.
// Everything is static, so no state is kept between calls.
AutoPtr<ETTemporaryTable> ETRelationalRetriever::CreateTable(IStatement& in_statement,
                                                             const IMemoryContext& in_memoryContext,
                                                             IColumns* in_columns, ETRelationalExpr* in_input,
                                                             bool in_compress, const DSI::CancelFlag&,
                                                             tolva_uint64 in_blockHint, tolva_uint32 in_swapBlockHint,
                                                             tolva_uint64 in_minBlocks, bool in_sourceRereadable)
{
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    // The last argument asks for long values to be cached whole, hence the negation: a source that
    // can be read again needs only the cached prefix, while one that cannot would lose the rest.
    AutoPtr<TemporaryTableInfo> info(
        new ETTemporaryTableInfo(in_statement, in_memoryContext, in_compress, *in_columns, in_input, !in_sourceRereadable));
    // The hint is not used as it stands: the memory manager turns it into the block count the swap
    // assistant works with.
    AutoPtr<ISwapAssistant> assistant(
        new ETMSSwapAssistant(static_cast<size_t>(MemoryManager::GetInstance()->ChooseBlockCount(in_swapBlockHint))));
    return AutoPtr<ETTemporaryTable>(new ETTemporaryTable(in_memoryContext, info, in_input,
                                                         static_cast<size_t>(in_blockHint),
                                                         static_cast<size_t>(in_minBlocks), assistant.Detach(),
                                                         in_compress));
}

tolva_uint32 ETRelationalRetriever::GetNullCollation(DSIExtDataEngineContext& in_context)
{
    // The property may be absent, so the pointer is tested before its value is read.
    const AttributeData* nullCollation = in_context.GetProperty(DSI_CONN_NULL_COLLATION);
    return (nullptr == nullCollation) ? 0 : nullCollation->GetUInt32Value();
}

bool ETRelationalRetriever::ShouldCompress(DSIExtDataEngineContext& in_context)
{
    const AttributeData* compress = in_context.GetProperty(DSI_CONN_SHOULD_COMPRESS);
    // An absent property counts as no: absent or 0 gives false, 1 or another nonzero value gives
    // true.
    return (nullptr != compress) && (0 != compress->GetUInt16Value());
}

AutoPtr<ETHeapTable> ETRelationalRetriever::CreateHeapTable(const IMemoryContext&,
                                                            const std::vector<SESortSpec>& in_sortSpecs,
                                                            IColumns& in_columns, ETRelationalExpr& in_input,
                                                            tolva_uint64 in_rowLimit, bool in_rowCountIsLimit,
                                                            const RowProperties& in_rowLayout,
                                                            DSIExtDataEngineContext& in_context)
{
    // The table takes the provider by reference, so one must exist before the dereference below.
    DSIExtCustomBehaviorProvider* provider = in_context.GetCustomBehaviorProvider();
    TOLVA_ASSERT(provider);
    return AutoPtr<ETHeapTable>(new ETHeapTable(in_columns, *provider, in_sortSpecs, GetNullCollation(in_context),
                                                in_input, in_rowLimit, in_rowCountIsLimit, in_rowLayout, in_context));
}

AutoPtr<ETSortedTemporaryTable> ETRelationalRetriever::CreateTable(const IMemoryContext& in_memoryContext,
                                                                   const std::vector<SESortSpec>& in_sortSpecs,
                                                                   IColumns* in_columns, ETRelationalExpr* in_input,
                                                                   tolva_uint64 in_blockHint, tolva_uint32 in_maxBlocks,
                                                                   const DSI::CancelFlag& in_cancelFlag,
                                                                   DSIExtDataEngineContext* in_context)
{
    TOLVA_ASSERT_AS(in_context, "in_context");
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    const bool compress = ShouldCompress(*in_context);
    // One long sort key is enough to have long values cached whole for the table. When sorting by
    // columns 2 and 0 with only column 2 long, the flag turns true at the first key and the second
    // cannot clear it.
    bool longKey = false;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        // The sort key's column number indexes in_columns directly, so it must lie within the
        // columns of the input.
        longKey = longKey || in_columns->GetColumn(spec.m_column)->GetMetadata()->IsLOBType();
    }
    AutoPtr<TemporaryTableInfo> info(
        new ETTemporaryTableInfo(*in_context->GetStatement(), in_memoryContext, compress, *in_columns, in_input, longKey));
    // The null collation goes in with the sort keys because it decides where NULL keys are placed,
    // and the compress flag must be the same one the table information was built with.
    return AutoPtr<ETSortedTemporaryTable>(new ETSortedTemporaryTable(
        in_memoryContext, in_sortSpecs, info, in_input, static_cast<size_t>(in_blockHint),
        static_cast<size_t>(in_maxBlocks), in_cancelFlag, in_context->GetCustomBehaviorProvider(),
        GetNullCollation(*in_context), compress));
}

void ETRelationalRetriever::InitDataRequests(IColumns* in_columns, std::vector<ETDataRequest>& io_dataRequests)
{
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    // The caller sizes the vector beforehand; the loop indexes it by column number and never grows
    // it.
    TOLVA_ASSERT_AS(io_dataRequests.size() == in_columns->GetColumnCount(),
                    "io_dataRequests.size() == in_columns->GetColumnCount()");
    for (tolva_uint16 i = 0; i < in_columns->GetColumnCount(); ++i)
    {
        SqlTypeMetadata* metadata = in_columns->GetColumn(i)->GetMetadata();
        io_dataRequests[i].CreateSqlData(metadata, true);
        // The cap keeps a row's long cells from being loaded in full just to fill the table. Other
        // types have no cap, as their cells must arrive complete in a single read.
        io_dataRequests[i].SetMaxSize(metadata->IsLOBType()
                                          ? static_cast<tolva_signed_native>(TemporaryTable::GetMaxCachedLOBSize())
                                          : RETRIEVE_ALL_DATA);
    }
}

void ETRelationalRetriever::RetrieveAll(IColumns* in_columns, ETRelationalExpr* in_relExpr, ITemporaryTable* io_table,
                                        const DSI::CancelFlag& in_cancelFlag)
{
    TOLVA_ASSERT_AS(in_relExpr, "in_relExpr");
    // The caller opens the relation first and closes it afterwards; the copy starts after the row
    // the relation stands on.
    TOLVA_ASSERT_AS(in_relExpr->IsOpen(), "in_relExpr->IsOpen()");
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    TOLVA_ASSERT_AS(io_table, "io_table");
    // One set of holders serves the whole copy, so each cell is overwritten by the same column's
    // cell of the next row.
    std::vector<ETDataRequest> requests(in_columns->GetColumnCount());
    InitDataRequests(in_columns, requests);
    for (;;)
    {
        CheckAndThrowIfCanceled(in_cancelFlag);
        // The end of the input is the only normal way out. With three rows left, the fourth move
        // fails and the table has gained three rows; an empty input adds none.
        if (!in_relExpr->Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            return;
        }
        // The row has to exist before its cells are written, since WriteData names only the column
        // and not the row.
        io_table->AppendRow();
        for (tolva_uint16 i = 0; i < in_columns->GetColumnCount(); ++i)
        {
            // Clears the mark a NULL in the previous row may have left in the reused holder.
            requests[i].GetSqlData()->SetNull(false);
            // The result is not tested: a long cell may well have more data than the capped read
            // returns, and storing its prefix is intended.
            in_relExpr->RetrieveData(i, requests[i]);
            // A true result is treated as a cell that did not fit and ends the copy with a
            // truncation error. Rows appended so far, including the unfinished one, are not
            // removed here.
            if (io_table->WriteData(i, requests[i].GetSqlData(),
                                    static_cast<tolva_unsigned_native>(requests[i].GetOffset())))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, -1)));
            }
        }
    }
}
