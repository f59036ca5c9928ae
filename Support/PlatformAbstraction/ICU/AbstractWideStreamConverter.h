// What the stream converters share: the source and target positions, the
// protocol of Convert and the state flags. Subclasses convert one piece.
#pragma once

#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"

namespace Tolva {
namespace Support {

class AbstractWideStreamConverter : public IWStreamConverter
{
public:
    AbstractWideStreamConverter(EncodingType in_sourceEnc, EncodingType in_targetEnc, bool in_nulTerminate);

    void SetSource(const void* in_buffer, tolva_signed_native in_length) override;
    void SetTarget(void* in_buffer, tolva_signed_native in_length) override;
    bool CanConvert(EncodingType in_source, EncodingType in_target) const override;
    tolva_int32 Convert(bool in_flush) override;
    tolva_signed_native GetBytesWritten() const override { return m_bytesWritten; }
    bool HasTargetDataLeft() const override;
    void ReInitialize() override;

protected:
    // Convert into the target up to its end, splitting characters as needed.
    virtual void DoConvert() = 0;
    // Convert whole characters only and end the piece with a zero code unit.
    virtual void DoConvertWithNul() = 0;

    // Writes one zero code unit at the write position (not counted).
    void WriteTerminator();
    char* TargetEnd() const { return m_targetBuffer + m_targetLength; }
    const char* SourceEnd() const { return m_sourceBuffer + m_sourceLength; }
    // Moves the write position and the count of bytes written.
    void Advance(tolva_signed_native in_bytes)
    {
        m_targetPtr += in_bytes;
        m_bytesWritten += in_bytes;
    }

    EncodingType m_sourceEnc;
    EncodingType m_targetEnc;
    bool m_nulTerminate;
    bool m_finishedSource;
    bool m_finishedTarget;
    bool m_targetDataLeft;
    const char* m_sourceBuffer;
    const char* m_sourcePtr;
    tolva_signed_native m_sourceLength;
    char* m_targetBuffer;
    char* m_targetPtr;
    tolva_signed_native m_targetLength;
    tolva_signed_native m_bytesWritten;
    tolva_uint8 m_bytesInTargetCodeUnit;
    tolva_uint8 m_maxBytesInTargetCodePoint;
    bool m_flush;
};

} // namespace Support
} // namespace Tolva
