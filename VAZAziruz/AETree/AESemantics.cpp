#include "VAZAziruz/AETree/AESemantics.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

void AESemantics::ValidatePredicateOperands(tolva_int16 in_leftType, tolva_int16 in_rightType,
                                            PSNonTerminalType in_predicate)
{
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    if (PS_NT_LIKE == in_predicate &&
        !(types.IsAnyCharacterType(in_leftType) && types.IsAnyCharacterType(in_rightType)))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE)));
    }
    if (types.IsBinaryType(in_leftType) || types.IsBinaryType(in_rightType))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED)));
    }
}

void AESemantics::ValidateSortNode(AESort* in_sort)
{
    TOLVA_ASSERT(in_sort);
    const tolva_uint16 columns = in_sort->GetOperand()->GetColumnCount();
    for (const SESortSpec& spec : in_sort->GetSortSpecs())
    {
        if (spec.m_column >= columns)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE)));
        }
    }
}

} // namespace VAZAziruz
} // namespace Tolva
