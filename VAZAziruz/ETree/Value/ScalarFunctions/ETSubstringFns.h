// LEFT, RIGHT, SUBSTRING, LOCATE, INSERT and REPLACE over the units of their
// kind (bytes or UTF-16 code units). Positions are 1-based; out-of-range
// starts, counts and lengths are clamped, a negative count or length means 0.
// Matching is exact, unit by unit.
#pragma once

#include "VAZAziruz/ETree/Value/ETValueBuilder.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTextUnits.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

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
        if (!Kind_::IS_WIDE)
        {
            // The narrow kind hands a range of the argument's own bytes on.
            const std::pair<tolva_int64, tolva_int64> range = RangeOf(ArgData(0).GetLength());
            return m_builder.SatisfyWith(io_request, ETBytesOf(ArgData(0)) + range.first,
                                         static_cast<tolva_uint64>(range.second));
        }
        const typename Kind_::Units text = Kind_::Read(ArgData(0));
        const std::pair<tolva_int64, tolva_int64> range = RangeOf(static_cast<tolva_int64>(text.size()));
        return Kind_::Write(io_request,
                            text.substr(static_cast<size_t>(range.first), static_cast<size_t>(range.second)));
    }

private:
    // The 0-based start and the count of the units taken from a string of in_length.
    std::pair<tolva_int64, tolva_int64> RangeOf(tolva_int64 in_length)
    {
        const tolva_int64 argument = Arg<1>();
        if (ET_SUBSTRING_FROM == Kind)
        {
            const tolva_int64 start = std::min(std::max<tolva_int64>(argument, 1) - 1, in_length);
            return {start, in_length - start};
        }
        const tolva_int64 count = std::min(std::max<tolva_int64>(argument, 0), in_length);
        return {(ET_SUBSTRING_LEFT == Kind) ? 0 : in_length - count, count};
    }

    ETValueBuilder m_builder;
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
        if (!Kind::IS_WIDE)
        {
            const tolva_int64 length = ArgData(0).GetLength();
            const tolva_int64 start = std::min(std::max<tolva_int64>(Arg<1>(), 1) - 1, length);
            const tolva_int64 count = std::min(std::max<tolva_int64>(Arg<2>(), 0), length - start);
            return m_builder.SatisfyWith(io_request, ETBytesOf(ArgData(0)) + start, static_cast<tolva_uint64>(count));
        }
        const typename Kind::Units text = Kind::Read(ArgData(0));
        const tolva_int64 length = static_cast<tolva_int64>(text.size());
        const tolva_int64 start = std::min(std::max<tolva_int64>(Arg<1>(), 1) - 1, length);
        const tolva_int64 count = std::min(std::max<tolva_int64>(Arg<2>(), 0), length - start);
        return Kind::Write(io_request, text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
    }

private:
    ETValueBuilder m_builder;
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
// string, then what follows the length units removed. The narrow kind writes
// the three ranges straight into the piece asked for.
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
        if (!Kind::IS_WIDE)
        {
            const tolva_int64 length = ArgData(0).GetLength();
            const tolva_int64 kept = Kept(length);
            const tolva_int64 removed = Removed(length, kept);
            const tolva_byte* text = ETBytesOf(ArgData(0));
            const tolva_uint64 insertedLength = ArgData(3).GetLength();
            const tolva_uint64 total = static_cast<tolva_uint64>(length - removed) + insertedLength;
            return m_builder.BuildPiece(io_request, total, [&](const auto& in_append) {
                in_append(text, static_cast<tolva_uint64>(kept)) &&
                    in_append(ETBytesOf(ArgData(3)), insertedLength) &&
                    in_append(text + kept + removed, static_cast<tolva_uint64>(length - kept - removed));
            });
        }
        const typename Kind::Units text = Kind::Read(ArgData(0));
        const typename Kind::Units inserted = Kind::Read(ArgData(3));
        const tolva_int64 length = static_cast<tolva_int64>(text.size());
        const tolva_int64 kept = Kept(length);
        const tolva_int64 removed = Removed(length, kept);
        const tolva_uint64 units = static_cast<tolva_uint64>(length - removed) + inserted.size();
        ETCheckResultLength(2 * units);
        m_builder.Charge(ETWideChargeOf(units));
        typename Kind::Units result = text.substr(0, static_cast<size_t>(kept));
        result += inserted;
        result += text.substr(static_cast<size_t>(kept + removed));
        return Kind::Write(io_request, result);
    }

private:
    tolva_int64 Kept(tolva_int64 in_length)
    {
        return std::max<tolva_int64>(std::min<tolva_int64>(tolva_int64(Arg<1>()) - 1, in_length), 0);
    }
    tolva_int64 Removed(tolva_int64 in_length, tolva_int64 in_kept)
    {
        return std::max<tolva_int64>(std::min<tolva_int64>(Arg<2>(), in_length - in_kept), 0);
    }

    ETValueBuilder m_builder;
};

// REPLACE(s, from, to): every non-overlapping occurrence, left to right;
// an empty from leaves s unchanged. The occurrences are counted first, so
// that a result past the longest value is refused (22001) and a long one
// charged before anything is built; the narrow kind then writes the piece
// asked for straight from the arguments.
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
        return ETTextKind<S>::IS_WIDE ? ReplaceWide(io_request) : ReplaceNarrow(io_request);
    }

private:
    typedef typename ETTextKind<S>::Units Units;

    // Calls in_onMatch(position) for each occurrence of in_from in in_text, in order.
    template <class View, class OnMatch>
    static void ForEachMatch(const View& in_text, const View& in_from, OnMatch in_onMatch)
    {
        for (size_t found = in_text.find(in_from); View::npos != found;
             found = in_text.find(in_from, found + in_from.size()))
        {
            ETValueBuilder::PollOften();
            if (!in_onMatch(found))
            {
                return;
            }
        }
    }

    // The result's length in units, from a count of the occurrences.
    template <class View>
    static tolva_uint64 ResultLength(const View& in_text, const View& in_from, const View& in_to)
    {
        tolva_uint64 matches = 0;
        ForEachMatch(in_text, in_from, [&](size_t) {
            ++matches;
            return true;
        });
        return in_text.size() - matches * in_from.size() + matches * in_to.size();
    }

    bool ReplaceNarrow(ETDataRequest& io_request)
    {
        typedef std::basic_string_view<char> View;
        const View text(reinterpret_cast<const char*>(ETBytesOf(ArgData(0))), ArgData(0).GetLength());
        const View from(reinterpret_cast<const char*>(ETBytesOf(ArgData(1))), ArgData(1).GetLength());
        const View to(reinterpret_cast<const char*>(ETBytesOf(ArgData(2))), ArgData(2).GetLength());
        if (from.empty())
        {
            return m_builder.SatisfyWith(io_request, text.data(), text.size());
        }
        return m_builder.BuildPiece(io_request, ResultLength(text, from, to), [&](const auto& in_append) {
            size_t position = 0;
            bool more = true;
            ForEachMatch(text, from, [&](size_t in_found) {
                more = in_append(text.data() + position, in_found - position) && in_append(to.data(), to.size());
                position = in_found + from.size();
                return more;
            });
            if (more)
            {
                in_append(text.data() + position, text.size() - position);
            }
        });
    }

    bool ReplaceWide(ETDataRequest& io_request)
    {
        typedef ETTextKind<S> Kind;
        const Units text = Kind::Read(ArgData(0));
        const Units from = Kind::Read(ArgData(1));
        const Units to = Kind::Read(ArgData(2));
        if (from.empty())
        {
            return Kind::Write(io_request, text);
        }
        const tolva_uint64 units = ResultLength(text, from, to);
        ETCheckResultLength(2 * units);
        m_builder.Charge(ETWideChargeOf(units));
        Units result;
        result.reserve(static_cast<size_t>(units));
        size_t position = 0;
        ForEachMatch(text, from, [&](size_t in_found) {
            result.append(text, position, in_found - position);
            result += to;
            position = in_found + from.size();
            return true;
        });
        result.append(text, position, Units::npos);
        return Kind::Write(io_request, result);
    }

    ETValueBuilder m_builder;
};

} // namespace VAZAziruz
} // namespace Tolva
