#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"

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
#include "VAZAziruz/TemporaryTable/ETMSSwapAssistant.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTable.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTableInfo.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AutoPtr<ETTemporaryTable> ETRelationalRetriever::CreateTable(IStatement& in_statement,
                                                             const IMemoryContext& in_memoryContext,
                                                             IColumns* in_columns, ETRelationalExpr* in_input,
                                                             bool in_compress, const volatile bool&,
                                                             tolva_uint64 in_blockHint, tolva_uint32 in_swapBlockHint,
                                                             tolva_uint64 in_minBlocks, bool in_sourceRereadable)
{
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    AutoPtr<TemporaryTableInfo> info(
        new ETTemporaryTableInfo(in_statement, in_memoryContext, in_compress, *in_columns, in_input, !in_sourceRereadable));
    AutoPtr<ISwapAssistant> assistant(
        new ETMSSwapAssistant(static_cast<size_t>(MemoryManager::GetInstance()->ChooseBlockCount(in_swapBlockHint))));
    return AutoPtr<ETTemporaryTable>(new ETTemporaryTable(in_memoryContext, info, in_input,
                                                         static_cast<size_t>(in_blockHint),
                                                         static_cast<size_t>(in_minBlocks), assistant.Detach(),
                                                         in_compress));
}

void ETRelationalRetriever::InitDataRequests(IColumns* in_columns, std::vector<ETDataRequest>& io_dataRequests)
{
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    TOLVA_ASSERT_AS(io_dataRequests.size() == in_columns->GetColumnCount(),
                    "io_dataRequests.size() == in_columns->GetColumnCount()");
    for (tolva_uint16 i = 0; i < in_columns->GetColumnCount(); ++i)
    {
        SqlTypeMetadata* metadata = in_columns->GetColumn(i)->GetMetadata();
        io_dataRequests[i].CreateSqlData(metadata, true);
        io_dataRequests[i].SetMaxSize(metadata->IsLOBType()
                                          ? static_cast<tolva_signed_native>(TemporaryTable::GetMaxCachedLOBSize())
                                          : RETRIEVE_ALL_DATA);
    }
}

void ETRelationalRetriever::RetrieveAll(IColumns* in_columns, ETRelationalExpr* in_relExpr, ITemporaryTable* io_table,
                                        const volatile bool& in_cancelFlag)
{
    TOLVA_ASSERT_AS(in_relExpr, "in_relExpr");
    TOLVA_ASSERT_AS(in_relExpr->IsOpen(), "in_relExpr->IsOpen()");
    TOLVA_ASSERT_AS(in_columns, "in_columns");
    TOLVA_ASSERT_AS(io_table, "io_table");
    std::vector<ETDataRequest> requests(in_columns->GetColumnCount());
    InitDataRequests(in_columns, requests);
    while (!in_cancelFlag)
    {
        if (!in_relExpr->Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            return;
        }
        io_table->AppendRow();
        for (tolva_uint16 i = 0; i < in_columns->GetColumnCount(); ++i)
        {
            requests[i].GetSqlData()->SetNull(false);
            in_relExpr->RetrieveData(i, requests[i]);
            if (io_table->WriteData(i, requests[i].GetSqlData(),
                                    static_cast<tolva_unsigned_native>(requests[i].GetOffset())))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, -1)));
            }
        }
    }
    TOLVA_THROW(SEVazAziruzException(DIAG_OPER_CANCELED, tolva_wstring(L"OperationCanceled")));
}
