// Character values into character buffers: a plain copy when the bytes are
// already the target's text, a direct converter for the pairs that have one,
// else a stream converter between any two encodings.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include <cstring>

namespace Tolva {
namespace Support {

// N: the code-unit width of the target, and of its terminator. The copy cuts
// on whole code units, not on characters.
template <tolva_uint8 N>
class CharToCharIdentEncCvtFunctor
{
public:
    CharToCharIdentEncCvtFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_targetCapacity(in_cMetadata.GetCapacity())
    {
    }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        const tolva_signed_native length = CvtLength::GetLength(in_sourceLength);
        io_targetLength = length;
        if (nullptr == in_target)
        {
            return;
        }
        const tolva_signed_native capacity = CvtLength::GetLength(m_targetCapacity);
        tolva_signed_native copied = length;
        if (capacity < length + N)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            if (capacity < N)
            {
                return;
            }
            copied = (capacity - N) / N * N;
        }
        // An empty value may come without storage.
        if (0 != copied)
        {
            memcpy(in_target, in_source, static_cast<size_t>(copied));
        }
        memset(static_cast<tolva_byte*>(in_target) + copied, 0, N);
    }

    tolva_signed_native GetTargetCapacity() const { return m_targetCapacity; }

private:
    const tolva_signed_native m_targetCapacity;
};

// The general path; keeps its stream converter from one value to the next,
// so one converter converts on one thread at a time.
class CharToFromWCharCvtFunctor
{
public:
    CharToFromWCharCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata);

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener);

    const IWStreamConverter* GetStreamConverter() const { return m_converter.Get(); }

private:
    const EncodingType m_sourceEncoding;
    const EncodingType m_targetEncoding;
    AutoPtr<IWStreamConverter> m_converter;
};

} // namespace Support
} // namespace Tolva
