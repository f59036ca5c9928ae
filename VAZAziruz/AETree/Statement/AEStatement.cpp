// The base of every statement root of the algebraic tree.
#include "VAZAziruz/AETree/Statement/AEStatement.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AENodeDisposal.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps the state one statement gathers while it is optimised and materialized, and takes it away
// again. The two reference queries walk the tree from this node and refill a member vector, so the
// reference they return shows the latest call's result. Cached expressions and parameter holders
// pile up until Reset or the destructor drops them; Reset also walks the tree to cut its links to
// the execution tree. The casts are generated from one table of rows and their bodies here throw,
// so a statement class answers only the casts it overrides.
const char AE_STATEMENT_UNIT[] = "AETree/Statement/AEStatement";

// Marks each column the relation's references read as needed on the
// relation the reference names.
template <typename ColumnT>
void AEMarkReferencedColumnsNeeded(const std::vector<ColumnT*>& in_columns)
{
    for (ColumnT* column : in_columns)
    {
        // The column number counts within the relation the column names, so the mark goes there
        // and not to the relation whose reference list is being read.
        column->GetNamedRelationalExpr()->SetDataNeeded(column->GetColumnNum(), true);
    }
}

} // namespace

AEStatement::~AEStatement()
{
    // The cached predicates are plain pointers and would leak without an explicit drop. The
    // referenced tables and relations are borrowed from the tree and need no release.
    DropCachedValueExprs();
    DropCachedBooleanExprs();
    DropParameterDatas();
}

// The statement casts, with the line each reports: pair k (from 0) reports
// 50 + 12k for its non-const form and 6 more for its const form.
#define AE_STATEMENT_CAST_ROWS(X)                                                                           \
    X(AlterTable, 0)                                                                                        \
    X(CreateIndex, 1)                                                                                       \
    X(CreateTable, 2)                                                                                       \
    X(CreateTableAsSelect, 3)                                                                               \
    X(CreateView, 4)                                                                                        \
    X(DropIndex, 5)                                                                                         \
    X(DropTable, 6)                                                                                         \
    X(DropView, 7)                                                                                          \
    X(Grant, 8)                                                                                             \
    X(Insert, 9)                                                                                            \
    X(InsertDefaults, 10)                                                                                   \
    X(Merge, 11)                                                                                            \
    X(ModifiedRows, 12)                                                                                     \
    X(Procedure, 13)                                                                                        \
    X(Query, 14)                                                                                            \
    X(Revoke, 15)                                                                                           \
    X(RowCountStatement, 16)                                                                                \
    X(SearchedDelete, 17)                                                                                   \
    X(SearchedUpdate, 18)                                                                                   \
    X(SearchedUpsert, 19)                                                                                   \
    X(SetCatalog, 20)                                                                                       \
    X(SetSchema, 21)

#define AE_STATEMENT_CAST_THROW(cls, line)                                                                  \
    TOLVA_THROW(SEInvalidOperationException(TL_EK_INVALID_OPR,                                              \
                                            SEOperationPosition("GetAs" #cls, AE_STATEMENT_UNIT, (line))))

// Row 9, Insert, reports 50 + 108 = 158 from the non-const cast and 56 + 108 = 164 from the const
// one.
#define AE_STATEMENT_CAST_DEFINITION(cls, index)                                                            \
    AE##cls* AEStatement::GetAs##cls()                                                                      \
    {                                                                                                       \
        AE_STATEMENT_CAST_THROW(cls, 50 + 12 * (index));                                                    \
    }                                                                                                       \
    const AE##cls* AEStatement::GetAs##cls() const                                                          \
    {                                                                                                       \
        AE_STATEMENT_CAST_THROW(cls, 56 + 12 * (index));                                                    \
    }
// A new row needs an index of its own, or two casts would report the same line, and both virtual
// declarations in the class.
AE_STATEMENT_CAST_ROWS(AE_STATEMENT_CAST_DEFINITION)
#undef AE_STATEMENT_CAST_DEFINITION
#undef AE_STATEMENT_CAST_THROW
#undef AE_STATEMENT_CAST_ROWS

void AEStatement::CacheValueExpr(SharedPtr<AEValueExpr> in_expr)
{
    if (!in_expr.IsNull())
    {
        m_cachedValueExprs.push_back(std::move(in_expr));
    }
}

const std::vector<AETable*>& AEStatement::GetReferencedTables()
{
    // Refilled in place: a reference kept from an earlier call changes under its holder.
    m_referencedTables.clear();
    AETreeWalker walker(this);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "nextNode");
        // Other named relations are passed over here; GetReferencedNamedRelations collects those
        // too.
        if (AE_NT_RX_TABLE != node->GetNodeType())
        {
            continue;
        }
        AERelationalExpr* table = node->GetAsRelationalExpr();
        const std::vector<AEColumn*>& columns = table->GetReferencedColumns();
        // Marks are only ever set here: a column that has lost its last reference since an earlier
        // call is not unmarked.
        AEMarkReferencedColumnsNeeded(columns);
        if (!columns.empty())
        {
            m_referencedTables.push_back(table->GetAsTable());
        }
    }
    return m_referencedTables;
}

const std::vector<AENamedRelationalExpr*>& AEStatement::GetReferencedNamedRelations()
{
    // Works like GetReferencedTables but marks no column as needed, so it cannot stand in for that
    // call.
    m_referencedNamedRelations.clear();
    AETreeWalker walker(this);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "nextNode");
        if (!node->IsRelationalExpr())
        {
            continue;
        }
        AERelationalExpr* relation = node->GetAsRelationalExpr();
        // IsNamed guards the cast below; a named relation of which no column is read is left out.
        if (relation->IsNamed() && !relation->GetReferencedColumns().empty())
        {
            m_referencedNamedRelations.push_back(relation->GetAsNamedRelationalExpr());
        }
    }
    return m_referencedNamedRelations;
}

SharedPtr<ETParameterData> AEStatement::GetOrCreateParameterData(AEParameter* in_parameter)
{
    TOLVA_ASSERT_AS(in_parameter, "in_parameter");
    // Keyed by number, not by node: two parameter nodes with index 3 share the holder built for
    // whichever asks first. The look-up inserts an empty slot for a new number; if building the
    // holder throws, the slot stays null and the next call tries again.
    SharedPtr<ETParameterData>& slot = m_parameterDatas[in_parameter->GetIndex()];
    if (slot.IsNull())
    {
        // The holder is given each execution's value: its first value is no
        // read a kept plan depends on.
        AEParameter::ValueReadRecorder holderRead;
        tolva_uint32 length = 0;
        // Read in a statement of its own because GetInputData fills length, which the constructor
        // call below passes on. A parameter that uses its default is not read: data stays null and
        // length 0.
        const void* data = in_parameter->UseDefaultValue() ? nullptr : in_parameter->GetInputData(length);
        slot = SharedPtr<ETParameterData>(
            new ETParameterData(data, length, in_parameter->UseDefaultValue(), in_parameter->GetOutputData()));
    }
    return slot;
}

void AEStatement::DropParameterDatas()
{
    // The swap empties the member before the first holder is released.
    std::map<tolva_uint16, SharedPtr<ETParameterData>> datas;
    datas.swap(m_parameterDatas);
}

void AEStatement::Reset()
{
    DropCachedBooleanExprs();
    DropCachedValueExprs();
    DropParameterDatas();
    // Dropping the caches is not enough: the nodes of the tree still point into the execution tree
    // made before, and a new materialization must not find those links.
    ForgetMaterialization(this);
}

void AEStatement::ForgetMaterialization(AENode* in_root)
{
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        // Nodes that are neither value nor relational expressions are passed over.
        if (node->IsValueExpr())
        {
            node->GetAsValueExpr()->SetMaterializedExpr(nullptr);
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                // Read through an operator of the last materialization.
                node->GetAsValueExpr()->GetAsColumn()->SetMaterializedRelationalExpr(nullptr);
            }
        }
        else if (node->IsRelationalExpr())
        {
            node->GetAsRelationalExpr()->SetMaterializedExpr(nullptr);
        }
    }
}

void AEStatement::DropCachedBooleanExprs()
{
    std::vector<AENode*> predicates;
    // Each pointer leaves the member before its predicate is deleted, so the destructor running
    // after a Reset finds an empty list and deletes nothing twice.
    predicates.swap(m_cachedBooleanExprs);
    for (AENode* predicate : predicates)
    {
        AENodeDisposal::Delete(predicate);
    }
}

void AEStatement::DropCachedValueExprs()
{
    std::vector<SharedPtr<AEValueExpr> > values;
    // As with the predicates, the member is empty before the first value is dropped.
    values.swap(m_cachedValueExprs);
    for (SharedPtr<AEValueExpr>& value : values)
    {
        AEHolderTraits<SharedPtr<AEValueExpr> >::Drop(value);
    }
}
