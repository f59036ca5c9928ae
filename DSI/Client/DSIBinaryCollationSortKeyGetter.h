// Binary sort keys of character values without their trailing blanks and
// tabs, so values equal under the binary collation have equal keys.
#pragma once

#include "DSI/Client/DSIBinarySortKeyGetter.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Tolva {
namespace DSI {

class DSIBinaryCollationSortKeyGetter : public DSIBinarySortKeyGetter
{
public:
    explicit DSIBinaryCollationSortKeyGetter(EncodingType in_encoding);

    size_t GetSortKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength) override;
    size_t GetSortKeyLength(const void* in_data, size_t in_length) override;

private:
    RightTrimmer::Result RightTrimSortKey(const void* in_data, size_t in_length);

    const AutoPtr<RightTrimmer> m_rightTrimmer;
};

} // namespace DSI
} // namespace Tolva
