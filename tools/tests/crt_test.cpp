// Tests of crt: CrtBounded, CrtFormat, CrtEnvironment, CrtFile.
#include "helpers.h"

#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Tolva;
using ToolsTest::TempDir;

namespace {

// Gives the tests a variadic way to call a function that takes a va_list. The attribute sits on a
// separate declaration because GCC does not accept it in this place on a definition. Its numbers
// mean that the format is parameter 4 and the arguments start at 5.
int Vsnprintf(char* out_buffer, size_t in_size, size_t in_toWrite, const char* in_fmt, ...) TOLVA_PRINTF(4, 5);
int Vsnprintf(char* out_buffer, size_t in_size, size_t in_toWrite, const char* in_fmt, ...)
{
    va_list args;
    va_start(args, in_fmt);
    const int result = tolva_vsnprintf(out_buffer, in_size, in_toWrite, in_fmt, args);
    va_end(args);
    return result;
}

int Scprintf(const char* in_fmt, ...) TOLVA_PRINTF(1, 2);
int Scprintf(const char* in_fmt, ...)
{
    va_list args;
    va_start(args, in_fmt);
    const int result = tolva_vscprintf(in_fmt, args);
    va_end(args);
    return result;
}

} // namespace

TEST(CrtBounded, CopiesThatFit)
{
    char dest[6];
    // Five characters and the terminator fill the six bytes exactly, the longest text that is
    // accepted.
    EXPECT_EQ(dest, tolva_strcpy(dest, sizeof(dest), "abcde"));
    EXPECT_STREQ("abcde", dest);

    // The 'x' bytes show how far each copy writes. A count of 3 touches three bytes only, while a
    // count of -1 below copies the whole string with its terminator.
    char exact[4] = {'x', 'x', 'x', 'x'};
    tolva_strncpy(exact, sizeof(exact), "abcdef", 3);
    EXPECT_EQ(0, memcmp("abcx", exact, 4)); // no terminator added
    tolva_strncpy(exact, sizeof(exact), "ab", static_cast<size_t>(-1));
    EXPECT_STREQ("ab", exact);

    char joined[5] = "ab";
    // The result points to where the appended text begins, not to the start of the buffer.
    EXPECT_EQ(joined + 2, tolva_strcat(joined, sizeof(joined), "cd"));
    EXPECT_STREQ("abcd", joined);
    char full[3] = {'a', 'b', 'c'}; // no terminator inside
    // The search for the end stops at the given size, so a missing terminator gives null instead
    // of a read past the array.
    EXPECT_EQ(nullptr, tolva_strcat(full, sizeof(full), ""));

    unsigned char bytes[3] = {};
    bytecopy(bytes, sizeof(bytes), "xyz", 3);
    // Moving "xy" up by one within the same array must give "xxy"; the destination size of 2
    // counts from bytes + 1.
    tolva_memmove(bytes + 1, 2, bytes, 2); // overlapping
    EXPECT_EQ(0, memcmp("xxy", bytes, 3));
    tolva_memcpy(nullptr, 0, nullptr, 0); // nothing to copy is fine
    tolva_memset(bytes, 'q', 0);
    EXPECT_EQ('x', bytes[0]);
    char copied[4];
    tolvacopy(copied, sizeof(copied), "abc", -1);
    EXPECT_STREQ("abc", copied);
}

TEST(CrtBounded, CopiesThatDoNotFitAreFatal)
{
    ToolsTest::QuietTrace quiet;
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* pattern;
    };
    // Static, so that the lambdas can use the arrays without capturing them.
    static char dest[5];
    static char src[16] = "0123456789";
    const Case cases[] = {
        {"memcpy", [] { tolva_memcpy(dest, 4, src, 5); }, "in_destSize = 4 < 5 = in_size_toCopy"},
        {"bytecopy", [] { bytecopy(dest, 5, src, 6); }, "in_destSize = 5 < 6 = in_size_toCopy"},
        {"strcpy", [] { tolva_strcpy(dest, 5, "abcde"); }, "in_destSize = 5 < 6 = in_size_toCopy"},
        {"strncpy", [] { tolva_strncpy(dest, 5, src, 6); }, "in_destSize = 5 < 6 = in_size_toCopy"},
        {"strcat",
         [] {
             // Leaves 5 - 2 = 3 bytes from the terminator on. "cde" needs 4 with its own
             // terminator, which is what the message reports.
             tolva_strcpy(dest, 5, "ab");
             tolva_strcat(dest, 5, "cde");
         },
         "in_destSize = 3 < 4 = in_size_toCopy"},
        {"memmove size", [] { tolva_memmove(dest, 5, src, 9); },
         "out_dest=0x[0-9a-f]+ in_src=0x[0-9a-f]+ in_sizeToCopy=9 in_destSize=5"},
        {"memmove null", [] { tolva_memmove(nullptr, 5, src, 0); },
         "out_dest=\\(nil\\) in_src=0x[0-9a-f]+ in_sizeToCopy=0 in_destSize=5"},
    };
    for (const Case& c : cases)
    {
        EXPECT_DEATH(c.run(), std::string("TABORT called at .*\n\n") + c.pattern) << c.name;
    }
}

TEST(CrtFormat, SprintfCutsAndReports)
{
    char out[5];
    // Text that is cut returns -1, not the needed length as the standard snprintf does. The buffer
    // still ends up terminated, with four characters kept.
    EXPECT_EQ(-1, tolva_sprintf(out, sizeof(out), "%s", "abcdef"));
    EXPECT_STREQ("abcd", out);
    EXPECT_EQ(3, tolva_sprintf(out, sizeof(out), "%s", "abc"));
    EXPECT_STREQ("abc", out);
    EXPECT_EQ(4, tolva_sprintf(out, sizeof(out), "%d", 1234));

    errno = 0;
    EXPECT_EQ(-1, tolva_sprintf(out, 0, "x"));
    EXPECT_EQ(EINVAL, errno);
}

TEST(CrtFormat, VsnprintfHonoursTheWriteLimit)
{
    char out[8] = "zzzzzzz";
    // The limit of 3 counts characters without the terminator, so "abc" would fit in full while
    // "abcd" is cut to "abc" and reported as -1.
    EXPECT_EQ(2, Vsnprintf(out, sizeof(out), 3, "%s", "ab"));
    EXPECT_STREQ("ab", out);
    EXPECT_EQ(-1, Vsnprintf(out, sizeof(out), 3, "%s", "abcd"));
    EXPECT_STREQ("abc", out);

    // A limit that is not below the buffer size writes nothing.
    memcpy(out, "zzzzzzz", 8);
    errno = 0;
    EXPECT_EQ(-1, Vsnprintf(out, sizeof(out), 8, "%s", "ab"));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_STREQ("zzzzzzz", out);

    EXPECT_EQ(11, Scprintf("%s-%d", "hello", 12345));
    EXPECT_EQ(0, Scprintf("%s", ""));
}

TEST(CrtFormat, FormatStringAndFprintf)
{
    EXPECT_EQ("x=42 y=abc", format_string("x=%d y=%s", 42, "abc"));
    // The result has to grow with the text, so a long string must come back complete.
    EXPECT_EQ(std::string(3000, 'q'), format_string("%s", std::string(3000, 'q').c_str()));
    EXPECT_EQ("", format_string("%s", ""));

    TempDir dir;
    FILE* out = fopen(dir.File("out").c_str(), "w");
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(7, tolva_fprintf(out, "%s %d", "abc", 123));
    // Closing flushes the stream; the file can be compared only after that.
    fclose(out);
    EXPECT_EQ("abc 123", ToolsTest::ReadWholeFile(dir.File("out")));
}

TEST(CrtEnvironment, GetenvForms)
{
    setenv("TOOLS_TEST_VALUE", "some value", 1);
    unsetenv("TOOLS_TEST_MISSING");

    char* value = nullptr;
    // Starts at a value that no expected result has, so the checks show that the call really wrote
    // it. The length leaves out the terminator: "some value" gives 10.
    size_t size = 99;
    EXPECT_EQ(getenv("TOOLS_TEST_VALUE"), tolva_getenv(&value, &size, "TOOLS_TEST_VALUE"));
    EXPECT_EQ(getenv("TOOLS_TEST_VALUE"), value); // the environment's own text
    EXPECT_EQ(10u, size);
    EXPECT_EQ(nullptr, tolva_getenv(&value, &size, "TOOLS_TEST_MISSING"));
    EXPECT_EQ(nullptr, value);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(nullptr, tolva_getenv(&value, nullptr, "TOOLS_TEST_MISSING"));

    // This form returns a separate copy that the caller must free, unlike the one above, whose
    // pointer belongs to the environment and must not be freed.
    char* copy = tolva_getenv("TOOLS_TEST_VALUE");
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(getenv("TOOLS_TEST_VALUE"), copy);
    EXPECT_STREQ("some value", copy);
    free(copy);
    EXPECT_EQ(nullptr, tolva_getenv("TOOLS_TEST_MISSING"));
    unsetenv("TOOLS_TEST_VALUE");
}

TEST(CrtFile, FopenAndStrerror)
{
    TempDir dir;
    // A pointer that is not null shows that a failed open resets it. It is never dereferenced.
    FILE* file = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(nullptr, tolva_fopen(&file, dir.File("missing/x").c_str(), "r"));
    EXPECT_EQ(nullptr, file);
    EXPECT_EQ(ENOENT, errno);
    FILE* made = tolva_fopen(&file, dir.File("x").c_str(), "w");
    ASSERT_NE(nullptr, made);
    // The stream is both returned and stored, so there is one stream to close and not two.
    EXPECT_EQ(made, file);
    fclose(made);

    EXPECT_EQ("No such file or directory", tolva_strerror(ENOENT));
    EXPECT_FALSE(tolva_strerror(123456).empty());
}
