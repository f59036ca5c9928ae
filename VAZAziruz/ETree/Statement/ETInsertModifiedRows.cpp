// INSERT handing back the rows it inserted.
#include "VAZAziruz/ETree/Statement/ETInsertModifiedRows.h"

#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The returned values become target column indices here, and GetReturnedColumns later reports the
// indices the work holds. The work class needs its qualified name: the wrapper inherits it
// privately, so the bare name would find the inaccessible one from the base and not compile. With
// in_coalesce true and three sets, each set must return null and EndExecution the rows of all
// three.
ETInsertModifiedRows::ETInsertModifiedRows(AutoPtr<ETTable> in_target, AutoPtr<IColumns> in_columns,
                                           AutoPtr<ETValueList> in_insertColumns,
                                           AutoPtr<ETRelationalExpr> in_rowSource,
                                           AutoPtr<ETMemoryManager> in_memoryManager,
                                           const DSI::CancelFlag& in_isCanceled, AEValueList& in_returnedValues,
                                           bool in_coalesce)
    : ETModifiedRowsStatementWrapper(::Tolva::VAZAziruz::ETDoInsert::Params(in_target, in_columns, in_insertColumns, in_rowSource,
                                                        in_memoryManager, in_isCanceled, in_coalesce,
                                                        AEModifiedRows::ColumnsToIndices(in_returnedValues)),
                                     in_coalesce)
{
}

void ETInsertModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitInsertModifiedRows(this);
}
