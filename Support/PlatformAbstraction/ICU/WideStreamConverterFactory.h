// Picks the stream converter of a pair: a copy for equivalent encodings,
// a direct converter where one exists and is allowed, else ICU.
#pragma once

#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"

#include <atomic>

namespace Tolva {
namespace Support {

class WideStreamConverterFactory : public IWStreamConverterFactory
{
public:
    // in_getProc gives the direct converter of a pair by the C utility
    // library's encoding numbers, or null; without it only ICU and copies.
    WideStreamConverterFactory(bool in_useTlconv,
                               WideStringConverter::DirectConvertProc (*in_getProc)(int, int) = nullptr);

    void SetUseTlconv(bool in_useTlconv) override { m_useTlconv.store(in_useTlconv, std::memory_order_relaxed); }

    AutoPtr<IWStreamConverter> MakeNewWStreamConverter(EncodingType in_source, EncodingType in_target,
                                                       bool in_nulTerminate) override;

private:
    // Set by the settings listener, read when a converter is made.
    std::atomic<bool> m_useTlconv;
    WideStringConverter::DirectConvertProc (*m_getProc)(int, int);
};

} // namespace Support
} // namespace Tolva
