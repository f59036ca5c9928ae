// Converts text from one encoding to another piece by piece: set a source
// and a target, convert, then give the next target (or the next source)
// until Convert(true) returns with no data left. Characters cut at the end
// of a source piece are carried into the next one; in nul-terminated mode
// every target piece holds whole characters and ends with a zero code unit.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IWStreamConverter
{
public:
    virtual ~IWStreamConverter() {}

    // Lengths in bytes; TOLVA_NTS measures terminated text in the encoding.
    virtual void SetSource(const void* in_buffer, tolva_signed_native in_length) = 0;
    virtual void SetTarget(void* in_buffer, tolva_signed_native in_length) = 0;

    virtual bool CanConvert(EncodingType in_source, EncodingType in_target) const = 0;

    // The bytes written into the current target (terminator not counted)
    // once it is finished or when in_flush; -1 when more source is wanted.
    virtual tolva_int32 Convert(bool in_flush) = 0;

    // The bytes written into the current target so far, also while
    // Convert answers -1.
    virtual tolva_signed_native GetBytesWritten() const = 0;

    // Converted output, or source, is still waiting for a target.
    virtual bool HasTargetDataLeft() const = 0;

    // Ready for a new text.
    virtual void ReInitialize() = 0;

    // Source bytes held back that only a flush will convert.
    virtual bool HasUnflushedData() const { return false; }
};

} // namespace Support
} // namespace Tolva
