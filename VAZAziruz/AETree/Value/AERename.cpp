// Gives a value expression an output name.
#include "VAZAziruz/AETree/Value/AERename.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The base takes over the operand first; SetName then writes the name into the node's own
// description, so an empty name fails the construction.
AERename::AERename(SharedPtr<AEValueExpr> in_operand, const tolva_wstring& in_name)
    : AEUnaryValueExpr(std::move(in_operand))
{
    SetName(in_name);
}

AERename::AERename(const AERename& in_other) : AEUnaryValueExpr(in_other)
{
}

void AERename::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitRename(this);
}

AERename* AERename::Clone() const
{
    return new AERename(*this);
}

tolva_wstring AERename::GetLogString() const
{
    return tolva_wstring("AERename: ") + m_colMetadata->m_name;
}

// The check precedes the writes, so a refused name leaves the old one in place. Clearing m_unnamed
// makes the node count as named.
void AERename::SetName(const tolva_wstring& in_name)
{
    if (0 == in_name.GetLength())
    {
        SETHROW_INVALID_ARG("AETree/Value/AERename");
    }
    m_colMetadata->m_name = in_name;
    m_colMetadata->m_label = in_name;
    m_colMetadata->m_unnamed = false;
}

// Although const, this refreshes the node's stored description from the operand on each call, so
// later changes of the operand show through.
const DSIColumnMetadata& AERename::GetColumnMetadata() const
{
    const DSIColumnMetadata& operand = AEUnaryValueExpr::GetColumnMetadata();
    DSIColumnMetadata& own = *m_colMetadata;
    if (!(own == operand))
    {
        // The operand's description under the node's own name.
        const tolva_wstring name = own.m_name;
        // Copied by value, since the assignment below overwrites own.m_name with the operand's.
        own = operand;
        own.m_name = name;
        own.m_unnamed = false;
    }
    return own;
}
