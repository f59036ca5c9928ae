// What the stream converters share: the source and target positions, the protocol of Convert and the state flags.
#include "Support/PlatformAbstraction/ICU/AbstractWideStreamConverter.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TolvaAbort.h"

#include <cstdint>
#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The checked length of a buffer given to SetSource or SetTarget.
tolva_signed_native CheckedLength(const void* in_buffer, tolva_signed_native in_length, EncodingType in_encoding)
{
    // A null buffer is not measured, because the scan would read through it; the assertions below
    // judge it instead.
    if ((TOLVA_NTS == in_length) && (nullptr != in_buffer))
    {
        in_length = EncodingInfo::GetNullTerminatedStringLength(in_buffer, in_encoding);
    }
    // Null is accepted only as an empty buffer.
    TOLVA_ASSERT(in_buffer || !in_length);
    TOLVA_ASSERT(0 <= in_length);
    TOLVA_ASSERT_AS(reinterpret_cast<uintptr_t>(in_buffer) <= UINTPTR_MAX - static_cast<uintptr_t>(in_length),
                    "in_buffer + in_length does not pass the end of the address space");
    return in_length;
}

} // namespace

// With the source marked finished and no data left over, HasTargetDataLeft is false for these
// flags until SetSource supplies input.
AbstractWideStreamConverter::AbstractWideStreamConverter(EncodingType in_sourceEnc, EncodingType in_targetEnc,
                                                         bool in_nulTerminate)
    : m_sourceEnc(in_sourceEnc),
      m_targetEnc(in_targetEnc),
      m_nulTerminate(in_nulTerminate),
      m_finishedSource(true),
      m_finishedTarget(false),
      m_targetDataLeft(false),
      m_sourceBuffer(nullptr),
      m_sourcePtr(nullptr),
      m_sourceLength(0),
      m_targetBuffer(nullptr),
      m_targetPtr(nullptr),
      m_targetLength(0),
      m_bytesWritten(0),
      m_bytesInTargetCodeUnit(EncodingInfo::GetNumBytesInCodeUnit(in_targetEnc)),
      m_maxBytesInTargetCodePoint(EncodingInfo::GetMaxBytesInCodePoint(in_targetEnc)),
      m_flush(false)
{
}

// Only the pointer is kept, so the buffer must outlive its conversion. m_targetDataLeft is
// untouched: output still pending from the previous source is not lost.
void AbstractWideStreamConverter::SetSource(const void* in_buffer, tolva_signed_native in_length)
{
    m_sourceLength = CheckedLength(in_buffer, in_length, m_sourceEnc);
    m_sourceBuffer = static_cast<const char*>(in_buffer);
    m_sourcePtr = m_sourceBuffer;
    m_finishedSource = false;
}

// The byte count restarts here, so it covers one target buffer, however many sources fill it.
void AbstractWideStreamConverter::SetTarget(void* in_buffer, tolva_signed_native in_length)
{
    m_targetLength = CheckedLength(in_buffer, in_length, m_targetEnc);
    m_targetBuffer = static_cast<char*>(in_buffer);
    m_targetPtr = m_targetBuffer;
    m_bytesWritten = 0;
    m_finishedTarget = false;
}

bool AbstractWideStreamConverter::CanConvert(EncodingType in_source, EncodingType in_target) const
{
    return (in_source == m_sourceEnc) && (in_target == m_targetEnc);
}

// Returns the byte count once the target is finished or when flushing, and -1 when the source ran
// out first. After -1 the caller can set another source and go on filling the same target. A
// finished target gives the same count again until SetTarget is called.
tolva_int32 AbstractWideStreamConverter::Convert(bool in_flush)
{
    // Stored before the test below, because HasTargetDataLeft reads it.
    m_flush = in_flush;
    if (m_finishedTarget)
    {
        return static_cast<tolva_int32>(m_bytesWritten);
    }
    // A flush converts even with no source left, so that held-back data can still come out.
    if (in_flush || HasTargetDataLeft())
    {
        if (m_nulTerminate)
        {
            DoConvertWithNul();
        }
        else
        {
            DoConvert();
        }
        if (m_finishedTarget || in_flush)
        {
            return static_cast<tolva_int32>(m_bytesWritten);
        }
    }
    TOLVA_ASSERT(m_finishedSource);
    return -1;
}

bool AbstractWideStreamConverter::HasTargetDataLeft() const
{
    if (!m_finishedSource)
    {
        return true;
    }
    if (m_targetDataLeft)
    {
        return true;
    }
    // Held-back data counts only during a flush; before that, more source may still follow.
    return m_flush && HasUnflushedData();
}

// Resets only these two flags; the buffers, the write position and the byte count stay as they
// were.
void AbstractWideStreamConverter::ReInitialize()
{
    m_targetDataLeft = false;
    m_finishedSource = true;
}

// The caller must have kept one whole code unit free at the write position, two bytes for UTF-16.
void AbstractWideStreamConverter::WriteTerminator()
{
    memset(m_targetPtr, 0, m_bytesInTargetCodeUnit);
}
