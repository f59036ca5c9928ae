// Picks the stream converter of a pair: a copy for equivalent encodings.
#include "Support/PlatformAbstraction/ICU/WideStreamConverterFactory.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/TlconvStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/WideStreamBlitter.h"
#include "Support/PlatformAbstraction/ICU/WideStreamConverter.h"

using namespace Tolva;
using namespace Tolva::Support;

// Chooses the converter for a pair and hands it over in an AutoPtr. MakeNewWStreamConverter tries
// a plain copy, then a direct converter from m_getProc, and ends with ICU. The setting is atomic
// and can change at run time; a converter already made keeps its kind.
WideStreamConverterFactory::WideStreamConverterFactory(bool in_useTlconv,
                                                       WideStringConverter::DirectConvertProc (*in_getProc)(int, int))
    : m_useTlconv(in_useTlconv), m_getProc(in_getProc)
{
}

AutoPtr<IWStreamConverter> WideStreamConverterFactory::MakeNewWStreamConverter(EncodingType in_source,
                                                                               EncodingType in_target,
                                                                               bool in_nulTerminate)
{
    // US-ASCII text has the same bytes in an ASCII-compatible target, so it too can be copied. The
    // reverse does not hold, as such a source may have other characters.
    if (EncodingInfo::AreEquivalent(in_source, in_target) ||
        ((ENC_US_ASCII == in_source) && EncodingInfo::IsAsciiCompatible(in_target)))
    {
        return AutoPtr<IWStreamConverter>(new WideStreamBlitter(in_source, in_target, in_nulTerminate));
    }
    // US-ASCII to a target such as UTF-16 goes to ICU, even with direct converters allowed.
    if ((ENC_US_ASCII != in_source) && m_useTlconv.load(std::memory_order_relaxed) && (nullptr != m_getProc) &&
        EncodingInfo::HasEquivalentTlconvType(in_source) && EncodingInfo::HasEquivalentTlconvType(in_target))
    {
        const WideStringConverter::DirectConvertProc proc =
            m_getProc(EncodingInfo::ToTlconvType(in_source), EncodingInfo::ToTlconvType(in_target));
        // A null answer leaves the pair to ICU, as TlconvStreamConverter needs a function.
        if (nullptr != proc)
        {
            return AutoPtr<IWStreamConverter>(new TlconvStreamConverter(in_source, in_target, in_nulTerminate, proc));
        }
    }
    return AutoPtr<IWStreamConverter>(new WideStreamConverter(in_source, in_target, in_nulTerminate));
}
