// A result that the engine fills row by row and then reads back with a cursor.
#pragma once

#include "DSI/IResult.h"

namespace Tolva {
namespace DSI {

class ITemporaryTable : public IResult
{
public:
    // Appends an empty row, which becomes current.
    virtual void AppendRow() = 0;
    // Writes a cell of the current row (a long value in pieces, by offset);
    // always false.
    virtual bool WriteData(tolva_uint16 in_column, SqlData* in_sqlData, tolva_unsigned_native in_offset) = 0;
};

} // namespace DSI
} // namespace Tolva
