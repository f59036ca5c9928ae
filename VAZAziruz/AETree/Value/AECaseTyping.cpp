// The result type of a CASE across its branches.
#include "VAZAziruz/AETree/Value/AECaseTyping.h"

#include "DSI/IColumn.h"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Tests the node type alone, so a CAST of NULL is not a NULL result: it has its own node type and
// takes part in the typing.
bool AECaseTyping::IsNullResult(const AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    return AE_NT_VX_NULL == in_node->GetNodeType();
}

void AECaseTyping::DeriveResultType(ICoercionHandler& in_handler, const std::vector<AEValueExpr*>& in_results,
                                    AutoPtr<SqlTypeMetadata>& out_type, AutoPtr<DSIColumnMetadata>& out_columnMetadata)
{
    // The fallback below takes the first result, which an empty list does not have.
    TOLVA_ASSERT(!in_results.empty());
    std::vector<AEValueExpr*> typed;
    for (AEValueExpr* result : in_results)
    {
        if (!IsNullResult(result))
        {
            typed.push_back(result);
        }
    }
    if (typed.empty())
    {
        typed.push_back(in_results.front());
    }
    // THEN NULL, THEN an INTEGER, ELSE NULL leaves one branch and ends here with a copy of its
    // type; no union rules or handler are involved.
    if (1 == typed.size())
    {
        const AEValueExpr& branch = *typed.front();
        AutoPtr<SqlTypeMetadata> type(branch.GetMetadata()->Clone());
        AutoPtr<DSIColumnMetadata> description(branch.GetColumnMetadata().Clone());
        // A literal's size is taken from its type: a type length of 3 gives a size of 3.
        if (AE_NT_VX_LITERAL == branch.GetNodeType())
        {
            description->m_charOrBinarySize = tolva_number_cast_throw<tolva_uint32>(
                type->GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
        }
        description->m_unnamed = true;
        out_type = std::move(type);
        out_columnMetadata = std::move(description);
        return;
    }
    // A vector of AEValueExpr pointers does not convert to one of IColumn pointers, so the
    // elements are copied over; the branches stay owned elsewhere.
    std::vector<IColumn*> columns(typed.begin(), typed.end());
    AEMetadataUtils::CoerceMetadataForUnion(in_handler, columns, out_type, out_columnMetadata);
    // A CASE is an expression, not the column of its first branch.
    out_columnMetadata->m_name = tolva_wstring::Empty();
    out_columnMetadata->m_unnamed = true;
}
