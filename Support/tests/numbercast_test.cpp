// Tests of numbercast: NumberCast.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/NumberCast.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using ::testing::KilledBySignal;

namespace {

// The check text of a failing tolva_number_cast_throw, or "" when it fits.
template <typename DestT, typename SourceT>
std::string FailedCheck(SourceT in_value)
{
    // The cast is expected either to return, which gives "", or to throw an ErrorException whose
    // parameters are checked here before the text of the failed check is handed back. Another
    // exception type is not caught and fails the calling test.
    try
    {
        tolva_number_cast_throw<DestT>(in_value, "Fn", "file.cpp", 9);
        return "";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("NumberCastError", U8(e.GetMessageKeyOrText()));
        const std::vector<tolva_wstring>& params = *e.GetMessageParams();
        EXPECT_EQ(7u, params.size());
        // EXPECT_EQ records a mismatch but lets the function go on, so this test is needed before
        // params is indexed up to 6. The "?" matches none of the expected texts.
        if (7u != params.size())
        {
            return "?";
        }
        // The parameters come in a fixed order: value as text, source type, destination type,
        // failed check, function, line, file. The line travels as text, so 9 comes back as "9".
        EXPECT_EQ(Impl::SourceToStr(in_value), U8(params[0]));
        EXPECT_EQ(typeid(SourceT).name(), U8(params[1]));
        EXPECT_EQ(typeid(DestT).name(), U8(params[2]));
        EXPECT_EQ("Fn", U8(params[4]));
        EXPECT_EQ("9", U8(params[5]));
        EXPECT_EQ("file.cpp", U8(params[6]));
        return U8(params[3]);
    }
}

const char* const NEGATIVE = "trying to assign a negative number to an unsigned type.";
const char* const MINIMUM = "due to being outside the minimum bound of the new type.";
const char* const MAXIMUM = "due to being outside the maximum bound of the new type.";
// This text is expected where the cut value keeps its sign but not its amount. Where the cut flips
// the sign, MINIMUM or MAXIMUM is expected instead.
const char* const BOUND = "due to being outside the bound of the new type.";

} // namespace

TEST(NumberCast, ChecksInOrder)
{
    EXPECT_EQ("", (FailedCheck<tolva_int32>(static_cast<tolva_uint64>(2147483647))));
    EXPECT_EQ(MAXIMUM, (FailedCheck<tolva_int32>(static_cast<tolva_uint64>(2147483648ULL))));
    EXPECT_EQ(NEGATIVE, (FailedCheck<tolva_uint32>(static_cast<tolva_int32>(-1))));
    // The sign has to be looked at before widening: -1 as a tolva_uint64 is the largest value of
    // that type and converts back to -1, so a round trip alone would notice nothing.
    EXPECT_EQ(NEGATIVE, (FailedCheck<tolva_uint64>(static_cast<tolva_int8>(-1))));
    // Below the 32-bit range but still negative once cut to 32 bits.
    EXPECT_EQ(BOUND, (FailedCheck<tolva_int32>(static_cast<tolva_int64>(-4294967297LL - 1))));
    // Cut to 32 bits, -2147483649 becomes 2147483647. The sign flips, so the minimum is named,
    // while -4294967298 above becomes -2 and gets the general text.
    EXPECT_EQ(MINIMUM, (FailedCheck<tolva_int32>(static_cast<tolva_int64>(-2147483649LL))));
    EXPECT_EQ(BOUND, (FailedCheck<tolva_uint8>(static_cast<tolva_uint32>(256))));
    // 200 cut to 8 bits is -56, a flipped sign, hence MAXIMUM. 300 on the next line becomes 44,
    // still positive, hence BOUND.
    EXPECT_EQ(MAXIMUM, (FailedCheck<tolva_int8>(static_cast<tolva_int32>(200))));
    EXPECT_EQ(BOUND, (FailedCheck<tolva_int8>(static_cast<tolva_int32>(300))));
    EXPECT_EQ("", (FailedCheck<tolva_int8>(static_cast<tolva_int32>(-128))));
    EXPECT_EQ(MAXIMUM, (FailedCheck<tolva_int64>(static_cast<tolva_uint64>(9223372036854775808ULL))));
    EXPECT_EQ("", (FailedCheck<tolva_uint16>(static_cast<tolva_int64>(65535))));
    // An 8-bit source must be printed as a number and not as a character.
    EXPECT_EQ("-1", Impl::SourceToStr(static_cast<tolva_int8>(-1)));
    EXPECT_EQ(-5, (tolva_number_cast_throw<tolva_int16>(-5L, "f", "g", 1)));
}

TEST(NumberCast, ReleaseAbortsAndUncheckedConverts)
{
    // EXPECT_EXIT runs the cast in a child process, so the abort does not end the test run. The
    // pattern is matched against the child's stderr; i and h are what typeid names int and
    // unsigned char under the Itanium C++ ABI.
    EXPECT_EXIT((tolva_number_cast_release<tolva_uint8>(300, "Fn", "f.cpp", 4)), KilledBySignal(SIGABRT),
                "tolva_abort\\(\\) called from Fn\\(\\) at f.cpp:4 for reason: The cast failed: source value: "
                "\\(300\\), source type: \\(i\\), destination type: \\(h\\). Failed Check: \\(due to being outside "
                "the bound of the new type.\\)\\.");
    // The unchecked cast keeps the low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(44, (tolva_number_cast<tolva_uint8>(300, "Fn", "f.cpp", 4)));
    EXPECT_EQ(7u, (tolva_number_cast_release<tolva_uint8>(7, "Fn", "f.cpp", 4)));
}

TEST(NumberCast, StringsRefuseSizesBeyond32Bits)
{
    // The wide string's length checks go through the throwing cast.
    try
    {
        // With a four-byte wchar_t this length means 4294967296 bytes, more than 32 bits can hold.
        // The refusal has to come before the text is read, because the literal holds just four
        // characters.
        tolva_wstring text(L"abc", 0x40000000);
        FAIL();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("NumberCastError", U8(e.GetMessageKeyOrText()));
    }
}
