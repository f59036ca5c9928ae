// Ranges, key=value arguments, files and directories, formatting.
#include "helpers.h"

#include "tools/str.h"
#include "testing/support/TestPaths.h"
#include "tools/tools_util.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

using namespace Tolva;
using ToolsTest::Range;
using ToolsTest::TempDir;

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tests on valvec_cmp pin its direction and
// leave its magnitude free.
int Sign(int in_value)
{
    return (in_value > 0) - (in_value < 0);
}

} // namespace

TEST(Charcount, WholeStringOrFirstBytes)
{
    // A length of -1 counts up to the terminator, and any other length is a byte limit: the first
    // 3 bytes "a,b" hold one comma, and a limit of 0 reads nothing.
    EXPECT_EQ(3u, charcount("a,b,,c", ',', -1));
    EXPECT_EQ(1u, charcount("a,b,,c", ',', 3));
    EXPECT_EQ(0u, charcount("a,b,,c", ',', 0));
    EXPECT_EQ(0u, charcount("", ',', -1));
    // strsplit sizes its table from it.
    int count = 0;
    // Three separators give four pieces, because strsplit keeps the empty piece between the two
    // adjacent commas, unlike Split further down. The caller owns the returned table and frees it.
    char** pieces = strsplit(',', "a,b,,c", &count);
    EXPECT_EQ(4, count);
    free(pieces);
}

TEST(Valvec, LengthAndRowOrder)
{
    // A null carries length -1, which must not enter the sum: 2 + 0 + 3 gives 5, where adding the
    // -1 would give 4.
    const VAL row[] = {Range("ab", 2), Range(nullptr, -1), Range("", 0), Range("xyz", 3)};
    EXPECT_EQ(5u, valvec_len(row, 4));
    EXPECT_EQ(0u, valvec_len(row, 0));

    struct Case
    {
        VAL x[2];
        VAL y[2];
        int sign;        // nulls last (null table)
        int signFirst;   // nulls first in column 0
    };
    // Each case is compared with and without a null order table. Only the cases with a null on one
    // side change sign between the two; "ab" against "abc" shows that a prefix sorts first.
    const Case cases[] = {
        {{Range("a", 1), Range("b", 1)}, {Range("a", 1), Range("c", 1)}, -1, -1},
        {{Range("b", 1), Range("a", 1)}, {Range("a", 1), Range("z", 1)}, 1, 1},
        {{Range("ab", 2), Range("a", 1)}, {Range("abc", 3), Range("a", 1)}, -1, -1},
        {{Range("a", 1), Range("q", 1)}, {Range("a", 1), Range("q", 1)}, 0, 0},
        {{Range(nullptr, -1), Range("a", 1)}, {Range("a", 1), Range("a", 1)}, 1, -1},
        {{Range("a", 1), Range("a", 1)}, {Range(nullptr, -1), Range("a", 1)}, -1, 1},
        // Two nulls are equal whatever their lengths; the next column decides.
        {{Range(nullptr, -1), Range("b", 1)}, {Range(nullptr, -7), Range("a", 1)}, 1, 1},
    };
    // One entry per column: -1 puts nulls before values in column 0, while 1 leaves them last in
    // column 1.
    const int nullsFirst[2] = {-1, 1};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.sign, Sign(valvec_cmp(2, nullptr, c.x, c.y)));
        EXPECT_EQ(c.signFirst, Sign(valvec_cmp(2, nullsFirst, c.x, c.y)));
        // With no columns to compare, rows are equal whatever they hold.
        EXPECT_EQ(0, valvec_cmp(0, nullptr, c.x, c.y));
    }
}

TEST(Envargs, AppliesPairsAndKeepsTheRest)
{
    // Cleared first, so the values read back below can only come from envargs.
    unsetenv("a");
    unsetenv("b");
    // The array ends in a null pointer because envargs receives no count and has to find the end
    // itself.
    const char* argv[] = {"prog", "A=1", "B='x y'", "run", "z", nullptr};
    // The result is the number of arguments left: "prog", "run" and "z". The pairs are taken out,
    // the rest move down in order and the null terminator moves with them to index 3. The
    // lower-case flag turns A into a, and the quotes around 'x y' are stripped.
    EXPECT_EQ(3, envargs(argv, ENVARGS_OVERWRITE | ENVARGS_LOWER));
    EXPECT_STREQ("1", getenv("a"));
    EXPECT_STREQ("x y", getenv("b"));
    EXPECT_STREQ("prog", argv[0]);
    EXPECT_STREQ("run", argv[1]);
    EXPECT_STREQ("z", argv[2]);
    EXPECT_EQ(nullptr, argv[3]);

    // Without the overwrite flag a set variable stays; keys keep their case.
    setenv("ENVARGS_T", "old", 1);
    const char* all[] = {"prog", "ENVARGS_T=new", "ENVARGS_U=\"u\"", nullptr};
    // A pair is removed from the arguments even when its variable was already set and so kept its
    // old value; that is why only "prog" remains.
    EXPECT_EQ(1, envargs(all, 0));
    EXPECT_EQ(nullptr, all[1]);
    EXPECT_STREQ("old", getenv("ENVARGS_T"));
    EXPECT_STREQ("u", getenv("ENVARGS_U"));
    unsetenv("ENVARGS_T");
    unsetenv("ENVARGS_U");
    unsetenv("a");
    unsetenv("b");

    const char* none[] = {"prog", nullptr};
    EXPECT_EQ(1, envargs(none, 3));
}

TEST(Files, DirectoriesTimesAndEntries)
{
    TempDir dir;
    const std::string file = dir.File("f.txt");
    ToolsTest::WriteWholeFile(file, "x");
    ASSERT_EQ(0, mkdir(dir.File("sub").c_str(), 0700));

    EXPECT_TRUE(isdir(dir.Path().c_str()));
    EXPECT_TRUE(isdir(dir.File("sub").c_str()));
    EXPECT_FALSE(isdir(file.c_str()));
    EXPECT_FALSE(isdir(dir.File("missing").c_str()));

    // The two times differ so that a mix-up of access and modification time would show.
    struct utimbuf times = {1000000, 2000000}; // access, modification
    ASSERT_EQ(0, utime(file.c_str(), &times));
    EXPECT_EQ(2000000, filetime(file.c_str(), 'm'));
    EXPECT_EQ(2000000, filetime(file.c_str(), 'M'));
    EXPECT_EQ(1000000, filetime(file.c_str(), 'a'));
    // The system stamps the change time itself when utime runs, so it is the present, far beyond
    // 2000000 seconds (about 23 days after the start of 1970).
    EXPECT_GT(filetime(file.c_str(), 'C'), 2000000);
    // The two failures differ: an unknown letter gives -1, a missing file gives 0.
    EXPECT_EQ(-1, filetime(file.c_str(), 'x'));
    EXPECT_EQ(0, filetime(dir.File("missing").c_str(), 'm'));

    // The entry put in beforehand shows that dirents appends instead of replacing. Sorting is
    // needed because directory order is unspecified, and the exact comparison also proves that "."
    // and ".." are left out.
    std::vector<std::string> names = {"kept"};
    dirents(dir.Path().c_str(), names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"f.txt", "kept", "sub"}), names);
    // A folder that cannot be read leaves the list as it was.
    dirents(dir.File("missing").c_str(), names);
    EXPECT_EQ(3u, names.size());
}

TEST(Split, DropsEmptyPiecesAndStopsAtNul)
{
    struct Case
    {
        std::string text;
        std::string delims;
        std::vector<std::string> tokens;
    };
    // Runs of delimiters, and those at either end, yield no empty tokens, and an empty delimiter
    // set leaves the text whole. The last text needs its explicit length of 7 to carry the
    // embedded NUL; splitting ends there, so "c" and "d" never appear.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {"  one two\tthree ", " \t", {"one", "two", "three"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"abc", "", {"abc"}},
        {std::string("a b\0c d", 7), " ", {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        // Starts with one element to show that Split adds to the caller's vector without clearing
        // it.
        std::vector<std::string> out = {"first"};
        Split(c.text, out, c.delims);
        std::vector<std::string> expected = {"first"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(expected, out) << c.text;
    }
}

TEST(Formatting, AsprintfShortAndLong)
{
    char* text = nullptr;
    // Returns the length without the terminator and hands over a buffer that the caller must free.
    EXPECT_EQ(5, tolva_asprintf(&text, "%s-%d", "ab", 12));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("ab-12", text);
    free(text);

    // Long enough to show that the result is not cut to some small fixed buffer.
    const std::string longText(2000, 'q');
    text = nullptr;
    EXPECT_EQ(2000, tolva_asprintf(&text, "%s", longText.c_str()));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(longText, text);
    free(text);

    // An empty result is still an allocated string, not a null pointer, and is freed like the
    // others.
    EXPECT_EQ(0, tolva_asprintf(&text, "%s", ""));
    EXPECT_STREQ("", text);
    free(text);

    EXPECT_EQ(-1, tolva_asprintf(nullptr, "x"));
}

TEST(Formatting, FopenfFormatsTheName)
{
    TempDir dir;
    FILE* fp = fopenf("w", "%s/file-%d.txt", dir.Path().c_str(), 7);
    ASSERT_NE(nullptr, fp);
    fputs("hello", fp);
    fclose(fp);
    EXPECT_EQ("hello", ToolsTest::ReadWholeFile(dir.File("file-7.txt")));

    errno = 0;
    // The lookup fails at the absent folder "none" before it reaches the 1500-character name,
    // hence ENOENT. The name also makes fopenf format a long path, and errno must survive whatever
    // it does after the failed open.
    EXPECT_EQ(nullptr, fopenf("r", "%s/none/%s", dir.Path().c_str(), std::string(1500, 'n').c_str()));
    EXPECT_EQ(ENOENT, errno);
}

TEST(TestPaths, FindTheBuildAndTheSources)
{
    // What the tests load and read is found from the program's own place.
    EXPECT_TRUE(std::ifstream(std::string(DOCODBC_BINARY_DIR) + "/CMakeCache.txt").good()) << DOCODBC_BINARY_DIR;
    EXPECT_TRUE(std::ifstream(std::string(DOCODBC_SOURCE_DIR) + "/tools/str.h").good()) << DOCODBC_SOURCE_DIR;
}
