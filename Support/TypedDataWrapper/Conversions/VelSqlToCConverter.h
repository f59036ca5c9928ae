// The one converter class of every SQL-to-C pair: the bookkeeping that is
// the same for all pairs (checks, NULL, capacity and address of the target,
// the result, the converted length) around the pair's functor, which does
// the conversion itself.
#pragma once

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/Conversions/ConversionFunctorTraits.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support
} // namespace Tolva

template <class F>
class VelSqlToCConverter : public Tolva::Support::ISqlToCConverter
{
public:
    VelSqlToCConverter(const Tolva::Support::SqlTypeMetadata& in_sqlMetadata,
                       const Tolva::Support::SqlCTypeMetadata& in_cMetadata)
        : m_functor(in_sqlMetadata, in_cMetadata)
    {
    }

    // A source given here overrides the flags the functor read from the
    // SQL metadata; functors without flags ignore it.
    void ProvideConversionFlagsSource(Tolva::Support::IConversionFlagsSource* in_conversionFlagsSource)
    {
        if constexpr (Tolva::Support::Impl::HasConversionFlags<F>::value)
        {
            if (nullptr != in_conversionFlagsSource)
            {
                m_functor.SetConversionFlagsSource(in_conversionFlagsSource);
            }
        }
    }

    Tolva::Support::ConversionResult* Convert(Tolva::Support::SqlData& in_source,
                                              Tolva::Support::SqlCData& in_target) override
    {
        TOLVA_ASSERT(!in_target.IsBufferValid() || in_target.GetBufferAtOffset());
        TOLVA_ASSERT(in_source.GetMetadata());
        const Tolva::Support::SqlCTypeMetadata* targetMeta = in_target.GetMetadata();
        TOLVA_ASSERT(targetMeta);
        if (in_source.IsNull())
        {
            in_target.SetNull(true);
            return nullptr;
        }
        in_target.SetNull(false);
        Tolva::tolva_signed_native length = targetMeta->GetCapacity();
        Tolva::Support::SingleRowConversionListener listener;
        void* target = in_target.IsBufferValid() ? in_target.GetBufferAtOffset() : nullptr;
        const Tolva::tolva_signed_native sourceLength = static_cast<Tolva::tolva_signed_native>(in_source.GetLength());
        m_functor(in_source.GetBuffer(), sourceLength, target, length, listener);
        in_target.SetConvertedLength(length);
        return listener.Detach();
    }

    F& GetFunctor() { return m_functor; }

private:
    F m_functor;
};
