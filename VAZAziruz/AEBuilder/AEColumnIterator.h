// Hands out the columns of a run of named relations, relation after
// relation and each in column order, as resolution records without a scope.
#pragma once

#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEColumnInfo;
class AENamedRelationalExpr;

class AEColumnIterator
{
public:
    typedef std::vector<AENamedRelationalExpr*>::const_iterator Position;

    // An empty run throws SEInvalidArgumentException.
    AEColumnIterator(Position in_first, Position in_last);

    bool HasNext() const { return m_position != m_end; }
    // Past the last column throws SEInvalidOperationException naming Next.
    AEColumnInfo Next();

private:
    Position m_position;
    Position m_end;
    tolva_uint16 m_curColIndex;
};

} // namespace VAZAziruz
} // namespace Tolva
