// Every tlconv pair on any bytes: one whole conversion writes no more than
// the size bound says, and the same input fed in chunks into small rooms
// gives the same bytes.
#include "testing/fuzz/FuzzCheck.h"
#include "tools/Buffer.h"
#include "tools/tlconv.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Tolva;

namespace {

// The bytes of a whole, final conversion, and what it left unread.
std::string ConvertWhole(TLCONV_PROC in_proc, int in_bound, const std::string& in_input, int in_flags,
                         size_t& out_unread)
{
    // The extra byte keeps the vector non-empty when the bound is 0; dest is still told only
    // in_bound, so the converter never learns of it.
    std::vector<unsigned char> target(static_cast<size_t>(in_bound) + 1);
    BUF source = BUF_INIT;
    BUF dest = BUF_INIT;
    buf_map(&source, in_input.data(), in_input.size());
    buf_map_write(&dest, target.data(), static_cast<size_t>(in_bound));
    // TLCONV_FINAL marks the input as complete. Because dest has exactly in_bound bytes, a bound
    // that is too small shows up as TLCONV_OUTPUT_FULL and fails the check below.
    const int result = in_proc(&source, &dest, in_flags | TLCONV_FINAL);
    DocodbcFuzz::Check((TLCONV_OK == result) || (TLCONV_INCOMPLETE == result), "a whole conversion ends");
    out_unread = buf_len(&source);
    return std::string(reinterpret_cast<const char*>(target.data()), buf_len(&dest));
}

// The same input in chunks of in_chunk bytes into rooms of in_room bytes.
std::string ConvertChunked(TLCONV_PROC in_proc, const std::string& in_input, int in_flags, size_t in_chunk,
                           size_t in_room, size_t in_expectedUnread)
{
    std::string output;
    std::string unread;
    size_t fed = 0;
    // The buffer is 8 bytes larger than in_room and all of it is offered to the converter, so
    // rooms of 4 to 67 become 12 to 75 bytes.
    std::vector<unsigned char> room(in_room + 8);
    // The cap turns a converter that stops making progress into a failed check instead of an
    // endless loop.
    for (int calls = 0; calls < 100000; ++calls)
    {
        // At most one new chunk goes in per call, behind whatever earlier calls left unread.
        if (fed < in_input.size())
        {
            const size_t chunk = std::min(in_chunk, in_input.size() - fed);
            unread.append(in_input, fed, chunk);
            fed += chunk;
        }
        // True from the call that receives the last byte, and for each later call that only drains
        // output. Empty input is final at once.
        const bool final = fed == in_input.size();
        BUF source = BUF_INIT;
        BUF dest = BUF_INIT;
        buf_map(&source, unread.data(), unread.size());
        buf_map_write(&dest, room.data(), room.size());
        const int result = in_proc(&source, &dest, in_flags | (final ? TLCONV_FINAL : 0));
        output.append(reinterpret_cast<const char*>(room.data()), buf_len(&dest));
        // Drops the consumed front and keeps the rest for the next call: with 10 bytes pending and
        // 3 left in source, 7 are erased.
        unread.erase(0, unread.size() - buf_len(&source));
        // Matching the unread count alone is not enough: after TLCONV_OUTPUT_FULL there may be
        // output still to come, so another call with a fresh room is made.
        if (final && (unread.size() == in_expectedUnread) && (TLCONV_OUTPUT_FULL != result))
        {
            return output;
        }
        DocodbcFuzz::Check(TLCONV_BAD_INPUT != result, "malformed input is replaced, not refused");
    }
    DocodbcFuzz::Check(false, "a chunked conversion ends");
    return output;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    // One byte selects source, target and flag together. Its remainder by TLCONV_TYPE_COUNT is the
    // source, the quotient gives the target, and bit 0x80 is read from the same value.
    const uint8_t pair = input.Byte();
    const TLCONV_TYPE source = static_cast<TLCONV_TYPE>(pair % TLCONV_TYPE_COUNT);
    const TLCONV_TYPE target = static_cast<TLCONV_TYPE>((pair / TLCONV_TYPE_COUNT) % TLCONV_TYPE_COUNT);
    const int flags = (0 != (pair & 0x80)) ? TLCONV_ICU69 : 0;
    // The chunk is 1 to 64 bytes; a chunk of 0 would never feed the input.
    const size_t chunk = 1 + input.Byte() % 64;
    const size_t room = 4 + input.Byte() % 64;
    const std::string text = input.Rest();
    const TLCONV_PROC proc = tlconv_proc(source, target);
    // A pair without a converter has nothing to test.
    if (nullptr == proc)
    {
        return 0;
    }
    const int bound = tlconv_size(source, target, text.size());
    DocodbcFuzz::Check(bound >= 0, "a bound for a short input");
    size_t unread = 0;
    const std::string whole = ConvertWhole(proc, bound, text, flags, unread);
    DocodbcFuzz::Check(whole.size() <= static_cast<size_t>(bound), "within the bound");
    // Anything left over must be shorter than one source unit; this count is also the stopping
    // point of the chunked run.
    DocodbcFuzz::Check(unread < static_cast<size_t>(tlconv_unit[source]), "only a cut unit is left unread");
    const std::string chunked = ConvertChunked(proc, text, flags, chunk, room, unread);
    DocodbcFuzz::Check(whole == chunked, "chunks give the same bytes as one call",
                       std::string(tlconv_name[source]) + " to " + tlconv_name[target]);
    return 0;
}
