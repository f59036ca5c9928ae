// Compares two character values (byte lengths of encoded text) with the
// collator of the column's collation, made for the column's encoding.
#pragma once

#include "DSI/Client/ICollator.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

namespace Tolva {
namespace VAZAziruz {

class ETCharCellComparator : public ICellComparator
{
public:
    // Takes the collator over; a null collator throws SEInvalidArgumentException.
    explicit ETCharCellComparator(Support::AutoPtr<DSI::ICollator> in_collator);

    tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32 in_leftLength, const tolva_byte* in_right,
                        tolva_uint32 in_rightLength) const override;

private:
    Support::AutoPtr<DSI::ICollator> m_collator;
};

} // namespace VAZAziruz
} // namespace Tolva
