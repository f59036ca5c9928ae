// The character comparison functors: the collator's three-way answer for the
// two values the data requests hold now, mapped through Predicate against 0.
// Buffers and lengths are read at every evaluation, since a variable-length
// holder may move its buffer when a longer value arrives. Trailing blanks
// are the collator's business. With TreatNullAsEmptyString a NULL (which an
// operand marks without touching the cleared length) reads as the empty
// string and nothing is unknown, whether or not its holder ever had a
// buffer; without it a NULL side is unknown.
#pragma once

#include "DSI/Client/ICollator.h"
#include "Support/AutoPtr.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETBoolean.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <functional>
#include <utility>

namespace Tolva {
namespace VAZAziruz {

namespace Detail {

template <bool B>
struct TreatNullAsEmptyString
{
};

} // namespace Detail

template <bool B, class Predicate>
class ETCharFunctorT
{
public:
    typedef std::pair<const tolva_byte*, tolva_uint32> Text;

    // Both requests are borrowed and must hold values of one encoding.
    ETCharFunctorT(ETDataRequest& in_leftData, ETDataRequest& in_rightData, Support::AutoPtr<DSI::ICollator> in_collator)
        : m_leftData(in_leftData), m_rightData(in_rightData), m_collator(in_collator)
    {
        TOLVA_ASSERT(!m_collator.IsNull());
        TOLVA_ASSERT(in_leftData.GetSqlData()->GetMetadata()->GetEncoding() ==
                     in_rightData.GetSqlData()->GetMetadata()->GetEncoding());
    }

    ETBoolean Evaluate() const { return Evaluate(Detail::TreatNullAsEmptyString<B>()); }

    ETBoolean Evaluate(Detail::TreatNullAsEmptyString<false>) const
    {
        if (m_leftData.GetSqlData()->IsNull() || m_rightData.GetSqlData()->IsNull())
        {
            return ETBoolean(ET_UNKNOWN);
        }
        return CompareUnTrimmed(TextOf(m_leftData), TextOf(m_rightData));
    }

    ETBoolean Evaluate(Detail::TreatNullAsEmptyString<true>) const
    {
        const Text left = TextOf(m_leftData);
        const Text right = TextOf(m_rightData);
        if ((0 == left.second) && (0 == right.second))
        {
            return Predicate()(0, 0) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
        }
        if ((nullptr == left.first) || (nullptr == right.first))
        {
            return ETBoolean(ET_FALSE);
        }
        return Decide(m_collator->Compare(left.first, left.second, right.first, right.second));
    }

    // The two values exactly as the holders give them.
    ETBoolean CompareUnTrimmed(const Text& in_untrimmedLeft, const Text& in_untrimmedRight) const
    {
        TOLVA_ASSERT(in_untrimmedLeft.first);
        TOLVA_ASSERT(in_untrimmedRight.first);
        return Decide(m_collator->Compare(in_untrimmedLeft.first, in_untrimmedLeft.second, in_untrimmedRight.first,
                                          in_untrimmedRight.second));
    }

private:
    ETBoolean Decide(tolva_int32 in_order) const
    {
        return Predicate()(static_cast<int>(in_order), 0) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
    }

    static Text RawTextOf(ETDataRequest& in_data)
    {
        Support::SqlData* data = in_data.GetSqlData();
        return Text(static_cast<const tolva_byte*>(data->GetBuffer()), data->GetLength());
    }

    // An empty value may come in a holder that never needed a buffer.
    static Text TextOf(ETDataRequest& in_data)
    {
        static const tolva_byte s_empty[1] = {0};
        Text text = RawTextOf(in_data);
        if ((nullptr == text.first) && (0 == text.second))
        {
            text.first = s_empty;
        }
        return text;
    }

    ETDataRequest& m_leftData;
    ETDataRequest& m_rightData;
    Support::AutoPtr<DSI::ICollator> m_collator;
};

template <bool B>
using ETEQCharFunctorT = ETCharFunctorT<B, std::equal_to<int>>;
template <bool B>
using ETNECharFunctorT = ETCharFunctorT<B, std::not_equal_to<int>>;
template <bool B>
using ETGTCharFunctorT = ETCharFunctorT<B, std::greater<int>>;
template <bool B>
using ETGECharFunctorT = ETCharFunctorT<B, std::greater_equal<int>>;
template <bool B>
using ETLTCharFunctorT = ETCharFunctorT<B, std::less<int>>;
template <bool B>
using ETLECharFunctorT = ETCharFunctorT<B, std::less_equal<int>>;

} // namespace VAZAziruz
} // namespace Tolva
