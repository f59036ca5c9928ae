// A column segment whose rows each name their value and length: an array
// of DataLengthColumn, one entry per row, consecutive.
#pragma once

#include "DSI/AbstractColumnSegment.h"
#include "DSI/DataLengthColumn.h"

namespace Tolva {
namespace DSI {

class DataLengthColumnSegment : public AbstractColumnSegment
{
public:
    DataLengthColumnSegment(const DataLengthColumn* in_dataLengthArray, tolva_unsigned_native in_numberRows)
        : AbstractColumnSegment(DATALENGTH_ID, in_numberRows), m_dataLengthArray(in_dataLengthArray)
    {}

    const DataLengthColumn* GetDataLengthArray() const { return m_dataLengthArray; }

    void GetAttributes(const DataLengthColumn*& out_dataLengthArray, tolva_unsigned_native& out_numberRows) const
    {
        out_dataLengthArray = m_dataLengthArray;
        out_numberRows = GetNumberRows();
    }

    void SetAttributes(const DataLengthColumn* in_dataLengthArray, tolva_unsigned_native in_numberRows)
    {
        m_dataLengthArray = in_dataLengthArray;
        SetNumberRows(in_numberRows);
    }

private:
    const DataLengthColumn* m_dataLengthArray;
};

} // namespace DSI
} // namespace Tolva
