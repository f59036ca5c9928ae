// Makes the engine's temporary tables over a relation and copies rows into
// them.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
class IMemoryContext;
class IStatement;
class ITemporaryTable;
} // namespace DSI

namespace VAZAziruz {

class ETRelationalExpr;
class ETTemporaryTable;

class ETRelationalRetriever
{
public:
    // A temporary table of the columns filled from in_input. Long values
    // are cached whole when the source cannot be read again; the block
    // count of the swap policy follows in_swapBlockHint.
    static Support::AutoPtr<ETTemporaryTable> CreateTable(DSI::IStatement& in_statement,
                                                          const DSI::IMemoryContext& in_memoryContext,
                                                          DSI::IColumns* in_columns, ETRelationalExpr* in_input,
                                                          bool in_compress, const volatile bool& in_cancelFlag,
                                                          tolva_uint64 in_blockHint, tolva_uint32 in_swapBlockHint,
                                                          tolva_uint64 in_minBlocks, bool in_sourceRereadable);

    // One request per column, each with a holder of the column's type; long
    // data is read up to the temporary tables' cached prefix, the rest whole.
    static void InitDataRequests(DSI::IColumns* in_columns, std::vector<ETDataRequest>& io_dataRequests);

    // Every remaining row of the open relation into the table; the cancel
    // flag is tested before each row ("OperationCanceled").
    static void RetrieveAll(DSI::IColumns* in_columns, ETRelationalExpr* in_relExpr, DSI::ITemporaryTable* io_table,
                            const volatile bool& in_cancelFlag);

private:
    ETRelationalRetriever() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
