// MERGE INTO target USING source ON condition, with its WHEN MATCHED and WHEN NOT MATCHED actions.
#include "VAZAziruz/AETree/Statement/AEMerge.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <set>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds a MERGE statement and settles its insert branch while the node is built. Five operands
// live in the base class; the insert column list is kept here and must be attached and dropped
// separately. The constructor calls Validate, which runs UpdateMetadataAndValidate, and that
// checks the counts through ValidateNumberColumns before pairing values with columns by position.
// Flags remember that the checks and the search for the target in the source are done, and a copy
// inherits them.
const char AE_MERGE_UNIT[] = "AETree/Statement/AEMerge";

void ThrowMergeCountMismatch(size_t in_valueCount, size_t in_columnCount)
{
    std::vector<tolva_wstring> parameters;
    parameters.push_back(NumberConverter::ConvertUInt16ToWString(static_cast<tolva_uint16>(in_valueCount)));
    parameters.push_back(NumberConverter::ConvertUInt16ToWString(static_cast<tolva_uint16>(in_columnCount)));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES), parameters));
}

tolva_wstring AEMergeTypeName(tolva_int16 in_sqlType)
{
    return SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType);
}

} // namespace

AEMerge::AEMerge(AutoPtr<AETable> in_target, AutoPtr<AERelationalExpr> in_source,
                 AutoPtr<AEBooleanExpr> in_onCondition, AutoPtr<AESetClauseList> in_matchedSetClauses,
                 AutoPtr<AEValueList> in_insertColumnList, AutoPtr<AEValueList> in_insertValues,
                 ISupportedConversions& in_conversions)
    : AEQuinaryExprT(std::move(in_target), std::move(in_source), std::move(in_onCondition),
                     std::move(in_matchedSetClauses), std::move(in_insertValues)),
      m_insertColumnList(std::move(in_insertColumnList)),
      m_supportedConversions(&in_conversions),
      m_isRecursiveChecked(false),
      m_isRecursive(false),
      m_isValidated(false)
{
    // An empty list stands for a statement without written columns; null is refused because the
    // checks below dereference the list.
    if (m_insertColumnList.IsNull())
    {
        SETHROW_INVALID_ARG(AE_MERGE_UNIT);
    }
    AEAttachOperand(m_insertColumnList, this);
    // When a constructor throws, its own destructor does not run, so the list attached above has
    // to be dropped here before the error goes on.
    try
    {
        Validate();
    }
    catch (...)
    {
        AEDropOperand(m_insertColumnList, this);
        throw;
    }
}

// The column list is cloned and attached to the copy, but the conversions object is shared and
// must outlive both nodes. As m_isValidated is copied too, Validate on a copy of a checked node
// does nothing.
AEMerge::AEMerge(const AEMerge& in_other)
    : AEQuinaryExprT(in_other),
      m_insertColumnList(AECloneOperand(in_other.m_insertColumnList)),
      m_supportedConversions(in_other.m_supportedConversions),
      m_isRecursiveChecked(in_other.m_isRecursiveChecked),
      m_isRecursive(in_other.m_isRecursive),
      m_isValidated(in_other.m_isValidated)
{
    AEAttachOperand(m_insertColumnList, this);
}

AEMerge::~AEMerge()
{
    AEDropOperand(m_insertColumnList, this);
}

void AEMerge::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitMerge(this);
}

AEMerge* AEMerge::Clone() const
{
    // The AutoPtr frees the copy if the validator throws; Detach hands ownership to the caller
    // only after it has passed.
    AutoPtr<AEMerge> copy(new AEMerge(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}

tolva_wstring AEMerge::GetLogString() const
{
    return tolva_wstring(L"AEMerge");
}

const DSI::ExecutedSQLInfo& AEMerge::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT;
}

size_t AEMerge::GetChildCount() const
{
    // A list that has been taken counts the same as an empty one, so the child count can change
    // between 6 and 5 during a rewrite.
    const bool hasColumns = !m_insertColumnList.IsNull() && (0 != m_insertColumnList->GetChildCount());
    return hasColumns ? 6 : 5;
}

AENode* AEMerge::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEMerge*>(this)->GetChild(in_index));
}

const AENode* AEMerge::GetChild(size_t in_index) const
{
    // The column list slips in before the values: with six children, index 4 is the list and index
    // 5 maps to the base's operand 4. Without it, index 4 reaches the values directly.
    if (6 == GetChildCount())
    {
        switch (in_index)
        {
        case 4: return m_insertColumnList.Get();
        case 5: return AEQuinaryExprT::GetChild(4);
        default: break;
        }
    }
    // With six children only 0 to 3 and indexes past the end arrive here, so the limit of 5 suits
    // both layouts.
    if (in_index >= 5)
    {
        SETHROW_INVALID_ARG(AE_MERGE_UNIT);
    }
    return AEQuinaryExprT::GetChild(in_index);
}

bool AEMerge::HasWhenMatchedClause() const
{
    // The SET list exists even without the clause; its being empty is what marks the clause as
    // absent.
    return 0 != GetFourthOperand()->GetChildCount();
}

bool AEMerge::HasWhenNotMatchedClause() const
{
    return 0 != GetFifthOperand()->GetChildCount();
}

void AEMerge::SetInsertColumnList(AutoPtr<AEValueList> in_insertColumnList)
{
    if (in_insertColumnList.IsNull())
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition(AE_MERGE_UNIT, 217)));
    }
    // A held list is not replaced silently: it has to be taken out first. Setting a list leaves
    // m_isValidated as it was, so once that is set, Validate does not look at the new list;
    // UpdateMetadataAndValidate does.
    if (!m_insertColumnList.IsNull())
    {
        TOLVA_THROW(SEInvalidOperationException(TL_EK_INVALID_OPR,
                                                SEOperationPosition("SetInsertColumnList", AE_MERGE_UNIT, 218)));
    }
    m_insertColumnList = in_insertColumnList;
    AEAttachOperand(m_insertColumnList, this);
}

AutoPtr<AEValueList> AEMerge::TakeInsertColumnList()
{
    if (m_insertColumnList.IsNull())
    {
        TOLVA_THROW(SEInvalidOperationException(TL_EK_INVALID_OPR,
                                                SEOperationPosition("TakeInsertColumnList", AE_MERGE_UNIT, 226)));
    }
    return AETakeOperand(m_insertColumnList, this);
}

bool AEMerge::IsRecursive()
{
    if (!m_isRecursiveChecked)
    {
        const AETable& target = *GetFirstOperand();
        AETreeWalker walker(GetSecondOperand());
        // The walk through the source tree stops at the first node equal to the target. The answer
        // is kept from then on, even if the source is changed later.
        while (!m_isRecursive && walker.HasMore())
        {
            m_isRecursive = target.IsEqual(walker.GetNext());
        }
        m_isRecursiveChecked = true;
    }
    return m_isRecursive;
}

void AEMerge::ValidateNumberColumns()
{
    if (!HasWhenNotMatchedClause())
    {
        return;
    }
    const size_t targetCount = GetFirstOperand()->GetColumnCount();
    const size_t columnCount = m_insertColumnList->GetChildCount();
    const size_t valueCount = GetFifthOperand()->GetChildCount();
    // This limit holds even when list and values agree: 4 listed columns with 4 values for a table
    // of 3 columns fail here, before the duplicate search.
    if (valueCount > targetCount)
    {
        ThrowMergeCountMismatch(valueCount, columnCount);
    }
    // Without a list the values fill the table's columns by position, so none may be missing: 2
    // values for 3 columns are refused.
    if (0 == columnCount)
    {
        if (valueCount != targetCount)
        {
            ThrowMergeCountMismatch(valueCount, columnCount);
        }
        return;
    }
    if (columnCount != valueCount)
    {
        ThrowMergeCountMismatch(valueCount, columnCount);
    }
    // From the last to the first, as the columns were listed.
    std::set<tolva_wstring> names;
    // The direction decides which name is reported: for (a, b, a, b) the search meets b, a, then b
    // again and names b. Counting from columnCount down to 1 and using i - 1 keeps the unsigned
    // index from wrapping below zero.
    for (size_t i = columnCount; i > 0; --i)
    {
        tolva_wstring name;
        m_insertColumnList->GetNode(i - 1)->GetName(name);
        if (!names.insert(name).second)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATE_INSERT_COLUMN),
                                            std::vector<tolva_wstring>(1, name)));
        }
    }
}

void AEMerge::UpdateMetadataAndValidate()
{
    // This must come first: it proves that there is one value for each column, which the loop
    // below relies on when it uses the same k for both.
    ValidateNumberColumns();
    if (!HasWhenMatchedClause() && !HasWhenNotMatchedClause())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NO_MERGE_OPERATION_SPECIFIED)));
    }
    // With only WHEN MATCHED there are no inserted values to type; the SET clauses are not typed
    // here.
    if (!HasWhenNotMatchedClause())
    {
        return;
    }
    const size_t columnCount = m_insertColumnList->GetChildCount();
    const AETable& target = *GetFirstOperand();
    // Either way this equals the number of values, as the counts have already been checked.
    const size_t count = (0 != columnCount) ? columnCount : target.GetColumnCount();
    AEValueList& values = *GetFifthOperand();
    for (size_t k = 0; k < count; ++k)
    {
        SqlTypeMetadata* column = nullptr;
        if (0 != columnCount)
        {
            AEColumn* reference = m_insertColumnList->GetNode(k)->GetAsColumn();
            TOLVA_ASSERT_AS(reference, "colRef");
            column = reference->GetMetadata();
        }
        else
        {
            DSI::IColumn* targetColumn = target.GetColumn(static_cast<tolva_uint16>(k));
            TOLVA_ASSERT_AS(targetColumn, "colRef");
            column = targetColumn->GetMetadata();
        }
        TOLVA_ASSERT_AS(column, "columnMeta");
        AEValueExpr* value = values.GetNode(k);
        TOLVA_ASSERT_AS(value, "valExpr");
        // A DEFAULT or a literal is finished once typed; only other values, such as columns of the
        // source, go on to the conversion lookup.
        if (AEInsertValueTyping::TypeValue(*value, column))
        {
            continue;
        }
        const tolva_int16 valueType = value->GetMetadata()->GetSqlType();
        // The lookup runs from the value's type to the column's, whereas the error names the
        // column's type first.
        if (!m_supportedConversions->IsSupportedConversion(valueType, column->GetSqlType()))
        {
            std::vector<tolva_wstring> parameters;
            parameters.push_back(AEMergeTypeName(column->GetSqlType()));
            parameters.push_back(AEMergeTypeName(valueType));
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_TYPE_FOR_INSERT), parameters));
        }
    }
}

void AEMerge::Validate()
{
    if (!m_isValidated)
    {
        UpdateMetadataAndValidate();
        // Set only after the checks have returned, so a call that throws leaves the node
        // unvalidated and the next call repeats them.
        m_isValidated = true;
    }
}
