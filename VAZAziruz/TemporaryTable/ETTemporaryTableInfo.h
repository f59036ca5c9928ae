// The description of an engine temporary table filled from a relation:
// which columns are long data and, for them, the bookmark column that names
// each row and the long-data cache table that keeps whole values when the
// relation cannot be read again by bookmark (or when asked to).
#pragma once

#include "DSI/TemporaryTable/TemporaryTableInfo.h"

namespace Tolva {
namespace DSI {
class IConnection;
class IMemoryContext;
class IResult;
class IStatement;
} // namespace DSI

namespace VAZAziruz {

class ETRelationalExpr;

class ETTemporaryTableInfo : public DSI::TemporaryTableInfo
{
public:
    // The columns and the relation are borrowed; the relation may be null
    // (long values then keep only their cached prefix). Types come from the
    // statement's connection. No columns is a broken invariant.
    ETTemporaryTableInfo(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext,
                         bool in_useCompression, DSI::IColumns& in_columns, ETRelationalExpr* in_relExpr,
                         bool in_forceLongDataCache);
    // Rows of a DSI result (borrowed): long values are always cached whole,
    // with the statement's connection's type services or, in the second
    // form, the process-wide ones.
    ETTemporaryTableInfo(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext,
                         bool in_useCompression, DSI::IColumns& in_columns, DSI::IResult& in_result);
    ETTemporaryTableInfo(const DSI::IMemoryContext& in_memoryContext, bool in_useCompression,
                         DSI::IColumns& in_columns, DSI::IResult& in_result);

private:
    void Describe(DSI::IConnection* in_connection, const DSI::IMemoryContext& in_memoryContext,
                  bool in_useCompression, DSI::IColumns& in_columns, ETRelationalExpr* in_relExpr,
                  DSI::IResult* in_result, bool in_forceLongDataCache);
};

} // namespace VAZAziruz
} // namespace Tolva
