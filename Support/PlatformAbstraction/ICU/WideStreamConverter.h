// The stream converter through ICU, for any pair of encodings: the source
// goes into a UTF-16 intermediate, the intermediate into the target.
#pragma once

#include "Support/PlatformAbstraction/ICU/AbstractWideStreamConverter.h"

#include <unicode/ucnv.h>

namespace Tolva {
namespace Support {

class WideStreamConverter : public AbstractWideStreamConverter
{
public:
    WideStreamConverter(EncodingType in_sourceEnc, EncodingType in_targetEnc, bool in_nulTerminate);
    ~WideStreamConverter() override;

    bool HasUnflushedData() const override;
    void ReInitialize() override;

protected:
    void DoConvert() override;
    void DoConvertWithNul() override;

private:
    static const tolva_size_t INTERMEDIATE_LENGTH = 7168;

    WideStreamConverter(const WideStreamConverter&) = delete;
    WideStreamConverter& operator=(const WideStreamConverter&) = delete;

    // Converts the unread source into the whole intermediate.
    void FillIntermediate();
    // Converts the intermediate (and the source behind it) into the target
    // up to in_end; true when output is left for later.
    bool ConvertUpTo(char* in_end);
    // One call of ICU from the intermediate up to in_sourceLimit.
    UErrorCode FromIntermediate(char* in_end, const UChar* in_sourceLimit, bool in_flush);
    // Moves the bytes of a character written from in_charStart into the
    // partial buffer and takes them off the target.
    void HoldBack(char* in_charStart);
    // Whether the last source piece has gone through ICU with flushing.
    bool IsInputComplete() const { return m_finishedSource && (m_inputFlushed || !m_flush); }
    [[noreturn]] void ThrowConversionError(UErrorCode in_status) const;

    UConverter* m_sourceConv;
    UConverter* m_targetConv;
    UChar m_uCharBuffer[INTERMEDIATE_LENGTH];
    const UChar* m_uCharPtr;
    const UChar* m_uCharEndPtr;
    char m_targetPartialBuffer[16];
    tolva_uint8 m_targetPartialBytes;
    bool m_inputFlushed;
};

} // namespace Support
} // namespace Tolva
