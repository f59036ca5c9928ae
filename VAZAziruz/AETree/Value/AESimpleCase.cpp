// Simple CASE: an operand compared with the WHEN values, with their results and an ELSE value.
#include "VAZAziruz/AETree/Value/AESimpleCase.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AECaseTyping.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AESimpleWhenClause.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Works out two kinds of types for a simple CASE: one comparison type for each WHEN value against
// the operand, and one result type across the THEN results and the ELSE. InitializeMetadata does
// both, after building, copying, setting a child again or UpdateMetadata, and waits while the
// operand, the list or a THEN result is taken. The coercion handler is asked first for a
// comparison type, with the general rules as the fallback. GetWhenClauseMetadata is a separate
// path that types the WHEN values among themselves, on demand.
const char AE_SIMPLE_CASE_UNIT[] = "AETree/Value/AESimpleCase";

// The node type is tested first, so GetAsLiteral is asked only of a literal.
bool AEIsCharacterLiteral(const AEValueExpr& in_value)
{
    return (AE_NT_VX_LITERAL == in_value.GetNodeType()) &&
           (PS_LITERAL_CHARSTR == in_value.GetAsLiteral()->GetLiteralType());
}

// The index must be below the list's child count and the entry must be a simple WHEN clause:
// nothing is checked on the way.
AESimpleWhenClause& AEWhenClauseAt(AEValueList& in_list, size_t in_index)
{
    return *in_list.GetChild(in_index)->GetAsValueExpr()->GetAsSimpleWhenClause();
}

} // namespace

AESimpleCase::AESimpleCase(SharedPtr<AEValueExpr> in_caseOperand, AutoPtr<AEValueList> in_whenClauseList,
                           SharedPtr<AEValueExpr> in_elseClause, ICoercionHandler* in_coercionHandler)
    : m_caseOperand(std::move(in_caseOperand)),
      m_whenClauseList(std::move(in_whenClauseList)),
      m_elseClause(std::move(in_elseClause)),
      m_coercionHandler(in_coercionHandler)
{
    TOLVA_ASSERT(!m_caseOperand.IsNull());
    TOLVA_ASSERT(!m_whenClauseList.IsNull());
    TOLVA_ASSERT(in_coercionHandler);
    AEAttachOperand(m_caseOperand, this);
    AEAttachOperand(m_whenClauseList, this);
    AEAttachOperand(m_elseClause, this);
    // No destructor runs after a throw from here, so the operand and the ELSE, which may live on
    // through other owners, are detached by hand. The list is owned by this node alone and is
    // destroyed with it.
    try
    {
        InitializeMetadata();
    }
    catch (...)
    {
        DetachSharedChildren();
        throw;
    }
}

AESimpleCase::AESimpleCase(const AESimpleCase& in_other)
    // A fresh base: every type of the copy is derived from its own children.
    : AEValueExpr(),
      m_caseOperand(AECloneOperand(in_other.m_caseOperand)),
      m_whenClauseList(AECloneOperand(in_other.m_whenClauseList)),
      m_elseClause(AECloneOperand(in_other.m_elseClause)),
      m_coercionHandler(in_other.m_coercionHandler)
{
    AEAttachOperand(m_caseOperand, this);
    AEAttachOperand(m_whenClauseList, this);
    AEAttachOperand(m_elseClause, this);
    InitializeMetadata();
}

AESimpleCase::~AESimpleCase()
{
    AEDropOperand(m_elseClause, this);
    AEDropOperand(m_caseOperand, this);
    AEDropOperand(m_whenClauseList, this);
}

void AESimpleCase::DetachSharedChildren()
{
    AEDetachOperand(m_caseOperand, this);
    AEDetachOperand(m_elseClause, this);
}

// Entry i of both vectors belongs to WHEN clause i, so every clause must add exactly one entry to
// each. CASE x WHEN 1 ... WHEN 2 ... gives two entries, x with 1 and x with 2; the values are not
// compared with each other. The operand and the list must be present.
void AESimpleCase::CoerceComparisionMetadata()
{
    AEValueExpr& operand = *m_caseOperand;
    // Collected in locals, so that a clause that fails halfway leaves the comparison types of the
    // last full run in place.
    AutoVector<SqlTypeMetadata> types;
    AutoVector<DSIColumnMetadata> descriptions;
    for (size_t i = 0; i < m_whenClauseList->GetChildCount(); ++i)
    {
        AESimpleWhenClause& clause = AEWhenClauseAt(*m_whenClauseList, i);
        AEValueExpr* value = clause.GetLeftOperand();
        // A missing WHEN value is an error, whereas a missing THEN result makes InitializeMetadata
        // return before it gets here.
        if (nullptr == value)
        {
            SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "CoerceComparisionMetadata");
        }
        const SqlTypeMetadata& operandType = *operand.GetMetadata();
        ICoercionHandler::CoercedType type = m_coercionHandler->CoerceComparisonType(
            operandType, *value->GetMetadata(), operand.GetColumnSize(), value->GetColumnSize());
        // Null means the handler has no answer of its own. A null WHEN value then takes a copy of
        // the operand's type, as it has none to contribute; any other value goes through the
        // general comparison rules.
        if (type.IsNull())
        {
            type = AECaseTyping::IsNullResult(value) ? AEUtils::CloneMetadata(&operandType)
                                                     : AEMetadataUtils::CoerceComparisonType(&operand, value);
        }
        // Starts as a copy of the operand's description, which the handler and then the general
        // rules adjust. Both write to the same object, so the general rules have the last word on
        // whatever both set.
        AutoPtr<DSIColumnMetadata> description(operand.GetColumnMetadata().Clone());
        m_coercionHandler->CoerceOtherColumnMetadata(operand.GetColumnMetadata(), value->GetColumnMetadata(),
                                                     *description);
        AEMetadataUtils::CoerceColumnMetadata(SE_OP_COMPARE, operand.GetColumnMetadata(), value->GetColumnMetadata(),
                                              *description);
        // The vectors own what they hold, hence the Detach from the local pointers.
        types.push_back(type.Detach());
        descriptions.push_back(description.Detach());
    }
    m_comparisonMetadata.TakeFrom(types);
    m_comparisonColumnMetadata.TakeFrom(descriptions);
    // Each clause is given its type only now, from the member vector: the earlier entries have
    // just been replaced, so no clause may be left with one of those.
    for (size_t i = 0; i < m_comparisonMetadata.size(); ++i)
    {
        AEWhenClauseAt(*m_whenClauseList, i).SetComparisonMetadata(m_comparisonMetadata[i]);
    }
}

// For CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE 'c' the results are the three strings, while the
// comparison types are two. The results are gathered before anything is derived, so one taken
// result leaves both kinds of types untouched.
void AESimpleCase::InitializeMetadata()
{
    if (m_caseOperand.IsNull() || m_whenClauseList.IsNull())
    {
        return;
    }
    std::vector<AEValueExpr*> results;
    for (size_t i = 0; i < m_whenClauseList->GetChildCount(); ++i)
    {
        AEValueExpr* result = AEWhenClauseAt(*m_whenClauseList, i).GetRightOperand();
        if (nullptr == result)
        {
            // A result taken for a rewrite: typed once it is given back.
            return;
        }
        results.push_back(result);
    }
    if (!m_elseClause.IsNull())
    {
        results.push_back(m_elseClause.Get());
    }
    if (results.empty())
    {
        return;
    }
    CoerceComparisionMetadata();
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> description;
    AECaseTyping::DeriveResultType(*m_coercionHandler, results, type, description);
    m_typeMetadata = std::move(type);
    m_colMetadata = std::move(description);
}

// Folds the WHEN values into one type, from left to right. For WHEN ? WHEN 1 WHEN 2 only the
// values 1 and 2 are folded. A null outcome is not kept, so the next call looks again.
SqlTypeMetadata* AESimpleCase::GetWhenClauseMetadata() const
{
    if (!m_whenClauseMetadata.IsNull() || m_whenClauseList.IsNull())
    {
        return m_whenClauseMetadata.Get();
    }
    std::vector<const AEValueExpr*> values;
    for (size_t i = 0; i < m_whenClauseList->GetChildCount(); ++i)
    {
        const AEValueExpr* value = AEWhenClauseAt(*m_whenClauseList, i).GetLeftOperand();
        // A marker has no type to give, and asking it would ask this CASE.
        if ((nullptr != value) && !AEUtils::IsDynamicParameter(value))
        {
            values.push_back(value);
        }
    }
    if (values.empty())
    {
        return nullptr;
    }
    const AEValueExpr& first = *values.front();
    // A copy, because the running type is replaced in the loop and the first value keeps its own.
    AutoPtr<SqlTypeMetadata> current(first.GetMetadata()->Clone());
    const tolva_uint32 firstSize = first.GetColumnSize();
    bool allLiterals = AEIsCharacterLiteral(first);
    for (const AEValueExpr* value : values)
    {
        const bool isLiteral = AEIsCharacterLiteral(*value);
        ICoercionHandler::CoercedType next =
            m_coercionHandler->CoerceComparisonType(*value->GetMetadata(), *current, value->GetColumnSize(), firstSize);
        if (next.IsNull())
        {
            // allLiterals speaks of the values before this one. For 'a', 'b' and a column the
            // third step passes false for the column and true for the type so far; afterwards it
            // stays false for the rest.
            next = AEMetadataUtils::CoerceComparisonType(value->GetMetadata(), current.Get(), isLiteral, allLiterals);
        }
        current = next;
        allLiterals = allLiterals && isLiteral;
    }
    m_whenClauseMetadata = current;
    return m_whenClauseMetadata.Get();
}

void AESimpleCase::UpdateMetadata(DSIExtDataEngineContext&)
{
    // The context goes unused: the children's current types and the handler are all the derivation
    // needs.
    InitializeMetadata();
}

void AESimpleCase::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSimpleCase(this);
}

AESimpleCase* AESimpleCase::Clone() const
{
    return new AESimpleCase(*this);
}

tolva_wstring AESimpleCase::GetLogString() const
{
    return tolva_wstring("AESimpleCase");
}

size_t AESimpleCase::GetChildCount() const
{
    // The operand and the list count even when taken, so a walk over the children must expect null
    // at 0 and 1. Only the ELSE changes the count.
    return m_elseClause.IsNull() ? 2 : 3;
}

AENode* AESimpleCase::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AESimpleCase*>(this)->GetChild(in_index));
}

const AENode* AESimpleCase::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0: return m_caseOperand.Get();
    case 1: return m_whenClauseList.Get();
    case 2:
        // Index 2 without an ELSE falls through to the throw below, like an index out of range.
        if (!m_elseClause.IsNull())
        {
            return m_elseClause.Get();
        }
        break;
    default: break;
    }
    SETHROW_INVALID_ARG(AE_SIMPLE_CASE_UNIT);
}

void AESimpleCase::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // The casts are needed because a braced list takes a single element type. Taken children are
    // null and are left out.
    for (AENode* child : {static_cast<AENode*>(m_caseOperand.Get()), static_cast<AENode*>(m_whenClauseList.Get()),
                          static_cast<AENode*>(m_elseClause.Get())})
    {
        if (nullptr != child)
        {
            out_dependencies.push_back(child);
        }
    }
}

AEValueExpr* AESimpleCase::GetCaseOperand() const
{
    if (m_caseOperand.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "GetCaseOperand");
    }
    return m_caseOperand.Get();
}

SharedPtr<AEValueExpr> AESimpleCase::TakeCaseOperand()
{
    if (m_caseOperand.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "TakeCaseOperand");
    }
    // The types stay as they were; they are derived again when an operand is set.
    SharedPtr<AEValueExpr> taken(std::move(m_caseOperand));
    return taken;
}

void AESimpleCase::SetCaseOperand(SharedPtr<AEValueExpr> in_caseOperand)
{
    if (in_caseOperand.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SIMPLE_CASE_UNIT);
    }
    if (!m_caseOperand.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "SetCaseOperand");
    }
    // The operand goes in before the typing, which does nothing while its place is empty. If the
    // WHEN list is still taken, the types wait until that is set too.
    m_caseOperand = std::move(in_caseOperand);
    m_caseOperand->SetParent(this);
    InitializeMetadata();
}

AEValueExpr* AESimpleCase::GetElseClause() const
{
    if (m_elseClause.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "GetElseClause");
    }
    return m_elseClause.Get();
}

SharedPtr<AEValueExpr> AESimpleCase::TakeElseClause()
{
    if (m_elseClause.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "TakeElseClause");
    }
    SharedPtr<AEValueExpr> taken(std::move(m_elseClause));
    return taken;
}

void AESimpleCase::SetElseClause(SharedPtr<AEValueExpr> in_elseClause)
{
    if (in_elseClause.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SIMPLE_CASE_UNIT);
    }
    if (!m_elseClause.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "SetElseClause");
    }
    // Only the result type depends on the ELSE, yet the comparison types are derived again with
    // it, as both come from the same routine.
    m_elseClause = std::move(in_elseClause);
    m_elseClause->SetParent(this);
    InitializeMetadata();
}

AutoPtr<AEValueList> AESimpleCase::TakeWhenClauseList()
{
    if (m_whenClauseList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "TakeWhenClauseList");
    }
    // While the list is away GetWhenClauseList returns null, and setting another child derives no
    // types.
    return AutoPtr<AEValueList>(m_whenClauseList.Detach());
}

void AESimpleCase::SetWhenClauseList(AutoPtr<AEValueList> in_whenClauseList)
{
    if (in_whenClauseList.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SIMPLE_CASE_UNIT);
    }
    if (!m_whenClauseList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SIMPLE_CASE_UNIT, "SetWhenClauseList");
    }
    m_whenClauseList = std::move(in_whenClauseList);
    m_whenClauseList->SetParent(this);
    InitializeMetadata();
}
