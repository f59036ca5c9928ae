// One row of a VALUES table value constructor used as a relation: column i is the row's i-th value expression.
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Serves a list of value expressions as a relation of one row, whose columns are the expressions
// themselves. The constructor bounds the length of the list, and the column methods then reach it
// through Row, which turns a missing list into an exception instead of a null dereference.
const char AE_TABLE_CONSTRUCTOR_UNIT[] = "AETree/Relational/AETableConstructor";

} // namespace

AETableConstructor::AETableConstructor(AutoPtr<AEValueList> in_row) : AEUnaryExprT(std::move(in_row))
{
    // Column positions have 16 bits, so 65535 values fit and 65536 are refused. Without this test
    // the cast in GetColumnCount would turn 65536 into 0.
    if (GetOperand()->GetChildCount() > std::numeric_limits<tolva_uint16>::max())
    {
        SETHROW_INVALID_ARG(AE_TABLE_CONSTRUCTOR_UNIT);
    }
}

void AETableConstructor::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTableConstructor(this);
}

AETableConstructor* AETableConstructor::Clone() const
{
    return new AETableConstructor(*this);
}

tolva_wstring AETableConstructor::GetLogString() const
{
    return tolva_wstring(L"AETableConstructor");
}

const AEValueList& AETableConstructor::Row() const
{
    const AEValueList* row = GetOperand();
    if (nullptr == row)
    {
        AETHROW_INVALID_AET(AE_TABLE_CONSTRUCTOR_UNIT);
    }
    return *row;
}

tolva_uint16 AETableConstructor::GetColumnCount() const
{
    return static_cast<tolva_uint16>(Row().GetChildCount());
}

DSI::IColumn* AETableConstructor::GetColumn(tolva_uint16 in_column) const
{
    const AEValueList& row = Row();
    // Compares with the list's own length: a row of 3 values accepts positions 0 to 2.
    if (in_column >= row.GetChildCount())
    {
        SETHROW_INVALID_ARG(AE_TABLE_CONSTRUCTOR_UNIT);
    }
    return row.GetNode(in_column);
}
