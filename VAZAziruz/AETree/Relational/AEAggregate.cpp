// Grouping and aggregation over one relation.
#include "VAZAziruz/AETree/Relational/AEAggregate.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Represents grouping and aggregation as a node with up to three children: the input relation, the
// aggregate list and the grouping list. The aggregate list is the output, so column count and
// column access read straight from it. Both constructors go through Initialize, which checks the
// arguments and attaches the lists to this node; DropLists undoes this on destruction or when
// construction fails. The query scope is held through a shared pointer, and a clone uses the same
// one.
const char AE_AGGREGATE_UNIT[] = "AETree/Relational/AEAggregate";

} // namespace

AEAggregate::AEAggregate(AutoPtr<AERelationalExpr> in_operand, AutoPtr<AEValueList> in_groupingList,
                         const std::map<size_t, size_t>& in_groupingListOrdinalReferenceMap,
                         AutoPtr<AEValueList> in_aggrList, AEQueryScope* in_queryScope)
    : AEUnaryRelationalExpr(std::move(in_operand)),
      m_groupingList(std::move(in_groupingList)),
      m_groupingListOrdinalReferenceMap(in_groupingListOrdinalReferenceMap),
      m_aggrList(std::move(in_aggrList))
{
    try
    {
        Initialize(in_queryScope);
        // A parameter's type is inferred from where it stands; alone as a
        // grouped output it stands nowhere.
        AESemantics::CanDynParamInferType(this);
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the lists are
        // dropped here.
        DropLists();
        throw;
    }
}

AEAggregate::AEAggregate(const AEAggregate& in_other)
    : AEUnaryRelationalExpr(in_other),
      m_groupingList(AECloneOperand(in_other.m_groupingList)),
      m_groupingListOrdinalReferenceMap(in_other.m_groupingListOrdinalReferenceMap),
      m_aggrList(AECloneOperand(in_other.m_aggrList))
{
    // The lists were cloned without belonging to this node yet; Initialize attaches them.
    Initialize(in_other.m_queryScope.Get());
}

AEAggregate::~AEAggregate()
{
    DropLists();
}

void AEAggregate::Initialize(AEQueryScope* in_queryScope)
{
    // Output columns are numbered in 16 bits, so 65535 entries pass and 65536 are refused. A
    // missing grouping list is accepted. The checks stand before the attaching because the
    // aggregate list is used from then on without a null test.
    if ((nullptr == in_queryScope) || m_aggrList.IsNull() ||
        (m_aggrList->GetChildCount() > std::numeric_limits<tolva_uint16>::max()))
    {
        SETHROW_INVALID_ARG(AE_AGGREGATE_UNIT);
    }
    AEAttachOperand(m_aggrList, this);
    AEAttachOperand(m_groupingList, this);
    m_queryScope = SharedPtr<AEQueryScope>(in_queryScope);
}

void AEAggregate::DropLists()
{
    AEDropOperand(m_aggrList, this);
    AEDropOperand(m_groupingList, this);
}

void AEAggregate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAggregate(this);
}

AEAggregate* AEAggregate::Clone() const
{
    return new AEAggregate(*this);
}

// An empty grouping list counts as none, so it is not offered as a child either.
bool AEAggregate::HasGroupingList() const
{
    return !m_groupingList.IsNull() && (0 != m_groupingList->GetChildCount());
}

AENode* AEAggregate::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEAggregate*>(this)->GetChild(in_index));
}

const AENode* AEAggregate::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0: return GetOperand();
    case 1: return m_aggrList.Get();
    case 2:
        // Without grouping, index 2 falls through to the same exception as an index out of range.
        if (HasGroupingList())
        {
            return m_groupingList.Get();
        }
        break;
    default: break;
    }
    SETHROW_INVALID_ARG(AE_AGGREGATE_UNIT);
}

void AEAggregate::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // The operand may have been taken out of the node; the grouping list is not reported here.
    if (nullptr != GetOperand())
    {
        out_dependencies.push_back(GetOperand());
    }
    out_dependencies.push_back(m_aggrList.Get());
}

tolva_uint16 AEAggregate::GetColumnCount() const
{
    // The cast cannot cut the count short, since Initialize limits the list to the 16-bit range.
    return static_cast<tolva_uint16>(m_aggrList->GetChildCount());
}

void AEAggregate::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // A request to clear the mark is ignored, as is a column beyond the list; this method only
    // adds needs.
    if (!in_needed || m_aggrList.IsNull() || (in_column >= m_aggrList->GetChildCount()))
    {
        return;
    }
    SetColumnsReadNeeded(m_aggrList->GetNode(in_column));
    // The groups are formed from these columns whichever output is read: fetching only SUM(x)
    // under GROUP BY a still needs a.
    SetColumnsReadNeeded(m_groupingList.Get());
}

DSI::IColumn* AEAggregate::GetColumn(tolva_uint16 in_column) const
{
    if (in_column >= m_aggrList->GetChildCount())
    {
        SETHROW_INVALID_ARG(AE_AGGREGATE_UNIT);
    }
    // The list entry itself serves as the column and stays owned by the list.
    return m_aggrList->GetNode(in_column);
}
