// Tests of odbc string converter: ODBCStringConverter.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/ODBCStringConverter.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using SupportTest::W;

namespace {

using SupportTest::Bytes;

// Independent encoders of one code point, for the expected buffers.
Bytes EncodeCodePoint(char32_t in_cp, EncodingType in_encoding)
{
    // The expected bytes are worked out here by hand and not with the converter, so a mistake in
    // the converter cannot hide in the expected values as well.
    Bytes out;
    switch (in_encoding)
    {
    case ENC_UTF8:
        if (in_cp < 0x80)
        {
            out = {static_cast<unsigned char>(in_cp)};
        }
        else if (in_cp < 0x800)
        {
            out = {static_cast<unsigned char>(0xC0 | (in_cp >> 6)), static_cast<unsigned char>(0x80 | (in_cp & 0x3F))};
        }
        else if (in_cp < 0x10000)
        {
            // Three bytes carry 4, 6 and 6 bits of the code point: U+20AC becomes E2 82 AC.
            out = {static_cast<unsigned char>(0xE0 | (in_cp >> 12)),
                   static_cast<unsigned char>(0x80 | ((in_cp >> 6) & 0x3F)),
                   static_cast<unsigned char>(0x80 | (in_cp & 0x3F))};
        }
        else
        {
            out = {static_cast<unsigned char>(0xF0 | (in_cp >> 18)),
                   static_cast<unsigned char>(0x80 | ((in_cp >> 12) & 0x3F)),
                   static_cast<unsigned char>(0x80 | ((in_cp >> 6) & 0x3F)),
                   static_cast<unsigned char>(0x80 | (in_cp & 0x3F))};
        }
        break;
    case ENC_UTF16_LE:
        if (in_cp < 0x10000)
        {
            out = {static_cast<unsigned char>(in_cp & 0xFF), static_cast<unsigned char>(in_cp >> 8)};
        }
        else
        {
            // Code points above U+FFFF are split into two units of 10 bits each. U+1F600 gives v =
            // 0xF600, lead 0xD83D and trail 0xDE00, stored low byte first as 3D D8 00 DE.
            const char32_t v = in_cp - 0x10000;
            const char32_t lead = 0xD800 + (v >> 10);
            const char32_t trail = 0xDC00 + (v & 0x3FF);
            out = {static_cast<unsigned char>(lead & 0xFF), static_cast<unsigned char>(lead >> 8),
                   static_cast<unsigned char>(trail & 0xFF), static_cast<unsigned char>(trail >> 8)};
        }
        break;
    default:
        // Other encodings are written as UTF-32 with the low byte first. The top byte is always 0
        // because code points end at U+10FFFF.
        out = {static_cast<unsigned char>(in_cp & 0xFF), static_cast<unsigned char>((in_cp >> 8) & 0xFF),
               static_cast<unsigned char>((in_cp >> 16) & 0xFF), 0};
        break;
    }
    return out;
}

tolva_wstring FromCodePoints(const std::u32string& in_text)
{
    // The constructor takes its length in bytes, four for each code point.
    return tolva_wstring(in_text.data(), static_cast<tolva_int32>(in_text.size() * 4), ENC_UTF32_LE);
}

// Returns a copy of the exception, so the caller can check several of its properties after the
// call has ended.
ErrorException CatchError(const std::function<void()>& in_call)
{
    try
    {
        in_call();
    }
    catch (const ErrorException& e)
    {
        return e;
    }
    // A call that does not throw marks the test as failed, but the function still has to return
    // something, hence the placeholder error below.
    ADD_FAILURE() << "no ErrorException";
    return ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "none");
}

std::string KeyOf(const ErrorException& in_error)
{
    return U8(in_error.GetMessageKeyOrText());
}

struct TruncationCase
{
    EncodingType m_encoding;
    std::u32string m_text;
    // Counted in code units of the encoding, including room for the terminator: "abc" needs 4.
    tolva_int32 m_capacityUnits;
    std::u32string m_expected;
    bool m_truncated;
};

} // namespace

TEST(ODBCStringConverter, TruncatesToWholeCodePoints)
{
    const std::u32string emoji = U"a\U0001F600b";
    const TruncationCase cases[] = {
        {ENC_UTF16_LE, U"abc", 4, U"abc", false},
        {ENC_UTF16_LE, U"abc", 3, U"ab", true},
        {ENC_UTF16_LE, U"abc", 1, U"", true},
        {ENC_UTF32_LE, U"abc", 4, U"abc", false},
        {ENC_UTF32_LE, U"abc", 3, U"ab", true},
        // The pair needs two units; with one left before the terminator it is not split.
        {ENC_UTF16_LE, emoji, 3, U"a", true},
        {ENC_UTF16_LE, emoji, 4, U"a\U0001F600", true},
        {ENC_UTF16_LE, emoji, 5, emoji, false},
        {ENC_UTF32_LE, emoji, 2, U"a", true},
        {ENC_UTF32_LE, emoji, 3, U"a\U0001F600", true},
        {ENC_UTF32_LE, emoji, 4, emoji, false},
        {ENC_UTF8, U"a\u00E9", 3, U"a", true},
        {ENC_UTF8, U"a\u00E9", 4, U"a\u00E9", false},
    };
    for (const TruncationCase& c : cases)
    {
        // Each case runs once with the capacity in code units and once in bytes. The content of
        // the buffer must be the same, while the returned length follows the chosen measure.
        for (const bool inBytes : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "encoding " << c.m_encoding << " capacity " << c.m_capacityUnits
                                            << (inBytes ? " bytes" : " units"));
            ODBCStringConverter converter(c.m_encoding);
            const tolva_uint8 unit = EncodingInfo::GetNumBytesInCodeUnit(c.m_encoding);
            // Eight bytes beyond the stated capacity are filled with 0xEE as well, so that a write
            // past the end shows up in the last loop.
            Bytes buffer(c.m_capacityUnits * unit + 8, 0xEE);
            // Starts as the opposite of the expected value, so a converter that never sets the
            // flag fails.
            bool truncated = !c.m_truncated;
            const tolva_int32 capacity = inBytes ? c.m_capacityUnits * unit : c.m_capacityUnits;
            const tolva_int32 written = converter.ConvertWStringToSQLWCHARString(FromCodePoints(c.m_text),
                                                                                 buffer.data(), capacity, inBytes,
                                                                                 truncated);
            Bytes expected;
            for (const char32_t cp : c.m_expected)
            {
                const Bytes one = EncodeCodePoint(cp, c.m_encoding);
                expected.insert(expected.end(), one.begin(), one.end());
            }
            EXPECT_EQ(c.m_truncated, truncated);
            // The returned length leaves out the terminator. This check therefore has to come
            // before the terminator is added to expected on the next line.
            EXPECT_EQ(static_cast<tolva_int32>(inBytes ? expected.size() : expected.size() / unit), written);
            // The terminator is one whole code unit: one zero byte in UTF-8, two in UTF-16 and
            // four in UTF-32.
            expected.insert(expected.end(), unit, 0);
            EXPECT_EQ(expected, Bytes(buffer.begin(), buffer.begin() + expected.size()));
            // Nothing beyond the capacity is touched.
            for (size_t i = c.m_capacityUnits * unit; i < buffer.size(); ++i)
            {
                EXPECT_EQ(0xEE, buffer[i]) << "byte " << i;
            }
        }
    }
}

// Every capacity from nothing to more than enough, over a text long enough
// for the bulk call, with code points of every width near each cut.
TEST(ODBCStringConverter, EveryCapacityGivesTheLongestWholePrefix)
{
    std::u32string text;
    for (int i = 0; i < 12; ++i)
    {
        // The four characters take 1, 2, 3 and 4 bytes in UTF-8, so each round adds 10 bytes and
        // the twelve rounds give 120.
        text += U"x\u00E9\u20AC\U0001F600";
    }
    const tolva_wstring source = FromCodePoints(text);
    for (const EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_LE})
    {
        ODBCStringConverter converter(encoding);
        const tolva_uint8 unit = EncodingInfo::GetNumBytesInCodeUnit(encoding);
        Bytes full;
        // Holds the offsets at which a cut is allowed, starting with 0 for the empty prefix. In
        // UTF-8 the list begins 0, 1, 3, 6, 10.
        std::vector<size_t> ends(1, 0);
        for (const char32_t cp : text)
        {
            const Bytes one = EncodeCodePoint(cp, encoding);
            full.insert(full.end(), one.begin(), one.end());
            ends.push_back(full.size());
        }
        // The whole text fits once the capacity reaches its size plus one unit, so running to two
        // units covers the step from truncated to complete and a little beyond.
        for (tolva_int32 capacity = 0; capacity <= static_cast<tolva_int32>(full.size()) + 2 * unit; ++capacity)
        {
            SCOPED_TRACE(testing::Message() << "encoding " << encoding << " capacity " << capacity);
            // The four extra bytes keep buffer[0] valid when the capacity is 0.
            Bytes buffer(capacity + 4, 0xEE);
            bool truncated = false;
            const tolva_int32 written =
                converter.ConvertWStringToSQLWCHARString(source, buffer.data(), capacity, true, truncated);
            // Not even the terminator fits, so nothing may be written and the result counts as
            // truncated. For UTF-16 this covers capacities 0 and 1.
            if (capacity < unit)
            {
                EXPECT_EQ(0, written);
                EXPECT_TRUE(truncated);
                EXPECT_EQ(0xEE, buffer[0]);
                continue;
            }
            size_t fits = 0;
            for (const size_t end : ends)
            {
                // The terminator has to fit behind the prefix. In UTF-8 a capacity of 10 allows 6
                // bytes, as 10 + 1 is too much, and a capacity of 11 allows 10.
                if (end + unit <= static_cast<size_t>(capacity))
                {
                    fits = end;
                }
            }
            EXPECT_EQ(static_cast<tolva_int32>(fits), written);
            EXPECT_EQ(fits < full.size(), truncated);
            EXPECT_EQ(Bytes(full.begin(), full.begin() + fits), Bytes(buffer.begin(), buffer.begin() + fits));
            // The terminator must follow the kept prefix directly, with no gap where the next
            // character would have begun.
            EXPECT_EQ(Bytes(unit, 0), Bytes(buffer.begin() + fits, buffer.begin() + fits + unit));
        }
    }
}

// A null source behaves like an empty one: given one unit it yields a bare terminator and no
// truncation. With no room at all even the null source counts as truncated, because the terminator
// is lost.
TEST(ODBCStringConverter, NullEmptyAndTinyTargets)
{
    ODBCStringConverter converter(ENC_UTF16_LE);
    struct Case
    {
        tolva_wstring m_source;
        tolva_int32 m_capacity;
        // Decides what a capacity of 1 means: one unit holds a UTF-16 terminator, one byte does
        // not.
        bool m_inBytes;
        bool m_truncated;
        bool m_terminatorWritten;
    } const cases[] = {
        {tolva_wstring(), 1, false, false, true},
        {tolva_wstring(""), 1, false, false, true},
        {tolva_wstring("abc"), 0, false, true, false},
        {tolva_wstring("abc"), 1, true, true, false},
        {tolva_wstring(), 0, false, true, false},
    };
    for (const Case& c : cases)
    {
        unsigned char buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        bool truncated = !c.m_truncated;
        EXPECT_EQ(0, converter.ConvertWStringToSQLWCHARString(c.m_source, buffer, c.m_capacity, c.m_inBytes,
                                                              truncated));
        EXPECT_EQ(c.m_truncated, truncated);
        EXPECT_EQ(c.m_terminatorWritten ? 0 : 0xEE, buffer[0]);
        EXPECT_EQ(c.m_terminatorWritten ? 0 : 0xEE, buffer[1]);
        // The terminator takes two bytes in UTF-16, so the third must be unchanged whether or not
        // one was written.
        EXPECT_EQ(0xEE, buffer[2]);
    }
}

// SQL_NTS or any other negative capacity is refused before the buffer is read or written.
TEST(ODBCStringConverter, NegativeOutputLengthIsRefused)
{
    ODBCStringConverter converter(ENC_UTF16_LE);
    for (const tolva_int32 length : {TOLVA_NTS, -1, -100})
    {
        // The buffer already holds a terminated "xy". A converter that took TOLVA_NTS as a request
        // to measure the buffer would find an end there and go on, so the comparison with the copy
        // shows that it did not.
        unsigned char buffer[8] = {'x', 0, 'y', 0, 0, 0, 0xEE, 0xEE};
        const unsigned char before[8] = {'x', 0, 'y', 0, 0, 0, 0xEE, 0xEE};
        bool truncated = false;
        // CatchError runs the call at once, so capturing the locals by reference is fine here.
        const ErrorException error = CatchError(
            [&] { converter.ConvertWStringToSQLWCHARString(tolva_wstring("abcdef"), buffer, length, false, truncated); });
        EXPECT_EQ(DIAG_INVALID_STR_OR_BUFFER_LENGTH, error.GetStateKey());
        EXPECT_EQ(ODBC_ERROR, error.GetComponentId());
        EXPECT_EQ("InvalidStrOrBuffLen", KeyOf(error));
        EXPECT_EQ(0, memcmp(before, buffer, sizeof(buffer)));
    }
}

TEST(ODBCStringConverter, TruncationLeavesNoStateBehind)
{
    for (const EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_LE})
    {
        ODBCStringConverter converter(encoding);
        const tolva_uint8 unit = EncodingInfo::GetNumBytesInCodeUnit(encoding);
        Bytes buffer(64, 0xEE);
        bool truncated = false;
        // Cut inside the widest code point, then a lone lead surrogate at the end.
        converter.ConvertWStringToSQLWCHARString(FromCodePoints(U"ab\U0001F600"), buffer.data(), 3 * unit + 1, true,
                                                 truncated);
        // The room was three units and one byte. After "ab" and the terminator at most one byte is
        // left, too little for U+1F600 in any of the three encodings.
        EXPECT_TRUE(truncated);
        // A lead surrogate with no trail can leave a converter waiting for its other half. The
        // result of this call is not checked, just what it leaves for the next one.
        const char16_t lone[] = {u'q', 0xD83D};
        converter.ConvertWStringToSQLWCHARString(tolva_wstring(lone, 4, ENC_UTF16_LE), buffer.data(), 32, false,
                                                 truncated);
        // A leftover from either earlier call would show here as an extra character, a wrong
        // length or a false truncation.
        const tolva_int32 written =
            converter.ConvertWStringToSQLWCHARString(tolva_wstring("xyz"), buffer.data(), 32, false, truncated);
        EXPECT_FALSE(truncated);
        EXPECT_EQ(3, written);
        tolva_wstring back;
        // Reading stops at the terminator, so bytes of the earlier, longer outputs further on in
        // the buffer do not disturb the comparison.
        converter.ConvertSQLWCHARCharsToWString(buffer.data(), TOLVA_NTS, false, back, false);
        EXPECT_EQ("xyz", U8(back));
    }
}

// The lengths leave out the terminator. "a" and U+1F600 take 1 + 2 units in UTF-16, 1 + 1 in
// UTF-32 and 1 + 4 in UTF-8, and a null string has length 0.
TEST(ODBCStringConverter, LengthAsSQLWCHAR)
{
    struct Case
    {
        EncodingType m_encoding;
        tolva_int32 m_units;
        tolva_int32 m_bytes;
    } const cases[] = {{ENC_UTF16_LE, 3, 6}, {ENC_UTF32_LE, 2, 8}, {ENC_UTF8, 5, 5}};
    for (const Case& c : cases)
    {
        ODBCStringConverter converter(c.m_encoding);
        EXPECT_EQ(c.m_units, converter.GetLengthAsSQLWCHARString(FromCodePoints(U"a\U0001F600"), false));
        EXPECT_EQ(c.m_bytes, converter.GetLengthAsSQLWCHARString(FromCodePoints(U"a\U0001F600"), true));
        EXPECT_EQ(0, converter.GetLengthAsSQLWCHARString(tolva_wstring(), true));
    }
}

TEST(ODBCStringConverter, SQLWCHARInput)
{
    ODBCStringConverter utf16(ENC_UTF16_LE);
    ODBCStringConverter utf32(ENC_UTF32_LE);
    // The zero in the middle separates two readings of the same data: it ends the text at "ab", or
    // it is kept as a character when the caller asks for that.
    const char16_t units16[] = {u'a', u'b', 0, u'c', u'd', 0};
    const char32_t units32[] = {U'a', U'\U0001F600', 0, U'c'};
    const unsigned char* in16 = reinterpret_cast<const unsigned char*>(units16);
    const unsigned char* in32 = reinterpret_cast<const unsigned char*>(units32);
    struct Case
    {
        ODBCStringConverter* m_converter;
        const unsigned char* m_source;
        // Counted in bytes when m_inBytes is set, otherwise in code units. TOLVA_NTS stands for
        // everything up to the terminator.
        tolva_int32 m_length;
        bool m_inBytes;
        bool m_keepNul;
        const char* m_expected; // UTF-8; null for the null string
    } const cases[] = {
        {&utf16, in16, 5, false, false, "ab"},
        {&utf16, in16, 10, true, false, "ab"},
        {&utf16, in16, TOLVA_NTS, false, false, "ab"},
        {&utf32, in32, TOLVA_NTS, false, false, "a\xF0\x9F\x98\x80"},
        {&utf32, in32, 4, false, false, "a\xF0\x9F\x98\x80"},
        {&utf16, in16, 0, false, false, ""},
        {&utf16, nullptr, 5, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // The old content shows whether the output is really replaced, also for the null and the
        // zero-length source.
        tolva_wstring out("old");
        c.m_converter->ConvertSQLWCHARCharsToWString(c.m_source, c.m_length, c.m_inBytes, out, c.m_keepNul);
        // A null source gives the null string, while a valid pointer with length 0 gives an empty
        // string that is not null.
        if (nullptr == c.m_expected)
        {
            EXPECT_TRUE(out.IsNull());
        }
        else
        {
            EXPECT_FALSE(out.IsNull());
            EXPECT_EQ(c.m_expected, U8(out));
        }
    }
    tolva_wstring kept;
    // With the last argument true, an explicit length wins over the embedded zero: all five units
    // arrive, with the zero at index 2 and d at index 4.
    utf16.ConvertSQLWCHARCharsToWString(in16, 5, false, kept, true);
    EXPECT_EQ(5, kept.GetLength());
    EXPECT_EQ(0, kept.CodeUnitAt(2));
    EXPECT_EQ(u'd', kept.CodeUnitAt(4));

    // Six bytes are not a whole number of four-byte UTF-32 units, so the input is refused and not
    // rounded down.
    const ErrorException align = CatchError([&] { tolva_wstring out; utf32.ConvertSQLWCHARCharsToWString(in32, 6, true, out, false); });
    EXPECT_EQ("StrByteAlignErr", KeyOf(align));
    EXPECT_EQ(DIAG_GENERAL_ERROR, align.GetStateKey());
    // TOLVA_NTS is the one negative length accepted for input in these tests; -1 is refused with
    // the same key as a negative output capacity.
    const ErrorException negative = CatchError([&] { tolva_wstring out; utf16.ConvertSQLWCHARCharsToWString(in16, -1, false, out, false); });
    EXPECT_EQ("InvalidStrOrBuffLen", KeyOf(negative));
    EXPECT_EQ(DIAG_INVALID_STR_OR_BUFFER_LENGTH, negative.GetStateKey());
}

TEST(ODBCStringConverter, SQLCHARInput)
{
    ODBCStringConverter converter(ENC_UTF16_LE);
    // The zero in the middle ends the text for TOLVA_NTS, so "tail" must not appear. The é takes
    // two bytes, and the explicit length 3 stops just before it.
    const unsigned char text[] = "caf\xC3\xA9\0tail";
    struct Case
    {
        const unsigned char* m_source;
        tolva_int32 m_length;
        const char* m_expected;
    } const cases[] = {
        {text, TOLVA_NTS, "caf\xC3\xA9"},
        {text, 3, "caf"},
        {text, 0, ""},
        {nullptr, 3, nullptr},
    };
    for (const Case& c : cases)
    {
        tolva_wstring out("old");
        converter.ConvertSQLCHARCharsToWString(c.m_source, ENC_UTF8, c.m_length, true, out);
        // As with wide input, a null pointer must give a null string, whereas length 0 gives an
        // empty one.
        EXPECT_EQ(nullptr == c.m_expected, out.IsNull());
        if (nullptr != c.m_expected)
        {
            EXPECT_EQ(c.m_expected, U8(out));
        }
    }
    const ErrorException error = CatchError([&] { tolva_wstring out; converter.ConvertSQLCHARCharsToWString(text, ENC_UTF8, -2, true, out); });
    EXPECT_EQ(DIAG_INVALID_STR_OR_BUFFER_LENGTH, error.GetStateKey());
}

TEST(ODBCStringConverter, MaxBufferLengthForNarrowText)
{
    ODBCStringConverter utf16(ENC_UTF16_LE);
    ODBCStringConverter utf32(ENC_UTF32_LE);
    const unsigned char text[] = "0123456789";
    // The bound for UTF-16 allows two units for each input byte and for the terminator: (10 + 1) *
    // 2 = 22 units.
    EXPECT_EQ(22u, utf16.GetSQLCHARToSQLWCHARMaxBufferLength(text, 10, false, true));
    // Now in bytes and without a terminator: 10 * 2 units * 2 bytes = 40.
    EXPECT_EQ(40u, utf16.GetSQLCHARToSQLWCHARMaxBufferLength(text, 10, true, false));
    // TOLVA_NTS makes the call measure the text itself, which gives 10. UTF-32 needs one unit
    // each, so (10 + 1) * 4 = 44 bytes.
    EXPECT_EQ(44u, utf32.GetSQLCHARToSQLWCHARMaxBufferLength(text, TOLVA_NTS, true, true));
    // One unit for each byte plus the terminator gives 2147483648, one more than a 32-bit signed
    // value can hold, so the sum has to be done in a wider type.
    EXPECT_EQ(static_cast<tolva_uint64>(TOLVA_INT32_MAX) + 1,
              utf32.GetSQLCHARToSQLWCHARMaxBufferLength(text, TOLVA_INT32_MAX, false, true));
    // A null source has nothing to measure and is refused with an error, unlike the conversions
    // above, which turn it into a null string.
    EXPECT_EQ("InvalidNullParam",
              KeyOf(CatchError([&] { utf16.GetSQLCHARToSQLWCHARMaxBufferLength(nullptr, 1, true, true); })));
}

// One converter serves every thread: truncations in one thread leave no
// state that shows in another's output.
TEST(ODBCStringConverter, SharedByThreads)
{
    ODBCStringConverter converter(ENC_UTF8);
    const std::u32string texts[] = {U"\U0001F600\U0001F601\U0001F602", U"\u00E9\u00E8\u00EA\u00EB", U"abcdefgh",
                                    U"\u20AC\u20AC\u20AC"};
    std::vector<std::thread> threads;
    // Each thread writes to its own element and the main thread reads them after the joins, so no
    // lock is needed. Mismatches are counted there and checked once at the end.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        // t is copied because the loop goes on changing it while the thread runs. The converter,
        // the texts and the counters are taken by reference and outlive the threads, which are
        // joined below.
        threads.emplace_back([&, t] {
            const tolva_wstring source = FromCodePoints(texts[t]);
            Bytes expected;
            for (const char32_t cp : texts[t])
            {
                const Bytes one = EncodeCodePoint(cp, ENC_UTF8);
                expected.insert(expected.end(), one.begin(), one.end());
            }
            for (int i = 0; i < 2000; ++i)
            {
                // Every other round cut short, inside a character.
                const tolva_int32 capacity = (0 == i % 2) ? 64 : 6;
                // The short buffer leaves 5 bytes before the terminator, so the four texts are cut
                // to 4, 4, 5 and 3 bytes in turn.
                Bytes buffer(capacity, 0xEE);
                bool truncated = false;
                const tolva_int32 written =
                    converter.ConvertWStringToSQLWCHARString(source, buffer.data(), capacity, true, truncated);
                const bool whole = (64 == capacity);
                // A full round checks length, flag and bytes. A short round compares just the
                // bytes reported as written, which must be the beginning of the same expected
                // text.
                if ((whole && ((written != static_cast<tolva_int32>(expected.size())) || truncated)) ||
                    (0 != memcmp(buffer.data(), expected.data(), written)))
                {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // All threads must have ended before the counters are read and before the objects they
        // refer to are destroyed.
        thread.join();
    }
    EXPECT_EQ(std::vector<int>(4, 0), mismatches);
}
