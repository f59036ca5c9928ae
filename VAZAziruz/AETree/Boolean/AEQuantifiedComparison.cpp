// A row value compared with every row of a sub-query under a quantifier.
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Boolean/AEPredicateTyping.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds a comparison of a row value with a sub-query and settles its compared type at once.
// InitializeMetadata does that work, from the constructor and again from UpdateMetadata: it asks
// the data store's coercion handler first and falls back to folding the sub-query's columns. The
// context pointer is kept for that second run, so it must stay valid as long as the node may be
// updated. Operator and quantifier play no part in the typing.
AEQuantifiedComparison::AEQuantifiedComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op,
                                               SEQuantifierType in_quantifier, AutoPtr<AEValueList> in_left,
                                               AutoPtr<AERelationalExpr> in_right)
    : AEBinaryExprT(std::move(in_left), std::move(in_right)),
      m_context(in_context),
      m_comparisonOp(in_op),
      m_quantifier(in_quantifier)
{
    InitializeMetadata();
}

// InitializeMetadata is not run for a copy, so cloning does not consult the coercion handler. The
// copy shares the context pointer.
AEQuantifiedComparison::AEQuantifiedComparison(const AEQuantifiedComparison& in_other)
    : AEBinaryExprT(in_other),
      m_context(in_other.m_context),
      m_comparisonOp(in_other.m_comparisonOp),
      m_quantifier(in_other.m_quantifier)
{
}

void AEQuantifiedComparison::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitQuantifiedComparison(this);
}

AEQuantifiedComparison* AEQuantifiedComparison::Clone() const
{
    return new AEQuantifiedComparison(*this);
}

tolva_wstring AEQuantifiedComparison::GetLogString() const
{
    return tolva_wstring(L"AEQuantifiedComparison: ") + SEGetStringForComparisonType(m_comparisonOp);
}

bool AEQuantifiedComparison::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The base comparison must come first: the casts below rely on it having established that the
    // other node is of the same kind.
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AEQuantifiedComparison* other = in_another->GetAsBooleanExpr()->GetAsQuantifiedComparison();
    return (m_comparisonOp == other->m_comparisonOp) && (m_quantifier == other->m_quantifier);
}

void AEQuantifiedComparison::InitializeMetadata()
{
    const AEValueList& leftList = *GetLeftOperand();
    AEValueExpr& left = *leftList.GetNode(0);
    AERelationalExpr& relation = AEPredicateTyping::SubQueryRelationOf(*GetRightOperand());
    const std::vector<IColumn*> columns = AEPredicateTyping::ColumnsOf(relation);
    // A single left value skips the degree check, so a sub-query of two columns passes here, while
    // (a, b) against three columns throws.
    if (leftList.GetChildCount() > 1)
    {
        AEPredicateTyping::CheckRowDegrees(leftList.GetChildCount(), columns.size());
    }

    ICoercionHandler& handler = AEPredicateTyping::CoercionHandlerOf(m_context);
    const SqlTypeMetadata& leftType = *left.GetMetadata();
    // The handler sees only the left value and the first column. A type it returns is taken as it
    // stands: the fold, the operand checks and the lookup are skipped, and source stays 0.
    AutoPtr<SqlTypeMetadata> type(handler.CoerceComparisonType(leftType, *columns[0]->GetMetadata(),
                                                               left.GetColumnSize(), columns[0]->GetColumnSize()));
    size_t source = 0;
    if (type.IsNull())
    {
        const AEPredicateTyping::CandidateFold fold = AEPredicateTyping::FoldCandidates(columns);
        // Checks the left value against the folded type of all the columns, before the lookup
        // settles the code.
        AESemantics::ValidatePredicateOperands(leftType.GetSqlType(), fold.m_type, PS_NT_COUNT_OF_TYPES);
        // The lookup pairs the left value with the last column examined.
        const tolva_int16 code =
            AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, &leftType, columns.back()->GetMetadata());
        AEPredicateTyping::CheckOperandsConvert(
            m_context, code, AEUtils::IsCoercedTypeUnsigned(code, leftType.IsUnsigned(), fold.m_isUnsigned),
            {&leftType, columns[0]->GetMetadata()});
        type = AEPredicateTyping::CreateFoldedType(code, leftType, fold.m_isUnsigned, columns);
        source = fold.m_source;
    }
    // Starts as a copy of the left value's column metadata, so what the coercion does not change
    // stays as on the left.
    AutoPtr<DSIColumnMetadata> columnMetadata(left.GetColumnMetadata().Clone());
    AEPredicateTyping::CoerceComparedColumnMetadata(handler, left.GetColumnMetadata(),
                                                    columns[source]->GetColumnMetadata(), *type, *columnMetadata);
    // Both results are stored only after the steps that can refuse the operands, so a failed
    // update leaves the node's former type in place.
    SetMetadata(type.Detach());
    SetColumnMetadata(columnMetadata.Detach());
}

// The context passed in is not used; the one kept since construction is.
void AEQuantifiedComparison::UpdateMetadata(DSIExtDataEngineContext&)
{
    InitializeMetadata();
}
