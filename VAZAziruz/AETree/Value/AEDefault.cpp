// The DEFAULT keyword as a value of a data-changing statement.
#include "VAZAziruz/AETree/Value/AEDefault.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// A leaf whose only state is a pointer to a type that somebody else owns. SetMetadata has to run
// before GetMetadata, and as Clone copies the pointer, the lent type must outlive the clones as
// well as the original.
AEDefault::AEDefault(const AEDefault& in_other)
    : AETerminalExprT<AEValueExpr>(in_other), m_defaultMetadata(in_other.m_defaultMetadata)
{
}

void AEDefault::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDefault(this);
}

AEDefault* AEDefault::Clone() const
{
    return new AEDefault(*this);
}

tolva_wstring AEDefault::GetLogString() const
{
    return tolva_wstring("AEDefault");
}

SqlTypeMetadata* AEDefault::GetMetadata() const
{
    if (nullptr == m_defaultMetadata)
    {
        SETHROW_INVALID_OPR("AETree/Value/AEDefault", "GetMetadata");
    }
    return m_defaultMetadata;
}
