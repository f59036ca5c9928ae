// The direct converters of character data between UTF-8, UTF-16, UTF-32,
// Latin-1 and the two Windows Latin-1 code pages, one per pair of encodings,
// straight into the application's buffer through the C utility library.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "tools/tlconv.h"

#include <cstdint>
#include <cstring>

namespace Tolva {
namespace Support {
namespace Impl {

constexpr TLCONV_TYPE TlconvTypeOf(EncodingType in_encoding)
{
    return (ENC_IBM_5348_LATIN1_V2 == in_encoding) ? CP1252 : static_cast<TLCONV_TYPE>(in_encoding);
}

constexpr tolva_signed_native CodeUnitOf(EncodingType in_encoding)
{
    return ((ENC_UTF16_LE == in_encoding) || (ENC_UTF16_BE == in_encoding))
               ? 2
               : (((ENC_UTF32_LE == in_encoding) || (ENC_UTF32_BE == in_encoding)) ? 4 : 1);
}

// Bytes, read from or written into; the direct routines move the span.
struct SqlToCByteSpan
{
    tolva_byte* m_data;
    size_t m_size;
};

enum DirectConversionResult
{
    DIRECT_DONE,       // the whole source converted
    DIRECT_FULL,       // the target filled up first
    DIRECT_INCOMPLETE  // the source ends inside a code unit
};

// Converts into io_target; afterwards io_target spans the bytes written and
// io_source the bytes not yet read, which start at a character.
template <TLCONV_TYPE SourceEnc, TLCONV_TYPE TargetEnc>
DirectConversionResult DoTlconvConvert(SqlToCByteSpan& io_source, SqlToCByteSpan& io_target)
{
    BUF source = {io_source.m_data, io_source.m_size, BUF_MAPPED, 0, io_source.m_size};
    BUF target = {io_target.m_data, io_target.m_size, BUF_MAPPED, 0, 0};
    const int result = tlconv_proc_icu69_final<SourceEnc, TargetEnc>(&source, &target);
    io_target.m_size = target.put - target.get;
    io_source.m_data += source.get;
    io_source.m_size = source.put - source.get;
    if (TLCONV_OK == result)
    {
        return DIRECT_DONE;
    }
    return (TLCONV_OUTPUT_FULL == result) ? DIRECT_FULL : DIRECT_INCOMPLETE;
}

// in_alreadyConverted plus what the rest converts to, measured through a
// fixed scratch area; CvtLength::NOTOTAL beyond the signed range.
template <TLCONV_TYPE SourceEnc, TLCONV_TYPE TargetEnc>
tolva_signed_native GetUntruncatedLength(SqlToCByteSpan in_remainingSource, size_t in_alreadyConverted,
                                         bool& out_incomplete)
{
    tolva_byte scratch[32768];
    uint64_t total = in_alreadyConverted;
    while (0 != in_remainingSource.m_size)
    {
        SqlToCByteSpan piece = {scratch, sizeof(scratch)};
        const DirectConversionResult result = DoTlconvConvert<SourceEnc, TargetEnc>(in_remainingSource, piece);
        total += piece.m_size;
        if (DIRECT_INCOMPLETE == result)
        {
            out_incomplete = true;
            break;
        }
    }
    return (total > static_cast<uint64_t>(INTPTR_MAX)) ? CvtLength::NOTOTAL : static_cast<tolva_signed_native>(total);
}

template <TLCONV_TYPE SourceEnc, TLCONV_TYPE TargetEnc, tolva_signed_native TargetNullTerminatorSize>
void DoOptimizedSqlToCEncodingConversion(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                                         tolva_signed_native& io_targetLength, IConversionListener& in_listener)
{
    SqlToCByteSpan source = {static_cast<tolva_byte*>(const_cast<void*>(in_source)),
                             static_cast<size_t>(CvtLength::GetLength(in_sourceLength))};
    size_t written = 0;
    bool incomplete = false;
    if (nullptr != in_target)
    {
        const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
        if (capacity >= TargetNullTerminatorSize)
        {
            SqlToCByteSpan target = {static_cast<tolva_byte*>(in_target),
                                     static_cast<size_t>(capacity - TargetNullTerminatorSize)};
            const DirectConversionResult result = DoTlconvConvert<SourceEnc, TargetEnc>(source, target);
            written = target.m_size;
            memset(static_cast<tolva_byte*>(in_target) + written, 0, TargetNullTerminatorSize);
            if (DIRECT_DONE == result)
            {
                io_targetLength = static_cast<tolva_signed_native>(written);
                return;
            }
            incomplete = (DIRECT_INCOMPLETE == result);
        }
        if (!incomplete)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
    io_targetLength = GetUntruncatedLength<SourceEnc, TargetEnc>(source, written, incomplete);
    // Half a UTF-16 code unit at the end is broken data, not text.
    if (incomplete)
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_DATA());
    }
}

} // namespace Impl

template <EncodingType SourceEnc, EncodingType TargetEnc>
class OptimizedSqlToCEncodingConverter
{
public:
    OptimizedSqlToCEncodingConverter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
    {
        TOLVA_ASSERT(in_sqlMetadata.GetEncoding() == SourceEnc);
        TOLVA_ASSERT(in_cMetadata.GetEncoding() == TargetEnc);
    }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        Impl::DoOptimizedSqlToCEncodingConversion<Impl::TlconvTypeOf(SourceEnc), Impl::TlconvTypeOf(TargetEnc),
                                                  Impl::CodeUnitOf(TargetEnc)>(in_source, in_sourceLength, in_target,
                                                                               io_targetLength, in_listener);
    }
};

} // namespace Support
} // namespace Tolva
