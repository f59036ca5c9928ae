// Something whose rows can be named by fixed-length bookmarks and found again.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class IBookmarkable
{
public:
    virtual ~IBookmarkable() {}

    // Bytes of every bookmark; 0 when there are none.
    virtual tolva_uint16 GetBookmarkSize() = 0;
    // Writes the bookmark of the current row, GetBookmarkSize() bytes.
    virtual void GetBookmark(tolva_byte* out_bookmark) = 0;
    // True when the bookmark names a row, which becomes current.
    virtual bool GotoBookmark(const tolva_byte* in_bookmark) = 0;
};

} // namespace DSI
} // namespace Tolva
