// LEFT, RIGHT, SUBSTRING, LOCATE, INSERT and REPLACE over the units of their
// kind (bytes or UTF-16 code units). Positions are 1-based; out-of-range
// starts, counts and lengths are clamped, a negative count or length means 0.
// Matching is exact, unit by unit.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTextUnits.h"

#include <algorithm>
#include <limits>

namespace Tolva {
namespace VAZAziruz {

enum ETSubstringKind
{
    ET_SUBSTRING_LEFT,
    ET_SUBSTRING_RIGHT,
    ET_SUBSTRING_FROM
};

// LEFT(s, n), RIGHT(s, n) and SUBSTRING(s, start).
template <class S, ETSubstringKind Kind>
class ETSubstringFnT : public ETBinaryFnT<tolva_uint8, tolva_int32>
{
public:
    using ETBinaryFnT<tolva_uint8, tolva_int32>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring((ET_SUBSTRING_LEFT == Kind)    ? "ETLeftFn"
                                      : (ET_SUBSTRING_RIGHT == Kind) ? "ETRightFn"
                                                                     : "ETSubstring2Fn");
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        typedef ETTextKind<S> Kind_;
        const typename Kind_::Units text = Kind_::Read(ArgData(0));
        const tolva_int64 length = static_cast<tolva_int64>(text.size());
        const tolva_int64 argument = Arg<1>();
        if (ET_SUBSTRING_FROM == Kind)
        {
            const tolva_int64 start = std::min(std::max<tolva_int64>(argument, 1) - 1, length);
            return Kind_::Write(io_request, text.substr(static_cast<size_t>(start)));
        }
        const tolva_int64 count = std::min(std::max<tolva_int64>(argument, 0), length);
        const tolva_int64 start = (ET_SUBSTRING_LEFT == Kind) ? 0 : length - count;
        return Kind_::Write(io_request, text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
    }
};

template <class S>
using ETLeftFn = ETSubstringFnT<S, ET_SUBSTRING_LEFT>;
template <class S>
using ETRightFn = ETSubstringFnT<S, ET_SUBSTRING_RIGHT>;
template <class S>
using ETSubstring2Fn = ETSubstringFnT<S, ET_SUBSTRING_FROM>;

// SUBSTRING(s, start, length); a start of 0 or below counts as 1 without
// shortening the length.
template <class S>
class ETSubstring3Fn : public ETTernaryFnT<tolva_uint8, tolva_int32, tolva_int32>
{
public:
    using ETTernaryFnT<tolva_uint8, tolva_int32, tolva_int32>::ETTernaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSubstring3Fn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        typedef ETTextKind<S> Kind;
        const typename Kind::Units text = Kind::Read(ArgData(0));
        const tolva_int64 length = static_cast<tolva_int64>(text.size());
        const tolva_int64 start = std::min(std::max<tolva_int64>(Arg<1>(), 1) - 1, length);
        const tolva_int64 count = std::min(std::max<tolva_int64>(Arg<2>(), 0), length - start);
        return Kind::Write(io_request, text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
    }
};

// The 1-based position of search in searched at or after 0-based index
// in_from, or 0. An empty search string is found at in_from by the narrow
// kind while in_from is inside the searched string, never by the wide kind.
template <class S>
tolva_int32 ETLocate(const typename ETTextKind<S>::Units& in_search, const typename ETTextKind<S>::Units& in_searched,
                     size_t in_from)
{
    if (in_search.empty())
    {
        return (!ETTextKind<S>::IS_WIDE && (in_from < in_searched.size())) ? static_cast<tolva_int32>(in_from + 1) : 0;
    }
    const size_t found = in_searched.find(in_search, in_from);
    return (ETTextKind<S>::Units::npos == found) ? 0 : static_cast<tolva_int32>(found + 1);
}

// LOCATE(search, searched).
template <class S>
class ETLocate2Fn : public ETBinaryFnT<tolva_uint8, tolva_uint8>
{
public:
    using ETBinaryFnT<tolva_uint8, tolva_uint8>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETLocate2Fn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        typedef ETTextKind<S> Kind;
        return StoreResult(io_request, ETLocate<S>(Kind::Read(ArgData(0)), Kind::Read(ArgData(1)), 0));
    }
};

// LOCATE(search, searched, start): the search begins at start, clamped to
// the string and one past it; the answer still counts from the beginning.
template <class S>
class ETLocate3Fn : public ETTernaryFnT<tolva_uint8, tolva_uint8, tolva_int32>
{
public:
    using ETTernaryFnT<tolva_uint8, tolva_uint8, tolva_int32>::ETTernaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETLocate3Fn"); }

    static tolva_int64 Clamp(tolva_int64 in_value, tolva_int64 in_low, tolva_int64 in_high)
    {
        return (in_value < in_low) ? in_low : ((in_value > in_high) ? in_high : in_value);
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        typedef ETTextKind<S> Kind;
        const typename Kind::Units searched = Kind::Read(ArgData(1));
        const tolva_int64 length = static_cast<tolva_int64>(searched.size());
        const tolva_int64 from = Clamp(static_cast<tolva_int64>(Arg<2>()) - 1, 0, length);
        return StoreResult(io_request, ETLocate<S>(Kind::Read(ArgData(0)), searched, static_cast<size_t>(from)));
    }
};

// INSERT(s, start, length, inserted): the units before start, the inserted
// string, then what follows the length units removed.
template <class S>
class ETInsertFn : public ETQuaternaryFnT<tolva_uint8, tolva_int32, tolva_int32, tolva_uint8>
{
public:
    using ETQuaternaryFnT<tolva_uint8, tolva_int32, tolva_int32, tolva_uint8>::ETQuaternaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInsertFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        typedef ETTextKind<S> Kind;
        const typename Kind::Units text = Kind::Read(ArgData(0));
        const typename Kind::Units inserted = Kind::Read(ArgData(3));
        const tolva_int64 length = static_cast<tolva_int64>(text.size());
        const tolva_int64 kept = std::max<tolva_int64>(std::min<tolva_int64>(tolva_int64(Arg<1>()) - 1, length), 0);
        const tolva_int64 removed = std::max<tolva_int64>(std::min<tolva_int64>(Arg<2>(), length - kept), 0);
        ETCheckResultLength(static_cast<tolva_uint64>(length - removed) + inserted.size());
        typename Kind::Units result = text.substr(0, static_cast<size_t>(kept));
        result += inserted;
        result += text.substr(static_cast<size_t>(kept + removed));
        return Kind::Write(io_request, result);
    }
};

// REPLACE(s, from, to): every non-overlapping occurrence, left to right;
// an empty from leaves s unchanged.
template <class S>
class ETReplaceFn : public ETTernaryFnT<tolva_uint8, tolva_uint8, tolva_uint8>
{
public:
    using ETTernaryFnT<tolva_uint8, tolva_uint8, tolva_uint8>::ETTernaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETReplaceFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        typedef ETTextKind<S> Kind;
        const typename Kind::Units text = Kind::Read(ArgData(0));
        const typename Kind::Units from = Kind::Read(ArgData(1));
        const typename Kind::Units to = Kind::Read(ArgData(2));
        if (from.empty())
        {
            return Kind::Write(io_request, text);
        }
        typename Kind::Units result;
        size_t position = 0;
        for (size_t found = text.find(from); Kind::Units::npos != found; found = text.find(from, position))
        {
            result.append(text, position, found - position);
            result += to;
            position = found + from.size();
            ETCheckResultLength(result.size());
        }
        result.append(text, position, Kind::Units::npos);
        return Kind::Write(io_request, result);
    }
};

} // namespace VAZAziruz
} // namespace Tolva
