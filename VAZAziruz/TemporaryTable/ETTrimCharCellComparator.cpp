/*
 * Orders two character cells by passing their bytes and byte lengths unchanged to the collator the
 * object owns, so any trimming happens there.
 */
#include "VAZAziruz/TemporaryTable/ETTrimCharCellComparator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETTrimCharCellComparator::ETTrimCharCellComparator(AutoPtr<ICollator> in_collator, Support::EncodingType)
    : m_collator(in_collator)
{
    // Refused here so that Compare can dereference the collator with only assertions in front of
    // it; nothing else in the class sets m_collator.
    if (m_collator.IsNull())
    {
        SETHROW_INVALID_ARG("TemporaryTable/ETTrimCharCellComparator");
    }
}

tolva_int32 ETTrimCharCellComparator::Compare(const tolva_byte* in_left, tolva_uint32 in_leftLength,
                                              const tolva_byte* in_right, tolva_uint32 in_rightLength) const
{
    TOLVA_ASSERT_AS(in_left, "in_left");
    TOLVA_ASSERT_AS(in_right, "in_right");
    TOLVA_ASSERT_AS(!m_collator.IsNull(), "!m_collator.IsNull()");
    return m_collator->Compare(in_left, in_leftLength, in_right, in_rightLength);
}
