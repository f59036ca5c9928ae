// The output columns of a join of two relations.
#include "VAZAziruz/AETree/Relational/AEJoinColumns.h"

#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

tolva_uint16 AEJoinColumns::GetColumnCount(const AERelationalExpr& in_left, const AERelationalExpr& in_right,
                                           const char* in_unit)
{
    // Added as size_t so that the limit can be tested before narrowing: 40000 + 30000 gives 70000
    // and throws, where 16 bits would have wrapped to 4464.
    const size_t count = static_cast<size_t>(in_left.GetColumnCount()) + in_right.GetColumnCount();
    if (count > std::numeric_limits<tolva_uint16>::max())
    {
        SETHROW_INVALID_ARG(in_unit);
    }
    return static_cast<tolva_uint16>(count);
}

DSI::IColumn* AEJoinColumns::GetColumn(const AERelationalExpr& in_left, const AERelationalExpr& in_right,
                                       tolva_uint16 in_column, const char* in_unit)
{
    const tolva_uint16 leftCount = in_left.GetColumnCount();
    if (in_column < leftCount)
    {
        return in_left.GetColumn(in_column);
    }
    // Cannot go below zero, as positions under leftCount have returned already. With 3 left
    // columns, position 4 becomes right column 1.
    const tolva_uint16 rightColumn = static_cast<tolva_uint16>(in_column - leftCount);
    // Tested here and not left to the operand, so that the error carries the unit of the calling
    // join.
    if (rightColumn >= in_right.GetColumnCount())
    {
        SETHROW_INVALID_ARG(in_unit);
    }
    return in_right.GetColumn(rightColumn);
}

void AEJoinColumns::SetDataNeeded(AERelationalExpr& in_left, AERelationalExpr& in_right, tolva_uint16 in_column,
                                  bool in_needed)
{
    const tolva_uint16 leftCount = in_left.GetColumnCount();
    if (in_column < leftCount)
    {
        in_left.SetDataNeeded(in_column, in_needed);
        return;
    }
    // No range test here: with 3 left and 2 right columns, position 7 reaches the right operand as
    // 4, and refusing it is up to that operand.
    in_right.SetDataNeeded(static_cast<tolva_uint16>(in_column - leftCount), in_needed);
}

bool AEJoinColumns::FindQColumn(AERelationalExpr& in_left, AERelationalExpr& in_right, const AEQColumnName& in_name,
                                bool in_identifierCaseSensitive, bool in_quotedIdentifierCaseSensitive,
                                AEColumnInfo& out_info, const char* in_unit)
{
    if (in_name.m_column.IsEmpty())
    {
        SETHROW_INVALID_ARG(in_unit);
    }
    // The order decides the result, because a hit on the left ends the search. A named left
    // operand that matches the qualifier but lacks the column throws, so the right one is then not
    // asked either.
    if (in_left.FindQColumn(in_name, in_identifierCaseSensitive, in_quotedIdentifierCaseSensitive, out_info))
    {
        return true;
    }
    return in_right.FindQColumn(in_name, in_identifierCaseSensitive, in_quotedIdentifierCaseSensitive, out_info);
}
