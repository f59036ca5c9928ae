// LTRIM, RTRIM, CONCAT, REPEAT and SPACE. CONCAT and REPEAT move bytes of
// one encoding for both kinds and build only the piece asked for, their
// total length computed in 64 bits and refused past what a holder takes.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETSubstringFns.h"

namespace Tolva {
namespace VAZAziruz {

// Narrow white space: tab, line feed, vertical tab, form feed, carriage
// return and space. The wide kind trims spaces and tabs only.
inline bool ETIsNarrowWhitespace(char in_byte)
{
    return (' ' == in_byte) || (('\t' <= in_byte) && (in_byte <= '\r'));
}

template <class S, bool Left>
class ETTrimFnT : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring(Left ? "ETLTrimFn" : "ETRTrimFn");
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        if (ETTextKind<S>::IS_WIDE)
        {
            Support::tolva_wstring text = ETWideOf(ArgData(0));
            return io_request.SatisfyWith(Left ? text.LTrim() : text.RTrim());
        }
        static const char s_empty[1] = {0};
        const char* bytes = static_cast<const char*>(ArgData(0).GetBuffer());
        tolva_uint32 begin = 0;
        tolva_uint32 end = ArgData(0).GetLength();
        while (Left && (begin < end) && ETIsNarrowWhitespace(bytes[begin]))
        {
            ++begin;
        }
        while (!Left && (end > begin) && ETIsNarrowWhitespace(bytes[end - 1]))
        {
            --end;
        }
        return io_request.SatisfyWith((begin == end) ? s_empty : bytes + begin, end - begin);
    }
};

template <class S>
using ETLTrimFn = ETTrimFnT<S, true>;
template <class S>
using ETRTrimFn = ETTrimFnT<S, false>;

// Sizes the result to the piece from in_offset of a value of in_total bytes,
// at most the request's maximum size; answers the piece's length and
// whether bytes remain after it.
inline tolva_uint32 ETSizePiece(ETDataRequest& io_request, tolva_uint64 in_total, bool& out_hasMore)
{
    const tolva_uint64 offset = static_cast<tolva_uint64>(std::max<tolva_signed_native>(io_request.GetOffset(), 0));
    out_hasMore = false;
    if (in_total <= offset)
    {
        io_request.GetSqlData()->SetLength(0);
        return 0;
    }
    tolva_uint64 piece = in_total - offset;
    const tolva_signed_native maxSize = io_request.GetMaxSize();
    if ((DSI::RETRIEVE_ALL_DATA != maxSize) && (piece > static_cast<tolva_uint64>(maxSize)))
    {
        piece = static_cast<tolva_uint64>(maxSize);
        out_hasMore = true;
    }
    io_request.GetSqlData()->SetLength(static_cast<tolva_uint32>(piece));
    return static_cast<tolva_uint32>(piece);
}

class ETConcatFn : public ETBinaryFnT<tolva_uint8, tolva_uint8>
{
public:
    ETConcatFn(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata, Support::AutoPtr<ETValueList> in_arguments)
        : ETScalarFnT(in_argMetadata, in_arguments)
    {
        TOLVA_ASSERT(ArgData(0).GetMetadata()->GetEncoding() == ArgData(1).GetMetadata()->GetEncoding());
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETConcatFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        const tolva_uint64 first = ArgData(0).GetLength();
        const tolva_uint64 total = first + ArgData(1).GetLength();
        ETCheckResultLength(total);
        bool hasMore = false;
        tolva_uint64 remaining = ETSizePiece(io_request, total, hasMore);
        tolva_uint64 offset = static_cast<tolva_uint64>(std::max<tolva_signed_native>(io_request.GetOffset(), 0));
        tolva_byte* target = static_cast<tolva_byte*>(io_request.GetSqlData()->GetBuffer());
        if (offset < first)
        {
            const tolva_uint64 part = std::min(first - offset, remaining);
            std::memcpy(target, static_cast<const tolva_byte*>(ArgData(0).GetBuffer()) + offset, part);
            target += part;
            remaining -= part;
            offset += part;
        }
        if (remaining > 0)
        {
            std::memcpy(target, static_cast<const tolva_byte*>(ArgData(1).GetBuffer()) + (offset - first), remaining);
        }
        return hasMore;
    }
};

// REPEAT(s, count): a negative count is NULL.
class ETRepeatFn : public ETBinaryFnT<tolva_uint8, tolva_int32>
{
public:
    using ETBinaryFnT<tolva_uint8, tolva_int32>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETRepeatFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request) || (Arg<1>() < 0))
        {
            return StoreNull(io_request);
        }
        const tolva_uint64 length = ArgData(0).GetLength();
        const tolva_uint64 total = length * static_cast<tolva_uint64>(Arg<1>());
        ETCheckResultLength(total);
        bool hasMore = false;
        tolva_uint64 remaining = ETSizePiece(io_request, total, hasMore);
        if (0 == remaining)
        {
            return false;
        }
        const tolva_byte* source = static_cast<const tolva_byte*>(ArgData(0).GetBuffer());
        tolva_byte* target = static_cast<tolva_byte*>(io_request.GetSqlData()->GetBuffer());
        tolva_uint64 at = static_cast<tolva_uint64>(io_request.GetOffset()) % length;
        while (remaining > 0)
        {
            const tolva_uint64 part = std::min(length - at, remaining);
            std::memcpy(target, source + at, part);
            target += part;
            remaining -= part;
            at = 0;
        }
        return hasMore;
    }
};

// SPACE(count): count spaces in the result's encoding, cut to 0..255.
class ETSpaceFn : public ETUnaryFnT<tolva_int32>
{
public:
    ETSpaceFn(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata, Support::AutoPtr<ETValueList> in_arguments,
              EncodingType in_encoding);

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSpaceFn"); }
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    std::string m_spaces;
    size_t m_spaceLength;
};

} // namespace VAZAziruz
} // namespace Tolva
