// The base of every predicate node.
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps what predicate nodes have in common: optional type and column metadata, a flag, and the
// default GetAs casts. Both metadata objects sit in AutoPtr members, so the setters hand ownership
// to the node, the getters only lend the pointer, and a copy gets clones. A node class overrides
// the cast to itself, as AEAnd does; the same call on another kind of node ends in the default
// here and throws.
const char AE_BOOLEAN_EXPR_UNIT[] = "AETree/Boolean/AEBooleanExpr";

template <typename T>
AutoPtr<T> AECloneOf(const AutoPtr<T>& in_source)
{
    // Metadata that was never set is null and is copied as null; Clone is called only when there
    // is an object.
    return AutoPtr<T>(in_source.IsNull() ? nullptr : in_source->Clone());
}

} // namespace

AEBooleanExpr::AEBooleanExpr() : m_hasBeenOptimized(false)
{
}

// Each copy owns its own metadata, since two nodes holding one pointer would both delete it. The
// flag is taken from the source and not reset to false as in a new node.
AEBooleanExpr::AEBooleanExpr(const AEBooleanExpr& in_other)
    : AENode(in_other),
      m_metadata(AECloneOf(in_other.m_metadata)),
      m_columnMetadata(AECloneOf(in_other.m_columnMetadata)),
      m_hasBeenOptimized(in_other.m_hasBeenOptimized)
{
}

AEBooleanExpr::~AEBooleanExpr()
{
}

void AEBooleanExpr::SetMetadata(SqlTypeMetadata* in_metadata)
{
    // Attach keeps the object already held.
    m_metadata.Attach(in_metadata);
}

// Null until metadata is set; the caller must not delete the result.
SqlTypeMetadata* AEBooleanExpr::GetMetadata() const
{
    return m_metadata.Get();
}

void AEBooleanExpr::SetColumnMetadata(DSIColumnMetadata* in_columnMetadata)
{
    m_columnMetadata.Attach(in_columnMetadata);
}

DSIColumnMetadata* AEBooleanExpr::GetColumnMetadata()
{
    return m_columnMetadata.Get();
}

const DSIColumnMetadata* AEBooleanExpr::GetColumnMetadata() const
{
    return m_columnMetadata.Get();
}

// The class casts: every default refuses, naming itself.
#define AE_BOOLEAN_CAST_ROWS(X)                                                                             \
    X(BinaryBooleanExpr)                                                                                    \
    X(And)                                                                                                  \
    X(BooleanTrue)                                                                                          \
    X(Comparison)                                                                                           \
    X(ExistsPredicate)                                                                                      \
    X(InPredicate)                                                                                          \
    X(LikePredicate)                                                                                        \
    X(Not)                                                                                                  \
    X(NullPredicate)                                                                                        \
    X(Or)                                                                                                   \
    X(QuantifiedComparison)

// One row makes the plain and the const cast: And gives GetAsAnd twice, each throwing with the
// text GetAsAnd. The bodies need no return because the macro throws. A new row also needs both
// functions declared in the class.
#define AE_BOOLEAN_CAST_DEFINITION(cls)                                                                     \
    AE##cls* AEBooleanExpr::GetAs##cls()                                                                    \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_BOOLEAN_EXPR_UNIT, "GetAs" #cls);                                            \
    }                                                                                                       \
    const AE##cls* AEBooleanExpr::GetAs##cls() const                                                        \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_BOOLEAN_EXPR_UNIT, "GetAs" #cls);                                            \
    }
AE_BOOLEAN_CAST_ROWS(AE_BOOLEAN_CAST_DEFINITION)
#undef AE_BOOLEAN_CAST_DEFINITION
#undef AE_BOOLEAN_CAST_ROWS
