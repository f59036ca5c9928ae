// The base of every relational operator node: rows with numbered output columns.
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps the state that relational nodes share and supplies the defaults that concrete kinds
// override. Column references register with the relation they resolve to. Through that registry
// they are pointed at an execution relation, and they are told when the node is destroyed. The
// execution relation and the may-cache flag are both passed down the tree by recursion through
// relational children. A cast that a kind does not override ends in an exception naming the cast.
const char AE_RELATIONAL_EXPR_UNIT[] = "AETree/Relational/AERelationalExpr";

// Walks the node's live registry, so NotifyNamedRelationDestroyed must not add or remove entries
// on this relation, as that would invalidate the loop. A column registered twice is notified
// twice.
void AENotifyRelationDestroyed(const std::vector<AEColumn*>& in_columns, AERelationalExpr* in_relation)
{
    for (AEColumn* column : in_columns)
    {
        column->NotifyNamedRelationDestroyed(in_relation);
    }
}

// The same limit applies here: SetMaterializedRelationalExpr must leave the registry being walked
// unchanged.
void AEPointColumnsAt(const std::vector<AEColumn*>& in_columns, ETRelationalExpr* in_relation)
{
    for (AEColumn* column : in_columns)
    {
        column->SetMaterializedRelationalExpr(in_relation);
    }
}

} // namespace

AERelationalExpr::AERelationalExpr()
    : m_indexes(false),
      m_canUseCache(false),
      m_materializedExpr(nullptr),
      m_origin(nullptr),
      m_isOuterJoinExpr(false)
{
}

// The origin is the direct source, not the first node of a chain: if B is copied from A and C from
// B, C's origin is B. The pointer is borrowed, so it may be followed only while the source lives.
// Column references stay registered with the source and must be registered anew for the copy.
AERelationalExpr::AERelationalExpr(const AERelationalExpr& in_other)
    : AEQueryOperation(in_other),
      m_indexes(false),
      m_canUseCache(in_other.m_canUseCache),
      m_materializedExpr(nullptr),
      m_origin(const_cast<AERelationalExpr*>(&in_other)),
      m_isOuterJoinExpr(in_other.m_isOuterJoinExpr)
{
}

// The derived part of the node is already gone when this body runs, so a notified column may use
// the pointer to recognise the relation but not to reach members of the concrete kind.
AERelationalExpr::~AERelationalExpr()
{
    AENotifyRelationDestroyed(m_referencedColumns, this);
}

// Each row yields a const and a non-const cast. A new kind needs a row here together with the
// matching pair of virtual declarations in the class, or the generated definitions do not compile.
#define AE_RELATIONAL_CAST_ROWS(X)                                                                          \
    X(BinaryRelationalExpr)                                                                                 \
    X(UnaryRelationalExpr)                                                                                  \
    X(NamedRelationalExpr)                                                                                  \
    X(Aggregate)                                                                                            \
    X(CrossJoin)                                                                                            \
    X(Distinct)                                                                                             \
    X(DummyTable)                                                                                           \
    X(Except)                                                                                               \
    X(Intersect)                                                                                            \
    X(Join)                                                                                                 \
    X(Procedure)                                                                                            \
    X(Project)                                                                                              \
    X(Select)                                                                                               \
    X(SubQuery)                                                                                             \
    X(Table)                                                                                                \
    X(TableConstructor)                                                                                     \
    X(Top)                                                                                                  \
    X(Union)                                                                                                \
    X(Unpivot)                                                                                              \
    X(Pivot)                                                                                                \
    X(InsertionTable)                                                                                       \
    X(NativeRelationalExpr)

// The row Join, for example, defines both forms of GetAsJoin, returning AEJoin pointers and
// throwing with the text "GetAsJoin".
#define AE_RELATIONAL_CAST_DEFINITION(cls)                                                                  \
    AE##cls* AERelationalExpr::GetAs##cls()                                                                 \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_RELATIONAL_EXPR_UNIT, "GetAs" #cls);                                         \
    }                                                                                                       \
    const AE##cls* AERelationalExpr::GetAs##cls() const                                                     \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_RELATIONAL_EXPR_UNIT, "GetAs" #cls);                                         \
    }
AE_RELATIONAL_CAST_ROWS(AE_RELATIONAL_CAST_DEFINITION)
#undef AE_RELATIONAL_CAST_DEFINITION
#undef AE_RELATIONAL_CAST_ROWS

bool AERelationalExpr::FindQColumn(const AEQColumnName&, bool, bool, AEColumnInfo&)
{
    SETHROW_INVALID_OPR(AE_RELATIONAL_EXPR_UNIT, "FindQColumn");
}

void AERelationalExpr::AddReferencedColumn(AEColumn* in_column)
{
    m_referencedColumns.push_back(in_column);
}

// Erasing a single entry pairs each removal with one AddReferencedColumn call. From the registry
// a, b, a, removing a leaves b, a, so the column is still notified until it is removed again.
void AERelationalExpr::RemoveReferencedColumn(AEColumn* in_column)
{
    std::vector<AEColumn*>::iterator found =
        std::find(m_referencedColumns.begin(), m_referencedColumns.end(), in_column);
    if (found != m_referencedColumns.end())
    {
        m_referencedColumns.erase(found);
    }
}

// The node's own columns are set first, then those below, all to the same in_relation. The
// recursion is a virtual call, so a kind that overrides it decides what happens in its own
// subtree.
void AERelationalExpr::UpdateReferencedColumns(ETRelationalExpr* in_relation)
{
    AEPointColumnsAt(m_referencedColumns, in_relation);
    const size_t count = GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AENode* child = GetChild(i);
        // A child can be null while it is taken from its parent. A child that is not relational is
        // skipped with everything beneath it, so relations nested inside expressions are not
        // reached by this walk.
        if ((nullptr != child) && child->IsRelationalExpr())
        {
            child->GetAsRelationalExpr()->UpdateReferencedColumns(in_relation);
        }
    }
}

// The value overwrites whatever the nodes below held, so a different setting for a subtree must be
// made after the call on its ancestor.
void AERelationalExpr::SetCanUseCache(bool in_canUseCache)
{
    m_canUseCache = in_canUseCache;
    const size_t count = GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AENode* child = GetChild(i);
        if ((nullptr != child) && child->IsRelationalExpr())
        {
            child->GetAsRelationalExpr()->SetCanUseCache(in_canUseCache);
        }
    }
}
