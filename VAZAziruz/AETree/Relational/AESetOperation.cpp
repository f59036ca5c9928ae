// The base of UNION, EXCEPT and INTERSECT over two owned relational operands.
#include "VAZAziruz/AETree/Relational/AESetOperation.h"

#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Derives the result columns from two operands and keeps them as a list of its own, so column
// questions are answered from that list and not from the operands. Both constructors and
// UpdateMetadata go through InitializeMetadata, which compares the column counts and then has
// AEMetadataUtils type the pairs. The list is a snapshot: after an operand changes its types it
// stays as it was until UpdateMetadata runs.
const char AE_SET_OPERATION_UNIT[] = "AETree/Relational/AESetOperation";

} // namespace

AESetOperation::AESetOperation(ICoercionHandler* in_handler, AutoPtr<AERelationalExpr> in_left,
                               AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent,
                               AELookupTableCode in_lookupCode, SESqlErrorType in_typeError)
    : AEBinaryRelationalExpr(std::move(in_left), std::move(in_right)),
      m_isAllOptPresent(in_isAllOptPresent),
      m_coercionHandler(in_handler),
      m_lookupCode(in_lookupCode),
      m_typeError(in_typeError)
{
    // Must come before InitializeMetadata, which dereferences the handler. The node keeps only the
    // plain pointer and does not delete it, so the handler has to outlive the node and its copies.
    if (nullptr == m_coercionHandler)
    {
        SETHROW_INVALID_ARG(AE_SET_OPERATION_UNIT);
    }
    InitializeMetadata();
}

AESetOperation::AESetOperation(const AESetOperation& in_other)
    : AEBinaryRelationalExpr(in_other),
      m_isAllOptPresent(in_other.m_isAllOptPresent),
      m_coercionHandler(in_other.m_coercionHandler),
      m_lookupCode(in_other.m_lookupCode),
      m_typeError(in_other.m_typeError)
{
    InitializeMetadata();
}

// Needs both operands in place, as neither pointer is tested. The list is assigned last, so a
// throw during a later retyping leaves the earlier columns standing; a success replaces the list,
// and columns got from GetColumn before should be asked for again.
void AESetOperation::InitializeMetadata()
{
    AERelationalExpr& left = *GetLeftOperand();
    AERelationalExpr& right = *GetRightOperand();
    // The typing walks the left operand's columns: a right operand with more
    // columns would have its last ones dropped without a word.
    if (left.GetColumnCount() != right.GetColumnCount())
    {
        // With 3 columns on the left and 4 on the right this throws; the message parameter is the
        // operator's text, looked up from the node's code.
        TOLVA_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INVALID_NUM_COLUMNS_SET),
            std::vector<tolva_wstring>{AESqlTypesLookupTable::GetStringForLUTCode(m_lookupCode)}));
    }
    m_resultColumns =
        AEMetadataUtils::GetMetadataColsForSetOperation(*m_coercionHandler, left, right, m_lookupCode, m_typeError);
}

void AESetOperation::UpdateMetadata(DSIExtDataEngineContext&)
{
    // Reads only the operands' present columns, so they must already carry their new types when
    // this runs.
    InitializeMetadata();
}

tolva_uint16 AESetOperation::GetColumnCount() const
{
    return m_resultColumns->GetColumnCount();
}

IColumn* AESetOperation::GetColumn(tolva_uint16 in_column) const
{
    // Positions count from 0: with 3 result columns, 2 is the last one accepted and 3 throws.
    if (in_column >= m_resultColumns->GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_SET_OPERATION_UNIT);
    }
    return m_resultColumns->GetColumn(in_column);
}

void AESetOperation::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // Result column i is fed by column i of both sides, and the count check at typing time makes
    // the same index fit both.
    GetLeftOperand()->SetDataNeeded(in_column, in_needed);
    GetRightOperand()->SetDataNeeded(in_column, in_needed);
}
