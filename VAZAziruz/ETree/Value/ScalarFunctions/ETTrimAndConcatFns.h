// LTRIM, RTRIM, CONCAT, REPEAT and SPACE. CONCAT and REPEAT move bytes of
// one encoding for both kinds and build only the piece asked for, their
// total length computed in 64 bits and refused past what a holder takes
// (ETValueBuilder: in bulk, between cancel points, charged to the memory
// manager).
#pragma once

#include "VAZAziruz/ETree/Value/ETValueBuilder.h"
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
        return m_builder.SatisfyWith(io_request, (begin == end) ? s_empty : bytes + begin, end - begin);
    }

private:
    ETValueBuilder m_builder;
};

template <class S>
using ETLTrimFn = ETTrimFnT<S, true>;
template <class S>
using ETRTrimFn = ETTrimFnT<S, false>;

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
        Support::SqlData& first = ArgData(0);
        Support::SqlData& second = ArgData(1);
        const tolva_uint64 total = tolva_uint64(first.GetLength()) + second.GetLength();
        return m_builder.BuildPiece(io_request, total, [&](const auto& in_append) {
            in_append(first.GetBuffer(), first.GetLength()) && in_append(second.GetBuffer(), second.GetLength());
        });
    }

private:
    ETValueBuilder m_builder;
};

// REPEAT(s, count): a negative count is NULL. The piece is filled from its
// phase in the string on, doubling what is written.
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
        bool hasMore = false;
        const tolva_uint64 piece = m_builder.SizePiece(io_request, total, hasMore);
        if (0 != piece)
        {
            ETValueBuilder::FillRepeated(static_cast<tolva_byte*>(io_request.GetSqlData()->GetBuffer()), piece,
                                         static_cast<const tolva_byte*>(ArgData(0).GetBuffer()), length,
                                         ETValueBuilder::OffsetOf(io_request) % length);
        }
        return hasMore;
    }

private:
    ETValueBuilder m_builder;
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
