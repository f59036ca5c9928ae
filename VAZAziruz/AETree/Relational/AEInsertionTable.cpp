// The rows of INSERT ... VALUES with the columns that receive them.
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds the rows of VALUES as owned child nodes and shows the target columns as its output
// columns. The constructor takes the rows one by one from the caller's vector, each checked
// against the column count first. A stored row is attached to this node, and the destructor and
// both failure paths drop it again through AEDropOperand.
const char AE_INSERTION_TABLE_UNIT[] = "AETree/Relational/AEInsertionTable";

} // namespace

AEInsertionTable::AEInsertionTable(AutoPtr<DSI::IColumns> in_targetColumns, AutoVector<AEValueList>& io_rows)
    : m_targetColumns(std::move(in_targetColumns))
{
    if (m_targetColumns.IsNull())
    {
        SETHROW_INVALID_ARG(AE_INSERTION_TABLE_UNIT);
    }
    const tolva_uint16 columnCount = m_targetColumns->GetColumnCount();
    // Room for all rows is set aside first, so push_back does not reallocate while ownership is
    // moving. Nothing is attached yet, so this can stay outside the try.
    m_insertionRows.reserve(io_rows.size());
    try
    {
        for (size_t i = 0; i < io_rows.size(); ++i)
        {
            AEValueList* row = io_rows[i];
            if (nullptr == row)
            {
                SETHROW_INVALID_ARG(AE_INSERTION_TABLE_UNIT);
            }
            const size_t valueCount = row->GetChildCount();
            // For 3 target columns and a row of 2 values the error gets the parameters 3 and 2, in
            // that order. The check precedes Release, so the refused row stays with the caller,
            // while earlier rows have already moved here and are dropped below.
            if (valueCount != columnCount)
            {
                std::vector<tolva_wstring> parameters;
                parameters.push_back(NumberConverter::ConvertUInt16ToWString(columnCount));
                parameters.push_back(NumberConverter::ConvertUInt64ToWString(valueCount));
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES), parameters));
            }
            // The row is stored before it is attached, because the catch block finds rows only
            // through m_insertionRows. The loop also relies on Release leaving the slot in place,
            // as i keeps counting over the same vector.
            m_insertionRows.push_back(AutoPtr<AEValueList>(io_rows.Release(i)));
            AEAttachOperand(m_insertionRows.back(), this);
        }
    }
    catch (...)
    {
        // The destructor does not run for a half-built node.
        for (AutoPtr<AEValueList>& row : m_insertionRows)
        {
            AEDropOperand(row, this);
        }
        throw;
    }
}

// Makes an independent node: new target columns and cloned rows, attached to the copy and not to
// the source. The row lengths need no second check, as the source's constructor made it.
AEInsertionTable::AEInsertionTable(const AEInsertionTable& in_other)
    : AERelationalExpr(in_other), m_targetColumns(AEColumnCopies::CopyColumns(*in_other.m_targetColumns).Detach())
{
    m_insertionRows.reserve(in_other.m_insertionRows.size());
    try
    {
        for (const AutoPtr<AEValueList>& row : in_other.m_insertionRows)
        {
            m_insertionRows.push_back(AECloneOperand(row));
            AEAttachOperand(m_insertionRows.back(), this);
        }
    }
    catch (...)
    {
        for (AutoPtr<AEValueList>& row : m_insertionRows)
        {
            AEDropOperand(row, this);
        }
        throw;
    }
}

AEInsertionTable::~AEInsertionTable()
{
    for (AutoPtr<AEValueList>& row : m_insertionRows)
    {
        AEDropOperand(row, this);
    }
}

void AEInsertionTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInsertionTable(this);
}

AEInsertionTable* AEInsertionTable::Clone() const
{
    return new AEInsertionTable(*this);
}

tolva_wstring AEInsertionTable::GetLogString() const
{
    return tolva_wstring(L"AEInsertionTable");
}

AEValueList* AEInsertionTable::GetRow(size_t in_index) const
{
    // Both GetChild methods end here, so child i is row i; the target columns are not children.
    if (in_index >= m_insertionRows.size())
    {
        SETHROW_INVALID_ARG(AE_INSERTION_TABLE_UNIT);
    }
    return m_insertionRows[in_index].Get();
}

AENode* AEInsertionTable::GetChild(size_t in_index)
{
    return GetRow(in_index);
}

const AENode* AEInsertionTable::GetChild(size_t in_index) const
{
    return GetRow(in_index);
}

void AEInsertionTable::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    for (const AutoPtr<AEValueList>& row : m_insertionRows)
    {
        // Rows are appended in order, and entries already in the vector stay.
        out_dependencies.push_back(row.Get());
    }
}

DSI::IColumn* AEInsertionTable::GetColumn(tolva_uint16 in_column) const
{
    // The limit is the number of target columns, not of rows, so it holds for a table without rows
    // too.
    if (in_column >= m_targetColumns->GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_INSERTION_TABLE_UNIT);
    }
    return m_targetColumns->GetColumn(in_column);
}
