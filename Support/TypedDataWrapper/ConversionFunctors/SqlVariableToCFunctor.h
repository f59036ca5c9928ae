// Character and binary data copied as they are into C BINARY buffers.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include <cstring>

namespace Tolva {
namespace Support {

class VariableToBinaryFunctor
{
public:
    VariableToBinaryFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_targetLength(in_cMetadata.GetCapacity())
    {
    }

    // A negative source length, from a bulk caller, is a truncated value:
    // its magnitude is copied and the truncation reported.
    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        const tolva_signed_native length = CvtLength::GetLength(in_sourceLength);
        io_targetLength = length;
        if (nullptr == in_target)
        {
            return;
        }
        const tolva_signed_native capacity = CvtLength::GetLength(m_targetLength);
        if (capacity < length)
        {
            if (0 < capacity)
            {
                memcpy(in_target, in_source, static_cast<size_t>(capacity));
            }
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            return;
        }
        // An empty value may come without storage.
        if (0 != length)
        {
            memcpy(in_target, in_source, static_cast<size_t>(length));
        }
        if ((in_sourceLength < 0) && !CvtLength::IsReserved(in_sourceLength))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }

private:
    const tolva_signed_native m_targetLength;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::VARIABLE_TO_BINARY, S, C>
{
    using Type = VariableToBinaryFunctor;
};

} // namespace Support
} // namespace Tolva
