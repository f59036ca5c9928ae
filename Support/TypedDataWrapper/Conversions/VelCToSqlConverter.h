// The one converter class of every C-to-SQL pair: the bookkeeping that is
// the same for all pairs (checks, NULL, the target's length before and
// after, the result) around the pair's functor, which does the conversion.
#pragma once

#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/Conversions/ConversionFunctorTraits.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>

namespace Tolva {
namespace Support {

class SqlCTypeMetadata;
class SqlTypeMetadata;

template <class F>
class VelCToSqlConverter : public ICToSqlConverter
{
public:
    VelCToSqlConverter(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_functor(in_cMetadata, in_sqlMetadata)
    {
    }

    // A source given here overrides the flags the functor read from the
    // SQL metadata; functors without flags ignore it.
    void ProvideConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        if constexpr (Impl::HasConversionFlags<F>::value)
        {
            if (nullptr != in_conversionFlagsSource)
            {
                m_functor.SetConversionFlagsSource(in_conversionFlagsSource);
            }
        }
    }

    ConversionResult* Convert(SqlCData& in_source, SqlData& in_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata());
        TOLVA_ASSERT(in_target.GetMetadata());
        TOLVA_ASSERT(in_source.IsNull() || in_source.GetBufferAtOffset());
        if (in_source.IsNull())
        {
            in_target.SetNull(true);
            return nullptr;
        }
        in_target.SetNull(false);
        const tolva_signed_native sourceLength = in_source.GetLength();
        tolva_number_cast_throw<tolva_unsigned_native>(sourceLength, "Convert", __FILE__, __LINE__);
        if constexpr (Impl::HasMaxTargetSizeUpdate<F>::value)
        {
            m_functor.UpdateMaxTargetSize(sourceLength);
        }
        // The length of a SQL value is 32 bits wide.
        const tolva_uint32 preset = static_cast<tolva_uint32>(std::min<tolva_unsigned_native>(
            static_cast<tolva_unsigned_native>(m_functor.GetMaxSqlLength()), TOLVA_UINT32_MAX));
        in_target.SetLength(preset);
        // An empty variable-length value may own no storage at all; the
        // functors are then given no buffer and no room.
        void* target = in_target.GetBuffer();
        TOLVA_ASSERT(target || (0 == in_target.GetLength()));
        tolva_signed_native targetLength = in_target.GetLength();
        SingleRowConversionListener listener;
        m_functor(in_source.GetBufferAtOffset(), sourceLength, target, targetLength, listener);
        if (listener.HasError() && in_target.GetMetadata()->IsCharacterOrBinaryType())
        {
            // A refused value leaves no length over bytes nobody wrote: the
            // target is empty and its converted length 0, whatever length
            // the functor found it would have needed.
            in_target.SetLength(0);
            in_target.SetConvertedLength(0);
            return listener.Detach();
        }
        const tolva_signed_native converted = CvtLength::GetLength(targetLength);
        in_target.SetConvertedLength(converted);
        if (converted < static_cast<tolva_signed_native>(preset))
        {
            in_target.SetLength(static_cast<tolva_uint32>(converted));
        }
        return listener.Detach();
    }

    F& GetFunctor() { return m_functor; }

private:
    F m_functor;
};

} // namespace Support
} // namespace Tolva
