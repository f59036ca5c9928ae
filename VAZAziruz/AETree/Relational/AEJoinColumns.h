// The output columns of a join of two relations: the left operand's
// columns, then the right operand's, each the operand's own column object.
// Shared by the cross join and the join with a condition.
#pragma once

#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEJoinColumns
{
public:
    // L + R; a sum beyond 65535 columns throws SEInvalidArgumentException.
    static tolva_uint16 GetColumnCount(const AERelationalExpr& in_left, const AERelationalExpr& in_right,
                                       const char* in_unit);
    // Left column i below L, else right column i - L; a position at or past
    // L + R throws SEInvalidArgumentException.
    static DSI::IColumn* GetColumn(const AERelationalExpr& in_left, const AERelationalExpr& in_right,
                                   tolva_uint16 in_column, const char* in_unit);
    // The same mapping; the operand refuses what it does not have.
    static void SetDataNeeded(AERelationalExpr& in_left, AERelationalExpr& in_right, tolva_uint16 in_column,
                              bool in_needed);
    // The left operand's answer when it finds the name, else the right's: a
    // name both carry resolves to the left one. An empty column part throws
    // SEInvalidArgumentException.
    static bool FindQColumn(AERelationalExpr& in_left, AERelationalExpr& in_right, const AEQColumnName& in_name,
                            bool in_identifierCaseSensitive, bool in_quotedIdentifierCaseSensitive,
                            AEColumnInfo& out_info, const char* in_unit);
};

} // namespace VAZAziruz
} // namespace Tolva
