// value IN (candidates): the tested row value and either a value list of candidates or a sub-query node.
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Boolean/AEPredicateTyping.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds the IN predicate and types it at once. InitializeMetadata gathers the candidates, from
// the listed values or the sub-query's columns, into one vector, so that both forms share the rest
// of the path: the data store's handler is asked for a type, and if it gives none the candidates
// are folded into one type and matched with the tested value's. UpdateMetadata runs the same steps
// again with the context kept from construction.
AEInPredicate::AEInPredicate(DSIExtDataEngineContext* in_context, AutoPtr<AEValueList> in_left,
                             AutoPtr<AENode> in_right)
    : AEBinaryExprT(std::move(in_left), std::move(in_right)), m_context(in_context)
{
    InitializeMetadata();
}

AEInPredicate::AEInPredicate(const AEInPredicate& in_other) : AEBinaryExprT(in_other), m_context(in_other.m_context)
{
}

void AEInPredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInPredicate(this);
}

AEInPredicate* AEInPredicate::Clone() const
{
    return new AEInPredicate(*this);
}

tolva_wstring AEInPredicate::GetLogString() const
{
    return tolva_wstring(L"AEInPredicate");
}

void AEInPredicate::InitializeMetadata()
{
    const AEValueList& leftList = *GetLeftOperand();
    // Only the first value of the tested row takes part in the typing.
    AEValueExpr& left = *leftList.GetNode(0);
    AENode& right = *GetRightOperand();

    // The candidates: the sub-query's columns, or the listed values, each a
    // single value.
    std::vector<IColumn*> candidates;
    // Stays 1 for a value list, however many candidates it has, because each is a single value. So
    // (a, b) IN (1, 2) is refused as 2 against 1, while a sub-query of two columns gives 2 against
    // 2.
    size_t degree = 1;
    if (AE_NT_RX_SUBQUERY == right.GetNodeType())
    {
        candidates = AEPredicateTyping::ColumnsOf(AEPredicateTyping::SubQueryRelationOf(right));
        degree = candidates.size();
    }
    else if (AE_NT_VALUELIST == right.GetNodeType())
    {
        const AEValueList& values = *right.GetAsValueList();
        for (size_t i = 0; i < values.GetChildCount(); ++i)
        {
            candidates.push_back(values.GetNode(i));
        }
    }
    // Reached by a right operand of another kind as well as by one without values or columns. The
    // code below relies on at least one candidate, as it reads candidates[source] with source
    // starting at 0.
    if (candidates.empty())
    {
        AETHROW_INVALID_AET("AETree/Boolean/AEInPredicate");
    }
    if (leftList.GetChildCount() > 1)
    {
        AEPredicateTyping::CheckRowDegrees(leftList.GetChildCount(), degree);
    }

    // Parallel vectors: entry i of both describes candidate i. The type pointers are borrowed from
    // the candidates.
    std::vector<SqlTypeMetadata*> types;
    std::vector<unsigned int> sizes;
    for (IColumn* candidate : candidates)
    {
        types.push_back(candidate->GetMetadata());
        sizes.push_back(candidate->GetColumnSize());
    }
    ICoercionHandler& handler = AEPredicateTyping::CoercionHandlerOf(m_context);
    const SqlTypeMetadata& leftType = *left.GetMetadata();
    AutoPtr<SqlTypeMetadata> type(handler.CoerceInType(leftType, types, left.GetColumnSize(), sizes));
    // The candidate whose column metadata is combined with the left side's: the first when the
    // handler chose the type, the one the fold names otherwise.
    size_t source = 0;
    if (type.IsNull())
    {
        const AEPredicateTyping::CandidateFold fold = AEPredicateTyping::FoldCandidates(candidates);
        AESemantics::ValidatePredicateOperands(leftType.GetSqlType(), fold.m_type, PS_NT_COUNT_OF_TYPES);
        const tolva_int16 code = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, leftType.GetSqlType(),
                                                                 leftType.IsUnsigned(), fold.m_type, fold.m_isUnsigned);
        // The conversion check covers the tested value too, so its type is added to those of the
        // candidates.
        std::vector<const SqlTypeMetadata*> operandTypes(types.begin(), types.end());
        operandTypes.push_back(&leftType);
        AEPredicateTyping::CheckOperandsConvert(
            m_context, code, AEUtils::IsCoercedTypeUnsigned(code, leftType.IsUnsigned(), fold.m_isUnsigned),
            operandTypes);
        type = AEPredicateTyping::CreateFoldedType(code, leftType, fold.m_isUnsigned, candidates);
        source = fold.m_source;
    }
    AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata());
    AEPredicateTyping::CoerceComparedColumnMetadata(handler, left.GetColumnMetadata(),
                                                    candidates[source]->GetColumnMetadata(), *type, *columnMetadata);
    // Stored last, so that a failure in any step above leaves the earlier typing in place.
    SetMetadata(type.Detach());
    SetColumnMetadata(columnMetadata.Detach());
}

void AEInPredicate::UpdateMetadata(DSIExtDataEngineContext&)
{
    InitializeMetadata();
}
