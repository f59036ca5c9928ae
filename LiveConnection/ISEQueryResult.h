// The rows of one query of a schema-editor connection, as text.
#pragma once

#include "LiveConnection/Cell.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {
class ErrorException;
} // namespace Support

namespace LiveConnection {

class ISEQueryResult
{
public:
    virtual ~ISEQueryResult() {}

    // False at the end, the row untouched; otherwise one cell per column.
    virtual bool FetchRow(std::vector<Cell>& io_row) = 0;
    virtual void Close() = 0;
    // The user-facing text of the error; valid until the next call.
    virtual const std::string& GetMessageForError(Support::ErrorException& in_error) = 0;
};

} // namespace LiveConnection
} // namespace Tolva
