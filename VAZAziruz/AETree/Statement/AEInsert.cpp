// INSERT ... VALUES and INSERT ... SELECT: the target table, the source relation and the target columns.
#include "VAZAziruz/AETree/Statement/AEInsert.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds an INSERT as a target table (left operand), a source relation (right operand) and a list
// of target columns, and checks that the source can be written to the target. The constructor
// first types the values of matching VALUES rows by their columns, then validates counts,
// conversions and duplicate columns; source and target columns are paired by position. An empty
// list stands for the target's own columns in their order. The list is an operand this class
// attaches and drops itself; it can be taken out and put back, but typing and validation need it
// in place.
const char AE_INSERT_UNIT[] = "AETree/Statement/AEInsert";

void ThrowInsertCountMismatch(tolva_uint16 in_sourceCount, tolva_uint64 in_targetCount)
{
    std::vector<tolva_wstring> parameters;
    // The source count is the first message parameter: three values for two listed columns give 3,
    // then 2.
    parameters.push_back(NumberConverter::ConvertUInt16ToWString(in_sourceCount));
    parameters.push_back(NumberConverter::ConvertUInt64ToWString(in_targetCount));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES), parameters));
}

tolva_wstring AETypeName(tolva_int16 in_sqlType)
{
    return SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType);
}

} // namespace

AEInsert::AEInsert(AutoPtr<AETable> in_target, AutoPtr<AEValueList> in_insertColumns,
                   AutoPtr<AERelationalExpr> in_source, DSIExtDataEngineContext* in_context)
    : AEBinaryExprT(std::move(in_target), std::move(in_source)),
      m_insertColumns(std::move(in_insertColumns)),
      m_dataEngineContext(in_context),
      m_isRecursiveChecked(false),
      m_isRecursive(false),
      m_isValidated(false)
{
    if (m_insertColumns.IsNull() || (nullptr == m_dataEngineContext))
    {
        SETHROW_INVALID_ARG(AE_INSERT_UNIT);
    }
    AEAttachOperand(m_insertColumns, this);
    try
    {
        // Typing comes before the check, so that Validate sees the metadata as the typing left it.
        UpdateDefaultAndLiteralMetadata();
        Validate();
    }
    catch (...)
    {
        // A constructor that throws never reaches its own destructor, so the list attached above
        // is dropped here before the error goes on.
        AEDropOperand(m_insertColumns, this);
        throw;
    }
}

// The flags come over with the operands, so a copy of a validated node skips the count and
// duplicate checks in Validate.
AEInsert::AEInsert(const AEInsert& in_other)
    : AEBinaryExprT(in_other),
      m_insertColumns(AECloneOperand(in_other.m_insertColumns)),
      m_dataEngineContext(in_other.m_dataEngineContext),
      m_isRecursiveChecked(in_other.m_isRecursiveChecked),
      m_isRecursive(in_other.m_isRecursive),
      m_isValidated(in_other.m_isValidated)
{
    AEAttachOperand(m_insertColumns, this);
}

AEInsert::~AEInsert()
{
    AEDropOperand(m_insertColumns, this);
}

void AEInsert::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInsert(this);
}

AEInsert* AEInsert::Clone() const
{
    AutoPtr<AEInsert> copy(new AEInsert(*this));
    // Until this walk has finished, columns in the copied list and source may still refer to
    // relations of the source tree.
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}

tolva_wstring AEInsert::GetLogString() const
{
    return tolva_wstring(L"AEInsert");
}

const DSI::ExecutedSQLInfo& AEInsert::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::INSERT;
}

size_t AEInsert::GetChildCount() const
{
    // An empty list is not shown as a child, so a walk over the children sees two; a list that has
    // been taken out counts the same way.
    const bool hasColumns = !m_insertColumns.IsNull() && (0 != m_insertColumns->GetChildCount());
    return hasColumns ? 3 : 2;
}

AENode* AEInsert::GetChild(size_t in_index)
{
    // The const overload does the lookup; casting const away is sound because this object is not
    // const here.
    return const_cast<AENode*>(static_cast<const AEInsert*>(this)->GetChild(in_index));
}

const AENode* AEInsert::GetChild(size_t in_index) const
{
    // Index 2 exists only for a non-empty list. With an empty one GetChildCount is 2, so index 2
    // falls through to the range check below and throws; 0 and 1 go to the base class.
    if ((2 == in_index) && (3 == GetChildCount()))
    {
        return m_insertColumns.Get();
    }
    if (in_index >= 2)
    {
        SETHROW_INVALID_ARG(AE_INSERT_UNIT);
    }
    return AEBinaryExprT::GetChild(in_index);
}

void AEInsert::SetInsertColumns(AutoPtr<AEValueList> in_insertColumns)
{
    if (in_insertColumns.IsNull())
    {
        SETHROW_INVALID_ARG(AE_INSERT_UNIT);
    }
    // A list still in place is not replaced; it has to be taken out with TakeInsertColumns first.
    if (!m_insertColumns.IsNull())
    {
        SETHROW_INVALID_OPR(AE_INSERT_UNIT, "SetInsertColumns");
    }
    m_insertColumns = in_insertColumns;
    AEAttachOperand(m_insertColumns, this);
}

AutoPtr<AEValueList> AEInsert::TakeInsertColumns()
{
    if (m_insertColumns.IsNull())
    {
        SETHROW_INVALID_OPR(AE_INSERT_UNIT, "TakeInsertColumns");
    }
    return AETakeOperand(m_insertColumns, this);
}

bool AEInsert::IsRecursive()
{
    if (!m_isRecursiveChecked)
    {
        const AETable& target = *GetLeftOperand();
        AETreeWalker walker(GetRightOperand());
        // Stops at the first source node equal to the target. The answer is kept, so a source
        // changed after the first call is not searched again.
        while (!m_isRecursive && walker.HasMore())
        {
            m_isRecursive = target.IsEqual(walker.GetNext());
        }
        m_isRecursiveChecked = true;
    }
    return m_isRecursive;
}

void AEInsert::ValidateNumberColumns()
{
    const tolva_uint16 sourceCount = GetRightOperand()->GetColumnCount();
    const size_t listCount = m_insertColumns->GetChildCount();
    // A non-empty list alone decides: two listed columns and a two-column source pass even if the
    // table has five columns.
    if (0 != listCount)
    {
        if (listCount != sourceCount)
        {
            ThrowInsertCountMismatch(sourceCount, listCount);
        }
        return;
    }
    const tolva_uint16 targetCount = GetLeftOperand()->GetColumnCount();
    if (targetCount != sourceCount)
    {
        ThrowInsertCountMismatch(sourceCount, targetCount);
    }
}

std::vector<SqlTypeMetadata*> AEInsert::TargetTypes() const
{
    // Entry i is the type for source column i. The pointers are borrowed from the columns, so the
    // caller must not free them.
    std::vector<SqlTypeMetadata*> types;
    const size_t listCount = m_insertColumns->GetChildCount();
    if (0 != listCount)
    {
        for (size_t i = 0; i < listCount; ++i)
        {
            AEColumn* column = m_insertColumns->GetNode(i)->GetAsColumn();
            TOLVA_ASSERT_AS(column, "colRef");
            types.push_back(column->GetMetadata());
        }
        return types;
    }
    const AETable& target = *GetLeftOperand();
    for (tolva_uint16 i = 0; i < target.GetColumnCount(); ++i)
    {
        types.push_back(target.GetColumn(i)->GetMetadata());
    }
    return types;
}

void AEInsert::UpdateDefaultAndLiteralMetadata()
{
    // After this check there are as many types as source columns, which is the length each row is
    // compared with below.
    ValidateNumberColumns();
    const std::vector<SqlTypeMetadata*> types = TargetTypes();
    AETreeWalker walker(GetRightOperand());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_TABLECONSTRUCTOR != node->GetNodeType())
        {
            continue;
        }
        // The cast relies on the node type test above.
        AEValueList& row = *static_cast<AETableConstructor*>(node)->GetOperand();
        // A row of another length stands deeper in the source than the rows
        // inserted (a derived table, say): its values are not the columns'.
        if (row.GetChildCount() != types.size())
        {
            continue;
        }
        for (size_t i = 0; i < types.size(); ++i)
        {
            AEInsertValueTyping::TypeValue(*row.GetNode(i), types[i]);
        }
    }
}

void AEInsert::CheckConversion(tolva_uint16 in_column, const SqlTypeMetadata& in_target) const
{
    const SqlTypeMetadata& source = *GetRightOperand()->GetColumn(in_column)->GetMetadata();
    // The value goes from the source column into the target column.
    if (!AEInsertValueTyping::IsWritable(source, in_target, *m_dataEngineContext))
    {
        std::vector<tolva_wstring> parameters;
        // The target type comes first and the source type second, the reverse of the order in
        // ThrowInsertCountMismatch.
        parameters.push_back(AETypeName(in_target.GetSqlType()));
        parameters.push_back(AETypeName(source.GetSqlType()));
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_TYPE_FOR_INSERT), parameters));
    }
}

void AEInsert::CheckInsertedRows()
{
    // The rows of VALUES stand in the target's columns, which convert to
    // themselves: their values are checked one by one.
    AERelationalExpr* source = GetRightOperand();
    if (AE_NT_RX_INSERTIONTABLE != source->GetNodeType())
    {
        return;
    }
    AEInsertionTable* rows = source->GetAsInsertionTable();
    const std::vector<SqlTypeMetadata*> types = TargetTypes();
    for (size_t r = 0; r < rows->GetRowCount(); ++r)
    {
        AEValueList& row = *rows->GetRow(r);
        // Both bounds are tested because the count check looked at the source's column count, not
        // at the length of each row.
        for (size_t i = 0; (i < row.GetChildCount()) && (i < types.size()); ++i)
        {
            AEInsertValueTyping::CheckWritable(*row.GetNode(i), *types[i], *m_dataEngineContext);
        }
    }
}

void AEInsert::Validate()
{
    // Counts and duplicates are checked until one validation has succeeded; later calls repeat
    // only the conversions, the inserted values and the base class's check.
    if (!m_isValidated)
    {
        ValidateNumberColumns();
    }
    const size_t listCount = m_insertColumns->GetChildCount();
    if (0 != listCount)
    {
        // On a first validation listCount has been matched to the source's 16-bit column count, so
        // j reaches it without wrapping.
        for (tolva_uint16 j = 0; j < listCount; ++j)
        {
            AEValueExpr* entry = m_insertColumns->GetNode(j);
            TOLVA_ASSERT_AS(entry, "valExpr");
            TOLVA_ASSERT_AS(AE_NT_VX_COLUMN == entry->GetNodeType(), "AE_NT_VX_COLUMN == valExpr->GetNodeType()");
            CheckConversion(j, *entry->GetMetadata());
            if (m_isValidated)
            {
                continue;
            }
            // Starting after j compares each pair once: for the columns a, b, a the match comes at
            // j = 0, i = 2, and the error names a.
            for (size_t i = j + 1; i < listCount; ++i)
            {
                if (entry->IsEquivalent(m_insertColumns->GetNode(i)))
                {
                    tolva_wstring name;
                    entry->GetName(name);
                    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATE_INSERT_COLUMN),
                                                    std::vector<tolva_wstring>(1, name)));
                }
            }
        }
    }
    else
    {
        const AETable& target = *GetLeftOperand();
        for (tolva_uint16 j = 0; j < target.GetColumnCount(); ++j)
        {
            CheckConversion(j, *target.GetColumn(j)->GetMetadata());
        }
    }
    CheckInsertedRows();
    AEBinaryExprT::Validate();
    // Set last, so a check that throws during the first validation leaves the flag false and the
    // next call runs in full.
    m_isValidated = true;
}
