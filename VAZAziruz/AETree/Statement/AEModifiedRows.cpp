// A data-changing statement that hands back the listed columns of the rows it changed.
#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_MODIFIED_ROWS_UNIT[] = "AETree/Statement/AEModifiedRows";

// Built once for the whole process, so GetLogString only has to copy it.
const tolva_wstring g_logstring(L"AEModifiedRows");
// GetExecutedSQLInfo returns a reference, so the object behind it must outlive the call. A
// default-made, constant one can be shared by every node.
const DSI::ExecutedSQLInfo g_unknown;

} // namespace

AEModifiedRows::AEModifiedRows(AutoPtr<AEValueList> in_returnedColumns, AutoPtr<AERowCountStatement> in_statement)
    : AEBinaryExprT(std::move(in_returnedColumns), std::move(in_statement))
{
    // The base constructor has already refused null operands, so the dereference holds. TargetOf
    // doubles as the check of the kind: null means the statement is not one of the five it knows,
    // and throwing from the constructor leaves no node behind.
    if (nullptr == TargetOf(*GetRightOperand()))
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition(AE_MODIFIED_ROWS_UNIT, 48)));
    }
}

// The base copies both children first; only then is there a new target table for the copied
// columns to name. Clone runs no clone validator here, unlike AESearchedDelete::Clone, so this
// loop alone moves the returned columns over to the copy.
AEModifiedRows::AEModifiedRows(const AEModifiedRows& in_other) : AEBinaryExprT(in_other)
{
    // The copied column references still name the source's target table.
    const AETable* sourceTarget = TargetOf(*in_other.GetRightOperand());
    // TargetOf hands out const tables only. This one belongs to the copy's own statement, so the
    // cast does not reach into the source tree.
    AETable* copyTarget = const_cast<AETable*>(TargetOf(*GetRightOperand()));
    AEValueList& columns = *GetLeftOperand();
    for (size_t i = 0; i < columns.GetChildCount(); ++i)
    {
        AEColumn* column = columns.GetNode(i)->GetAsColumn();
        // Tables are compared by address, not by name. An entry that is no column, or a column
        // that names some other table, stays as it was copied.
        if ((nullptr != column) && (sourceTarget == column->GetNamedRelationalExpr()))
        {
            column->SetNamedRelationalExpr(copyTarget);
        }
    }
}

void AEModifiedRows::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitModifiedRows(this);
}

AEModifiedRows* AEModifiedRows::Clone() const
{
    return new AEModifiedRows(*this);
}

tolva_wstring AEModifiedRows::GetLogString() const
{
    return g_logstring;
}

const DSI::ExecutedSQLInfo& AEModifiedRows::GetExecutedSQLInfo() const
{
    return g_unknown;
}

const AETable* AEModifiedRows::TargetOf(const AERowCountStatement& in_statement)
{
    switch (in_statement.GetNodeType())
    {
    case AE_NT_STMT_INSERT: return in_statement.GetAsInsert()->GetTargetTable();
    case AE_NT_STMT_INSERTDEFAULTS: return in_statement.GetAsInsertDefaults()->GetTargetTable();
    case AE_NT_STMT_SEARCHEDDELETE: return in_statement.GetAsSearchedDelete()->GetTargetTable();
    case AE_NT_STMT_SEARCHEDUPDATE: return in_statement.GetAsSearchedUpdate()->GetTargetTable();
    case AE_NT_STMT_SEARCHEDUPSERT: return in_statement.GetAsSearchedUpsert()->GetTargetTable();
    default: return nullptr;
    }
}

SharedPtr<DSIExtResultSet> AEModifiedRows::GetTargetTable() const
{
    const AETable* target = TargetOf(*GetRightOperand());
    // The constructor made the same test, but GetStatement hands out a statement that can be
    // changed afterwards, so it is repeated before the dereference.
    if (nullptr == target)
    {
        TOLVA_THROW(SEInvalidOperationException(TL_EK_INVALID_OPR,
                                                SEOperationPosition("GetTargetTable", AE_MODIFIED_ROWS_UNIT, 128)));
    }
    return target->GetTable();
}

std::vector<tolva_uint16> AEModifiedRows::ColumnsToIndices(AEValueList& in_columns)
{
    const size_t count = in_columns.GetChildCount();
    TOLVA_ASSERT((0 < count) && (count <= SE_MAX_COLUMN_NUMBER));
    std::vector<tolva_uint16> indices;
    indices.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        // The result runs parallel to the list, with repeats kept: columns numbered 2, 0, 2 give
        // {2, 0, 2}. An entry that is no column is therefore asserted against, not skipped as in
        // the copy constructor, since a gap would shift the later positions.
        AEColumn* column = in_columns.GetNode(i)->GetAsColumn();
        TOLVA_ASSERT(column);
        indices.push_back(column->GetColumnNum());
    }
    return indices;
}
