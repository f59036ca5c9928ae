// UNPIVOT with INCLUDE NULLS.
#include "VAZAziruz/ETree/Relational/ETUnpivot.h"

#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns each input row into one output row per group, without dropping rows whose values are NULL.
// DoMove steps m_currentGroup through the groups and moves the input only when the groups of its
// current row are used up. RetrieveData then combines the input's current row with the current
// group, guided by a type and a mapped number for each output column. A group of -1 means that
// there is no current row, as after Open, Reset, Close or the end of the input.
const char* const ET_UNPIVOT_UNIT = "ETree/Relational/ETUnpivot";

} // namespace

ETUnpivot::ETUnpivot(AutoPtr<ETRelationalExpr> in_operand, AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
                     const AEUnpivot& in_node)
    : ETUnaryRelationalExpr(in_operand), m_columnTypes(in_node.GetColumnTypes()), m_groups(in_groups),
      m_retrievalColumnMapping(in_node.GetUnpivotGroupDefMapping()),
      m_columns(const_cast<DSIResultSetColumns*>(&in_node.GetMetadataColumns())), m_groupCount(0), m_currentGroup(-1)
{
    // The group count must be nonzero because GetRowCount divides by it, and the upper bound lets
    // it fit the 16-bit member. The type and mapping lists are read with the same column index, so
    // their lengths must match.
    if (m_groups.IsNull() || (0 == m_groups->GetChildCount()) || (m_groups->GetChildCount() > 0x7FFF) ||
        (m_columnTypes.size() != m_retrievalColumnMapping.size()))
    {
        SETHROW_INVALID_ARG(ET_UNPIVOT_UNIT);
    }
    m_groupCount = static_cast<tolva_uint16>(m_groups->GetChildCount());
}

ETUnpivot::~ETUnpivot()
{
}

void ETUnpivot::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitUnpivot(this);
}

// The input is child 0 and the group list child 1; a higher index throws.
ETNode* ETUnpivot::GetChild(size_t in_index)
{
    switch (in_index)
    {
    case 0:
        return m_operand.Get();
    case 1:
        return m_groups.Get();
    default:
        SETHROW_INVALID_ARG(ET_UNPIVOT_UNIT);
    }
}

void ETUnpivot::Open(const Context& in_context)
{
    // Only the cursor type is handed down. A row limit in in_context is not, since it would count
    // this operator's rows and one input row yields several of them when there are several groups.
    m_operand->Open(Context(in_context.GetCursorType()));
    m_groups->Open();
    m_currentGroup = -1;
}

void ETUnpivot::Close()
{
    m_operand->Close();
    m_groups->Close();
    m_currentGroup = -1;
}

void ETUnpivot::Reset()
{
    m_operand->Reset();
    // The group list is not rewound: the index alone selects the group, and the next move starts
    // at group 0 of the first input row.
    m_currentGroup = -1;
}

IColumn* ETUnpivot::GetColumn(tolva_uint16 in_column)
{
    if (in_column >= m_columns->GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_UNPIVOT_UNIT);
    }
    return m_columns->GetColumn(in_column);
}

IColumns* ETUnpivot::GetColumns()
{
    // These columns are borrowed from the node given to the constructor, so they must outlive this
    // object.
    return m_columns;
}

tolva_uint16 ETUnpivot::GetColumnCount()
{
    return m_columns->GetColumnCount();
}

bool ETUnpivot::GetRowCount(tolva_uint64& out_rowCount)
{
    tolva_uint64 operandRows = 0;
    if (!m_operand->GetRowCount(operandRows))
    {
        return false;
    }
    // A count past the range is no count.
    if ((0 != operandRows) && (operandRows > UINT64_MAX / m_groupCount))
    {
        return false;
    }
    // The product fits here because the test above divides instead of multiplying, which could
    // already have wrapped. With 5 input rows and 3 groups the count is 15.
    out_rowCount = operandRows * m_groupCount;
    return true;
}

bool ETUnpivot::GetDataNeeded(tolva_uint16 in_column)
{
    TOLVA_ASSERT(in_column < m_columnTypes.size());
    // Only a column passed through from the input has an input column to ask; for the other types
    // the answer is always true.
    if (AE_UNPIVOT_COL_OPERAND == m_columnTypes[in_column])
    {
        return m_operand->GetDataNeeded(m_retrievalColumnMapping[in_column]);
    }
    return true;
}

bool ETUnpivot::DoMove(const ETMoveRequest& in_request)
{
    if (DSI_DIR_NEXT != in_request.GetDirection())
    {
        TOLVA_ABORT("Unpivot, invalid cursor direction: %d", static_cast<int>(in_request.GetDirection()));
    }
    // With 3 groups, the moves after an input row's first one go to groups 1 and 2 while the input
    // stays where it is. The next move then advances the input and starts again at group 0. With a
    // single group each move goes to the input.
    if ((m_currentGroup >= 0) && (m_currentGroup < static_cast<tolva_int32>(m_groupCount) - 1))
    {
        ++m_currentGroup;
        return true;
    }
    if (m_operand->Move(in_request))
    {
        m_currentGroup = 0;
        return true;
    }
    m_currentGroup = -1;
    return false;
}

bool ETUnpivot::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(in_column < m_retrievalColumnMapping.size(), "in_column < m_retrievalColumnMapping.size()");
    TOLVA_ASSERT_AS(in_column < m_columnTypes.size(), "in_column < m_columnTypes.size()");
    TOLVA_ASSERT_AS(m_currentGroup >= 0, "m_currentGroup >= 0");
    // What the mapped number means depends on the column type. For a pass-through column it is the
    // input's column number. For a measure it is a position within the current group, which
    // supplies the input column to read, so the same output column reads a different input column
    // as the group changes. For a name column it is handed to the group itself, and the input is
    // not read.
    const tolva_uint16 mapped = m_retrievalColumnMapping[in_column];
    switch (m_columnTypes[in_column])
    {
    case AE_UNPIVOT_COL_OPERAND:
        return m_operand->RetrieveData(mapped, io_request);
    case AE_UNPIVOT_COL_MEASURE:
        return m_operand->RetrieveData(m_groups->GetItem(m_currentGroup)->GetOperandColumnNum(mapped), io_request);
    case AE_UNPIVOT_COL_NAME:
        return m_groups->GetItem(m_currentGroup)->RetrieveData(mapped, io_request);
    default:
        TOLVA_ABORT("Invalid unpivot column type.");
    }
}
