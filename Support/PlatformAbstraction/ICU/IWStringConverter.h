// Conversion between tolva_wstring (UTF-16) and byte buffers in any
// encoding, whole buffers at a time. Lengths are bytes unless code units.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class tolva_wstring;

class IWStringConverter
{
public:
    virtual ~IWStringConverter() {}

    // in_lengthInBytes may be TOLVA_NTS; null in_data makes io_dest null.
    virtual void ConvertToWString(const void* in_data, tolva_int32 in_lengthInBytes, EncodingType in_encoding,
                                  tolva_wstring& io_dest) = 0;

    // Bytes the text may need in in_encoding, without a terminator.
    virtual tolva_int32 GetUpperBoundLengthAsEncoding(const tolva_wstring& in_source, EncodingType in_encoding) = 0;
    virtual tolva_int32 GetUpperBoundLengthAsEncoding(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                                      EncodingType in_encoding) = 0;

    // Exact bytes of the text in in_encoding, without a terminator.
    virtual tolva_int32 GetLengthAsEncoding(const tolva_wstring& in_source, EncodingType in_encoding) = 0;
    virtual tolva_int32 GetLengthAsEncoding(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                            EncodingType in_encoding) = 0;

    // Bytes written, or when truncated (out_isTruncated) the bytes needed.
    virtual tolva_int32 ConvertFromWString(const tolva_wstring& in_source, void* in_buffer,
                                           tolva_int32 in_bufferLength, EncodingType in_encoding,
                                           bool& out_isTruncated) = 0;
    virtual tolva_int32 ConvertFromWString(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                           void* in_buffer, tolva_int32 in_bufferLength, EncodingType in_encoding,
                                           bool& out_truncated) = 0;

    virtual tolva_signed_native GetNulTerminatedStringLength(const void* in_string, EncodingType in_encoding) = 0;

    // ASCII bytes into code units of in_targetEncoding; false when the target is too short.
    virtual bool ConvertFromASCIIString(const tolva_char* in_asciiSourceBuffer, tolva_signed_native in_sourceLength,
                                        void* out_targetBuffer, tolva_signed_native in_targetLength,
                                        EncodingType in_targetEncoding, bool in_nullTerminate) = 0;

    // Code units to terminated ASCII; false when a unit is not ASCII or it does not fit.
    virtual bool ConvertToASCIIString(const void* in_sourceBuffer, tolva_signed_native in_sourceLengthInBytes,
                                      EncodingType in_sourceEncoding, tolva_char* out_asciiTargetBuffer,
                                      tolva_signed_native in_targetLength) = 0;
};

} // namespace Support
} // namespace Tolva
