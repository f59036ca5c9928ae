// The ICU sort key of a value under a collating sequence, trailing blanks
// and tabs dropped and values of other encodings converted to UTF-16 first,
// so that values the Unicode collation finds equal get equal keys. Reuses
// its buffers: one thread at a time.
#pragma once

#include "DSI/Client/DSICollatingSequence.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "Support/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Tolva {
namespace DSI {

class DSIUnicodeSortKeyBuilder
{
public:
    DSIUnicodeSortKeyBuilder(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding);

    // The key with its terminating zero, valid until the next call. ICU
    // refusing the key throws "ICUError".
    const tolva_byte* BuildKey(const void* in_value, size_t in_length, size_t& out_keyLength);
    // Whether nothing is left of the value once its trailing blanks and tabs
    // are dropped.
    bool IsBlank(const void* in_value, size_t in_length) const;

private:
    const EncodingType m_encoding;
    const std::string m_localeString;
    DSIUCollatorHolder m_collator;
    const AutoPtr<RightTrimmer> m_rightTrimmer;
    tolva_wstring m_converted;
    AutoArrayPtr<tolva_byte> m_buffer;
};

} // namespace DSI
} // namespace Tolva
