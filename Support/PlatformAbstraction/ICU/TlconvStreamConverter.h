// The stream converter over one of the C utility library's direct
// converters, for the Unicode and Latin pairs they cover.
#pragma once

#include "Support/PlatformAbstraction/ICU/AbstractWideStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "tools/Buffer.h"

namespace Tolva {
namespace Support {

class TlconvStreamConverter : public AbstractWideStreamConverter
{
public:
    // in_converter converts the pair; it must not be null.
    TlconvStreamConverter(EncodingType in_sourceEnc, EncodingType in_targetEnc, bool in_nulTerminate,
                          WideStringConverter::DirectConvertProc in_converter);

    bool HasUnflushedData() const override { return 0 != buf_len(&m_unconvertedBuff); }
    void ReInitialize() override;

protected:
    void DoConvert() override;
    void DoConvertWithNul() override;

private:
    TlconvStreamConverter(const TlconvStreamConverter&) = delete;
    TlconvStreamConverter& operator=(const TlconvStreamConverter&) = delete;

    // Converts the held bytes and the source into io_target; true when
    // output is left for later.
    bool DirectStep(BUF& io_target);
    // DirectStep into the target from the write position up to in_end.
    bool DirectStepInto(char* in_end);
    [[noreturn]] void ThrowBadInput(const unsigned char* in_at, size_t in_left) const;

    WideStringConverter::DirectConvertProc m_tlconvConv;
    // Source bytes of a character cut at the end of a source piece.
    unsigned char m_unconvertedBackingBuff[7];
    BUF m_unconvertedBuff;
    // Converted bytes of a character cut at the end of a target.
    unsigned char m_convertedBackingBuff[16];
    BUF m_convertedBuff;
};

} // namespace Support
} // namespace Tolva
