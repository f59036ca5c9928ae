// Where the module holding the platform layer lives, and which paths count
// as relative on Windows.
#include "Support/PlatformAbstraction/DirectoryUtil.h"

#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

TEST(WindowsModulePaths, TheDirectoryEndsWithABackslashAndHoldsTheModule)
{
    const std::string binary = DirectoryUtil::GetBinaryPath().GetAsAnsiString(ENC_UTF8);
    const std::string directory = DirectoryUtil::GetDirectoryPath().GetAsAnsiString(ENC_UTF8);
    const std::string file = DirectoryUtil::GetDriverLibFileName().GetAsAnsiString(ENC_UTF8);
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ('\\', directory.back());
    EXPECT_EQ(binary, directory + file);
    // Linked statically here, the layer lives in the test program itself.
    EXPECT_EQ("Support_windows_tests.exe", file);
}

TEST(WindowsModulePaths, RelativePaths)
{
    struct Case
    {
        const char* path;
        bool relative;
    };
    const Case cases[] = {
        {"", true},                        // unlike Linux, empty is relative
        {".", true},
        {".\\tolva.ini", true},
        {"..\\conf\\tolva.ini", true},
        {"tolva.ini", true},
        {"conf\\tolva.ini", true},
        {"C:\\Program Files\\Tolva\\tolva.ini", false},
        {"\\\\server\\share\\tolva.ini", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.relative, DirectoryUtil::IsPathRelative(std::string(c.path)));
        EXPECT_EQ(c.relative, DirectoryUtil::IsPathRelative(tolva_wstring::CreateFromUTF8(c.path)));
    }
}
