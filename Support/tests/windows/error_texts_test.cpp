// The system texts of Win32 and NTSTATUS codes and their fallbacks, in the
// wide form of the platform layer and the narrow form of the C utility library.
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "tools/Win32Error_Windows.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

std::string U8(const tolva_wstring& in_text)
{
    return in_text.GetAsAnsiString(ENC_UTF8);
}

} // namespace

TEST(WindowsErrorTexts, KnownCodesReadTheSystemSentenceWithoutLineEnds)
{
    for (DWORD code : {DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_INVALID_HANDLE)})
    {
        SCOPED_TRACE(code);
        const std::string wide = U8(GetLastErrorText(code));
        ASSERT_FALSE(wide.empty());
        EXPECT_EQ(std::string::npos, wide.find("\r\n"));
        EXPECT_EQ(std::string::npos, wide.find("FormatMessage"));
        // The narrow form drops only the final line end: the same sentence
        // in an ASCII locale.
        const std::string narrow = Win32ErrorToString(code);
        EXPECT_EQ(wide, narrow);
        EXPECT_NE('\n', narrow.back());
    }
}

TEST(WindowsErrorTexts, TheParameterlessFormReadsTheThreadsLastError)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(U8(GetLastErrorText(ERROR_FILE_NOT_FOUND)), U8(GetLastErrorText()));
}

TEST(WindowsErrorTexts, AnUnknownCodeDescribesTheFormattingFailure)
{
    const DWORD failure = ERROR_MR_MID_NOT_FOUND; // 317
    const std::string wide = U8(GetLastErrorText(99999));
    const std::string prefix = "FormatMessageW() failed while getting error message for error 99999: ";
    ASSERT_EQ(prefix, wide.substr(0, prefix.size()));
    // The failure's own text follows, computed once.
    EXPECT_EQ(U8(GetLastErrorText(failure)), wide.substr(prefix.size()));

    EXPECT_EQ("FormatMessageA() failed with error 317 while getting error message for error 99999",
              Win32ErrorToString(99999));
}

TEST(WindowsErrorTexts, ACodeWithTheTopBitSetReadsAsANegativeNumber)
{
    const std::string wide = U8(GetLastErrorText(0xE0001234u));
    EXPECT_EQ("FormatMessageW() failed while getting error message for error -536866252: ",
              wide.substr(0, wide.find(": ") + 2));
    // The narrow form writes codes unsigned.
    EXPECT_EQ("FormatMessageA() failed with error 317 while getting error message for error 3758101044",
              Win32ErrorToString(0xE0001234u));
}

TEST(WindowsErrorTexts, AnUnknownNtStatusIsWrittenAsItsSignExtendedValue)
{
    // 0xC0FFEE01 widened with its sign to 64 bits, written unsigned.
    EXPECT_EQ("Unknown NTSTATUS 18446744072652582401", U8(GetNtStatusText(static_cast<long>(0xC0FFEE01u))));
    EXPECT_EQ("Unknown NTSTATUS 1193046", U8(GetNtStatusText(0x00123456)));
}
