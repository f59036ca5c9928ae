// INSERT with values or a query, reporting its row count.
#include "VAZAziruz/ETree/Statement/ETInsert.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Fixes the two choices that ETInsertModifiedRows takes from its caller: true puts all parameter
// sets in one batch, and the empty column list asks for no rows back.
ETInsert::ETInsert(AutoPtr<ETTable> in_target, AutoPtr<IColumns> in_columns, AutoPtr<ETValueList> in_insertColumns,
                   AutoPtr<ETRelationalExpr> in_rowSource, AutoPtr<ETMemoryManager> in_memoryManager,
                   const DSI::CancelFlag& in_isCanceled)
    : ETDMLStatementWrapper(::Tolva::VAZAziruz::ETDoInsert::Params(in_target, in_columns, in_insertColumns, in_rowSource,
                                               in_memoryManager, in_isCanceled, true, std::vector<tolva_uint16>()))
{
}

void ETInsert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    // The visitor receives the concrete ETInsert, so its handler needs no cast.
    in_visitor->VisitInsert(this);
}
