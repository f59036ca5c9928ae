// Makes the engine's temporary tables over a relation and copies rows into
// them.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
class IMemoryContext;
class IStatement;
class ITemporaryTable;
class RowProperties;
} // namespace DSI

namespace VAZAziruz {

class DSIExtDataEngineContext;
class ETHeapTable;
class ETRelationalExpr;
class ETSortedTemporaryTable;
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
                                                          bool in_compress, const DSI::CancelFlag& in_cancelFlag,
                                                          tolva_uint64 in_blockHint, tolva_uint32 in_swapBlockHint,
                                                          tolva_uint64 in_minBlocks, bool in_sourceRereadable);

    // The in-memory sorting table of at most in_rowLimit rows over the
    // columns of in_input, with the data store's comparators and the
    // connection's NULL collation. in_rowCountIsLimit: the limit is the
    // input's own row count.
    static Support::AutoPtr<ETHeapTable> CreateHeapTable(const DSI::IMemoryContext& in_memoryContext,
                                                         const std::vector<SESortSpec>& in_sortSpecs,
                                                         DSI::IColumns& in_columns, ETRelationalExpr& in_input,
                                                         tolva_uint64 in_rowLimit, bool in_rowCountIsLimit,
                                                         const DSI::RowProperties& in_rowLayout,
                                                         DSIExtDataEngineContext& in_context);

    // The spilling sorted table over the columns of in_input, compressed
    // when the connection says so; long values of sort keys are cached whole,
    // so that they compare whole. A null context is a broken invariant.
    static Support::AutoPtr<ETSortedTemporaryTable> CreateTable(const DSI::IMemoryContext& in_memoryContext,
                                                                const std::vector<SESortSpec>& in_sortSpecs,
                                                                DSI::IColumns* in_columns, ETRelationalExpr* in_input,
                                                                tolva_uint64 in_blockHint, tolva_uint32 in_maxBlocks,
                                                                const DSI::CancelFlag& in_cancelFlag,
                                                                DSIExtDataEngineContext* in_context);

    // The connection's ODBC null collation (0 when it gives none) and
    // whether it asks for compressed temporary tables.
    static tolva_uint32 GetNullCollation(DSIExtDataEngineContext& in_context);
    static bool ShouldCompress(DSIExtDataEngineContext& in_context);

    // One request per column, each with a holder of the column's type; long
    // data is read up to the temporary tables' cached prefix, the rest whole.
    static void InitDataRequests(DSI::IColumns* in_columns, std::vector<ETDataRequest>& io_dataRequests);

    // Every remaining row of the open relation into the table; the cancel
    // flag is tested before each row ("OperationCanceled").
    static void RetrieveAll(DSI::IColumns* in_columns, ETRelationalExpr* in_relExpr, DSI::ITemporaryTable* io_table,
                            const DSI::CancelFlag& in_cancelFlag);

private:
    ETRelationalRetriever() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
