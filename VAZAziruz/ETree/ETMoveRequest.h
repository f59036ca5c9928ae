// An order to move a relational expression: a direction and an offset,
// handed unchanged down to the leaf that reads the data store.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace VAZAziruz {

class ETMoveRequest
{
public:
    explicit ETMoveRequest(DSI::DSIDirection in_direction = DSI::DSI_DIR_NEXT, tolva_int64 in_offset = 0)
        : m_direction(in_direction), m_offset(in_offset)
    {
    }

    DSI::DSIDirection GetDirection() const { return m_direction; }
    tolva_int64 GetOffset() const { return m_offset; }

private:
    DSI::DSIDirection m_direction;
    tolva_int64 m_offset;
};

} // namespace VAZAziruz
} // namespace Tolva
