// A run of consecutive cells of one column, handed to a bulk processor: the
// kind of layout the cells come in and their number. The built-in layouts
// are FixedRowSizeColumnSegment and DataLengthColumnSegment; a result may
// define kinds of its own from STARTCUSTOM_ID up.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class AbstractColumnSegment
{
public:
    static const tolva_uint32 FIXEDROWSIZE_ID = 1;
    static const tolva_uint32 DATALENGTH_ID = 2;
    static const tolva_uint32 SERVER_ID = 3;
    static const tolva_uint32 STARTCUSTOM_ID = 0x8000;

    AbstractColumnSegment(tolva_uint32 in_strategyId, tolva_unsigned_native in_numberRows)
        : m_strategyId(in_strategyId), m_numberRows(in_numberRows)
    {}

    tolva_uint32 GetStrategyId() const { return m_strategyId; }
    tolva_unsigned_native GetNumberRows() const { return m_numberRows; }

protected:
    void SetNumberRows(tolva_unsigned_native in_numberRows) { m_numberRows = in_numberRows; }

private:
    const tolva_uint32 m_strategyId;
    tolva_unsigned_native m_numberRows;
};

} // namespace DSI
} // namespace Tolva
