// A producer of row bookmarks that dictates which rows a table visits.
#include "VAZAziruz/DSIExt/DSIExtBookmarkSource.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

const tolva_byte* DSIExtBookmarkSource::GetBookmark() const
{
    if (nullptr == m_bookmark)
    {
        SETHROW_INVALID_OPR("DSIExtBookmarkSource", "GetBookmark");
    }
    return m_bookmark;
}

} // namespace VAZAziruz
} // namespace Tolva
