// The process's converter between tolva_wstring and byte buffers, used from
// every thread. The Unicode and Latin encodings go through the C utility
// library's direct converters when given; everything else, and whatever a
// direct converter does not finish, through ICU converters kept in a pool
// per encoding, so that no two threads share one and none is opened twice
// without need.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "tools/Buffer.h"

#include <unicode/ucnv.h>
#include <vector>

namespace Tolva {
namespace Support {

class WideStringConverter : public IWStringConverter
{
public:
    // A direct converter: converts the source's unread bytes after the
    // target's put; 0 when the source is consumed.
    typedef int (*DirectConvertProc)(BUF* io_source, BUF* io_target, int in_options);

    // The direct converters, by the C utility library's encoding numbers (0 to
    // 6; 7 for every other encoding): the converter of a pair or null, and the
    // worst-case output bytes of a pair or -1.
    struct DirectConverters
    {
        DirectConvertProc (*m_getProc)(int in_source, int in_target);
        int (*m_getSize)(int in_source, int in_target, unsigned long in_bytes);
    };

    // ICU only.
    WideStringConverter();
    explicit WideStringConverter(const DirectConverters& in_directConverters);
    ~WideStringConverter() override;

    void ConvertToWString(const void* in_data, tolva_int32 in_lengthInBytes, EncodingType in_encoding,
                          tolva_wstring& io_dest) override;
    tolva_int32 GetUpperBoundLengthAsEncoding(const tolva_wstring& in_source, EncodingType in_encoding) override;
    tolva_int32 GetUpperBoundLengthAsEncoding(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                              EncodingType in_encoding) override;
    tolva_int32 GetLengthAsEncoding(const tolva_wstring& in_source, EncodingType in_encoding) override;
    tolva_int32 GetLengthAsEncoding(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                    EncodingType in_encoding) override;
    tolva_int32 ConvertFromWString(const tolva_wstring& in_source, void* in_buffer, tolva_int32 in_bufferLength,
                                   EncodingType in_encoding, bool& out_isTruncated) override;
    tolva_int32 ConvertFromWString(const char16_t* in_sourceData, tolva_uint32 in_sourceLength, void* in_buffer,
                                   tolva_int32 in_bufferLength, EncodingType in_encoding,
                                   bool& out_truncated) override;
    tolva_signed_native GetNulTerminatedStringLength(const void* in_string, EncodingType in_encoding) override;
    bool ConvertFromASCIIString(const tolva_char* in_asciiSourceBuffer, tolva_signed_native in_sourceLength,
                                void* out_targetBuffer, tolva_signed_native in_targetLength,
                                EncodingType in_targetEncoding, bool in_nullTerminate) override;
    bool ConvertToASCIIString(const void* in_sourceBuffer, tolva_signed_native in_sourceLengthInBytes,
                              EncodingType in_sourceEncoding, tolva_char* out_asciiTargetBuffer,
                              tolva_signed_native in_targetLength) override;

    // Idle converters pooled for the encoding (for tests and diagnostics).
    size_t GetPooledConverterCount(EncodingType in_encoding);

    // The converter the platform installed, or until then one of ICU alone.
    static IWStringConverter& GetProcessConverter();

private:
    // The idle converters of one encoding.
    struct ConverterPool
    {
        std::vector<UConverter*> m_converterPool;
        CriticalSection m_poolLock;
    };

    class AutoPoolConverter;

    WideStringConverter(const WideStringConverter&) = delete;
    WideStringConverter& operator=(const WideStringConverter&) = delete;

    ConverterPool& GetPool(EncodingType in_encoding);
    DirectConvertProc GetDirectProc(EncodingType in_source, EncodingType in_target) const;
    int GetDirectSize(EncodingType in_source, EncodingType in_target, tolva_int64 in_bytes) const;

    ConverterPool m_converterPoolTable[ENC_COUNT];
    DirectConverters m_directConverters;
};

} // namespace Support
} // namespace Tolva
