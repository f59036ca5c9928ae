// The character comparator of index keys: the collator (made for the key's
// encoding) compares, trailing blanks trimmed as the collation says.
#pragma once

#include "DSI/Client/ICollator.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

namespace Tolva {
namespace VAZAziruz {

class ETTrimCharCellComparator : public ICellComparator
{
public:
    // Takes the collator over; a null collator throws
    // SEInvalidArgumentException. The encoding is the collator's already.
    ETTrimCharCellComparator(Support::AutoPtr<DSI::ICollator> in_collator, Support::EncodingType in_encoding);

    tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32 in_leftLength, const tolva_byte* in_right,
                        tolva_uint32 in_rightLength) const override;

private:
    Support::AutoPtr<DSI::ICollator> m_collator;
};

} // namespace VAZAziruz
} // namespace Tolva
