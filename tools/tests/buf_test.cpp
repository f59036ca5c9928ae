// Tests of buf: BufFit, BufPrintf, BufMapped, BufOps, BufFile, BufHexdump, BufRmpath, BufMalloca, Buffer.
#include "helpers.h"

#include "tools/Buffer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tolva;
using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

// Huge allocations must fail with null (and so bad_alloc) rather than stop
// the sanitizer build.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

// Builds the string from a pointer and a length, so zero bytes inside the data survive and no
// terminator is needed. Bytes already consumed are left out, because the copy starts at the read
// position.
std::string Unread(const BUF& in_buf)
{
    return std::string(reinterpret_cast<const char*>(buf_head(&in_buf)), buf_len(&in_buf));
}

// Returns the exception's text so that a test can compare the whole message. When nothing is
// thrown the marker text comes back instead, and the comparison fails with a readable difference.
// Only exceptions derived from std::exception are turned into text; others pass through.
std::string ThrownText(const std::function<void()>& in_run)
{
    try
    {
        in_run();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "<no throw>";
}

// Runs in_check in a child process; true when it exited with 0.
bool InChild(const std::function<int()>& in_check)
{
    // The child works on its own copy of memory and descriptors, so signal settings, resource
    // limits and redirected streams set by in_check never reach the test process.
    const pid_t child = fork();
    if (0 == child)
    {
        // _exit skips exit handlers and does not flush stdio. Otherwise output that the parent had
        // buffered before the fork could be printed twice. A check that writes to a stdio stream
        // must therefore flush it itself.
        _exit(in_check());
    }
    int status = 0;
    return (child == waitpid(child, &status, 0)) && WIFEXITED(status) && (0 == WEXITSTATUS(status));
}

} // namespace

// ---------------------------------------------------------------------------
// Growth
// ---------------------------------------------------------------------------

TEST(BufFit, PowersOfTwoAfterPacking)
{
    struct Case
    {
        size_t fill;   // bytes put first
        size_t drop;   // of which consumed
        size_t need;
        size_t size;   // size after _buf_fit
    };
    // The size is the unread bytes plus the need, rounded up to a power of two and at least 8. For
    // {5, 0, 11} that is 5 + 11 = 16, an exact fit, while {8, 0, 1} needs 9 and so gets 16. In {3,
    // 3, 5} everything put was consumed, so only 5 counts and 8 is enough. A need of 0 still gives
    // 8.
    const Case cases[] = {
        {0, 0, 1, 8}, {0, 0, 9, 16}, {5, 0, 11, 16}, {0, 0, 8, 8}, {3, 3, 5, 8}, {0, 0, 0, 8}, {8, 0, 1, 16},
    };
    for (const Case& c : cases)
    {
        BUF buf = BUF_INIT;
        const std::string bytes(c.fill, 'f');
        buf_put(&buf, bytes.data(), bytes.size());
        buf_lose(&buf, c.drop);
        _buf_fit(&buf, c.need);
        EXPECT_EQ(c.size, buf.size) << c.fill << "/" << c.drop << " + " << c.need;
        // Whatever was consumed, the unread bytes must now start at the front, so put equals the
        // number of bytes left.
        EXPECT_EQ(0u, buf.get);
        EXPECT_EQ(c.fill - c.drop, buf.put);
        buf_exit(&buf);
    }
}

TEST(BufFit, PacksAndShrinksAHeapBuffer)
{
    BUF buf = BUF_INIT;
    buf_fit(&buf, 1024);
    ASSERT_EQ(1024u, buf.size);
    // Writes straight into the storage; the bytes do not count as content until buf_gain moves put
    // past them.
    for (size_t i = 0; i < 1020; ++i)
    {
        buf.data[i] = static_cast<unsigned char>(i);
    }
    buf_gain(&buf, 1020);
    buf_lose(&buf, 1000);
    // Unread are 1020 - 1000 = 20 bytes and the free tail is 1024 - 1020 = 4, too little for 10.
    // The buffer is therefore rebuilt for 20 + 10 = 30 bytes, which rounds to 32, smaller than
    // before.
    buf_fit(&buf, 10);
    EXPECT_EQ(32u, buf.size);
    EXPECT_EQ(0u, buf.get);
    ASSERT_EQ(20u, buf.put);
    for (size_t i = 0; i < 20; ++i)
    {
        // The surviving bytes are the ones written at index 1000 and up. The cast wraps both sides
        // alike: 1000 is stored as 1000 - 3 * 256 = 232.
        EXPECT_EQ(static_cast<unsigned char>(1000 + i), buf.data[i]);
    }
    buf_fit(&buf, 12); // room is enough: nothing moves
    EXPECT_EQ(32u, buf.size);
    buf_exit(&buf);
}

TEST(BufFit, LocalBufferMovesToTheHeapOnPrintf)
{
    BUF_LOCAL(local);
    EXPECT_EQ(buf_local_max, local.size());
    EXPECT_TRUE(buf_malloced(local.buf()));
    local.printf("%s", "short");
    EXPECT_TRUE(buf_malloced(local.buf())); // still on the stack
    EXPECT_EQ(1008u, local.size());

    local.clear();
    // The 2000 characters and their terminator need 2001 bytes. That is more than the local
    // storage holds, so the text moves to a heap block of 2048, the next power of two.
    const std::string text(2000, 't');
    buf_printf(local.buf(), "%s", text.c_str());
    EXPECT_FALSE(buf_malloced(local.buf()));
    EXPECT_EQ(2048u, local.size());
    EXPECT_EQ(2000u, local.buf()->put);
    EXPECT_EQ(text, Unread(*local.buf()));
    EXPECT_EQ('\0', local.buf()->data[2000]); // terminated, not counted
}

TEST(BufPrintf, AppendsAndGrows)
{
    BUF buf = BUF_INIT;
    // An empty result still allocates, since the formatted text needs room for its terminator even
    // though put stays 0.
    buf_printf(&buf, "%s", "");
    EXPECT_EQ(0u, buf.put);
    EXPECT_EQ(8u, buf.size);
    for (int i = 0; i < 100; ++i)
    {
        buf_printf(&buf, "%d,", i);
    }
    std::string expected;
    for (int i = 0; i < 100; ++i)
    {
        expected += std::to_string(i) + ",";
    }
    EXPECT_EQ(expected, Unread(buf));
    // The text has 10 * 2 + 90 * 3 = 290 bytes, commas included. With the terminator that is 291,
    // too many for 256, so repeated growth ends at 512.
    EXPECT_EQ(512u, buf.size);
    buf_exit(&buf);
}

// ---------------------------------------------------------------------------
// Mapped buffers
// ---------------------------------------------------------------------------

TEST(BufMapped, GrowingThrowsAndLeavesTheBufferAlone)
{
    unsigned char area[4] = {};
    BUF buf;
    buf_map_write(&buf, area, sizeof(area));
    EXPECT_TRUE(buf_mapped(&buf));
    EXPECT_EQ(0u, buf.put);
    buf_printf(&buf, "%s", "ab");
    EXPECT_EQ("ab", Unread(buf));

    // Two of the four bytes are in use, so the four characters of "cdef" cannot fit. Growing would
    // mean replacing memory that the caller owns, hence the exception. The message is compared in
    // full, including the function name and the count of bytes left.
    EXPECT_EQ("Tolva::buf_vprintf(): Not enough space left (2 bytes), and cannot reallocate as it was a mapped buffer!",
              ThrownText([&] { buf_printf(&buf, "%s", "cdef"); }));
    EXPECT_EQ(2u, buf.put);
    EXPECT_EQ("Tolva::_buf_fit(): Cannot grow as size unalterable due to being set by buf_map*()",
              ThrownText([&] { buf_put(&buf, "xyz", 3); }));
    // Trimming is refused for the same reason as growing. After all three failures put and data
    // must be unchanged, so a caller can catch the exception and go on using the buffer.
    EXPECT_EQ("Tolva::buf_fix(): Size unalterable due to being set by buf_map*()", ThrownText([&] { buf_fix(&buf); }));
    EXPECT_EQ(2u, buf.put);
    EXPECT_EQ(area, buf.data);
    buf_exit(&buf); // caller memory is left alone
    EXPECT_EQ(nullptr, buf.data);
}

TEST(BufMapped, ReadMapping)
{
    const char text[] = "hello";
    Buf buf;
    // Mapping for reading counts all five bytes as content at once, so nothing is left to write
    // into. get() then takes 'h' and lose(2) takes "el", leaving "lo".
    buf.map(text, 5);
    EXPECT_EQ(5u, buf.len());
    EXPECT_EQ(0u, buf.left());
    EXPECT_EQ('h', buf.get());
    buf.lose(2);
    EXPECT_EQ("lo", Unread(*buf.buf()));
}

// ---------------------------------------------------------------------------
// Small operations
// ---------------------------------------------------------------------------

TEST(BufOps, PutGetPackFixFillOwn)
{
    Buf buf;
    buf.puts("hello world");
    // With an explicit length only that many characters are taken, here the "!" alone. The put
    // below adds a zero byte and an 'x', which makes 11 + 1 + 2 = 14 bytes.
    buf.puts("!?", 1);
    buf.put("\0x", 2);
    EXPECT_EQ(14u, buf.len());
    EXPECT_EQ('h', buf.get());
    buf.lose(5);
    buf.pack();
    EXPECT_EQ(0u, buf.buf()->get);
    // One byte read and five dropped remove "hello ", leaving 14 - 6 = 8. The expected string
    // needs its explicit length, or it would end at the embedded zero byte.
    EXPECT_EQ(std::string("world!\0x", 8), Unread(*buf.buf()));
    buf.fix();
    EXPECT_EQ(8u, buf.size());

    // Both records now point at the same heap block, so it may be released through one of them
    // only. That is why the test never calls buf_exit on owned.
    BUF owned = buf_own(buf.buf()); // heap storage is handed over as it is
    EXPECT_EQ(buf.buf()->data, owned.data);

    BUF_LOCAL(local);
    local.puts("abc");
    local.lose(1);
    local.fix(); // temporary storage stays as it is
    EXPECT_EQ(buf_local_max, local.size());
    EXPECT_TRUE(buf_malloced(local.buf()));
    // Temporary storage cannot outlive its scope, so here the unread bytes are copied to a new
    // heap block. The cleared flag marks it as ordinary heap storage, and this copy does need its
    // own buf_exit.
    BUF copy = buf_own(local.buf());
    EXPECT_EQ(0u, copy.flag);
    EXPECT_EQ("bc", Unread(copy));
    EXPECT_NE(local.buf()->data, copy.data);
    buf_exit(&copy);

    // Filling covers the whole storage and drops the earlier read position: the length equals the
    // full size although one byte had been consumed before.
    buf_fill(local.buf(), 'z');
    EXPECT_EQ(buf_local_max, local.len());
    EXPECT_EQ(std::string(buf_local_max, 'z'), Unread(*local.buf()));

    Buf other;
    other.puts("other");
    // The swap exchanges the storage together with its kind, so other now refers to the temporary
    // block of local. It must not be used beyond the scope in which that block lives.
    other.swap(local);
    EXPECT_EQ("other", Unread(*local.buf()));
    EXPECT_TRUE(buf_malloced(other.buf()));

    buf.clear();
    EXPECT_EQ(0u, buf.len());
    // Clearing forgets the content but keeps the storage, so the 8 bytes can be used again without
    // allocating.
    EXPECT_EQ(8u, buf.size());
}

TEST(BufOps, ExitZeroesAndKeepsErrno)
{
    BUF buf = BUF_INIT;
    buf_puts(&buf, "data", -1);
    // Cleanup often runs on an error path, so buf_exit must not disturb the errno that the caller
    // is about to report.
    errno = EXDEV;
    buf_exit(&buf);
    EXPECT_EQ(EXDEV, errno);
    EXPECT_EQ(nullptr, buf.data);
    EXPECT_EQ(0u, buf.size + buf.flag + buf.get + buf.put);
    buf_exit(nullptr);
    buf_fix(&buf); // an empty heap buffer stays empty
    EXPECT_EQ(nullptr, buf.data);
}

TEST(BufOps, BrokenInvariantsAreFatal)
{
    ToolsTest::QuietTrace quiet;
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* pattern;
    };
    // The patterns are regular expressions matched against the error output of the dying process,
    // hence the escaped plus signs and parentheses.
    const Case cases[] = {
        {"gain",
         [] {
             BUF buf = BUF_INIT;
             buf_fit(&buf, 4);
             // A request for 4 gives a size of 8, so 9 is the smallest count that breaks the
             // limit.
             buf_gain(&buf, 9);
         },
         "Assertion failed: my->put \\+ n <= my->size"},
        {"gain wraps",
         [] {
             BUF buf = BUF_INIT;
             buf_fit(&buf, 4);
             buf_gain(&buf, 1);
             // With put at 1, adding SIZE_MAX wraps round to 0, which would pass a plain
             // comparison with the size. The check has to catch the wrap itself.
             buf_gain(&buf, SIZE_MAX);
         },
         "Assertion failed: my->put \\+ n <= my->size"},
        {"lose",
         [] {
             BUF buf = BUF_INIT;
             buf_puts(&buf, "ab", -1);
             buf_lose(&buf, 3);
         },
         "Assertion failed: my->get \\+ n <= my->put"},
        {"get", [] {
             BUF buf = BUF_INIT;
             buf_get(&buf);
         },
         "Assertion failed: buf_leng\\(my\\)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_DEATH(c.run(), c.pattern) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

TEST(BufFile, SaveAndLoadRoundTrip)
{
    TempDir dir;
    const std::string path = dir.File("data");
    std::string content;
    // As 7 and 256 share no factor, each run of 256 steps yields every byte value once. Zeros,
    // line ends and high bytes must all survive the round trip.
    for (int i = 0; i < 10000; ++i)
    {
        content += static_cast<char>(i * 7);
    }
    BUF out = BUF_INIT;
    buf_put(&out, content.data(), content.size());
    buf_lose(&out, 10);
    ASSERT_EQ(0, buf_save(&out, path.c_str()));
    EXPECT_EQ(0u, buf_len(&out)); // all consumed
    EXPECT_EQ(content.substr(10), ReadWholeFile(path));
    buf_exit(&out);

    BUF in = BUF_INIT;
    // Loading appends to what is already there, so the existing text must stay in front of the
    // file's bytes.
    buf_puts(&in, "head:", -1);
    ASSERT_EQ(0, buf_load(&in, path.c_str()));
    EXPECT_EQ("head:" + content.substr(10), Unread(in));
    EXPECT_EQ(in.put, in.size); // trimmed
    buf_exit(&in);
}

TEST(BufFile, EdgeSizes)
{
    TempDir dir;
    BUF empty = BUF_INIT;
    // Saving a buffer that never had storage must still succeed and create the file, with length
    // 0.
    ASSERT_EQ(0, buf_save(&empty, dir.File("empty").c_str()));
    struct stat info;
    ASSERT_EQ(0, stat(dir.File("empty").c_str(), &info));
    EXPECT_EQ(0, info.st_size);
    ASSERT_EQ(0, buf_load(&empty, dir.File("empty").c_str()));
    EXPECT_EQ(0u, buf_len(&empty));
    buf_exit(&empty);

    // A length that is itself a power of two shows that detecting the end of the file leaves no
    // extra space behind: the size is 4096 again after loading.
    WriteWholeFile(dir.File("page"), std::string(4096, 'p'));
    BUF page = BUF_INIT;
    ASSERT_EQ(0, buf_load(&page, dir.File("page").c_str()));
    EXPECT_EQ(4096u, buf_len(&page));
    EXPECT_EQ(4096u, page.size);
    buf_exit(&page);

    // Files of /proc claim size 0 but have content.
    BUF proc = BUF_INIT;
    // The loader must read until the end of the file and cannot take the reported size as the
    // amount to expect.
    ASSERT_EQ(0, buf_load(&proc, "/proc/self/status"));
    EXPECT_NE(std::string::npos, Unread(proc).find("Pid:"));
    buf_exit(&proc);
}

TEST(BufFile, LoadIntoMappedMemoryTakesWhatFits)
{
    TempDir dir;
    WriteWholeFile(dir.File("four"), "abcd");
    unsigned char area[4];
    BUF buf;
    buf_map_write(&buf, area, sizeof(area));
    // The file fills the area exactly. Loading must succeed without asking for a spare byte, as
    // mapped memory cannot grow to provide one.
    EXPECT_EQ(0, buf_load(&buf, dir.File("four").c_str()));
    EXPECT_EQ("abcd", Unread(buf));

    WriteWholeFile(dir.File("five"), "abcde");
    // Mapping again resets the positions, since the previous load left the record full. The fifth
    // byte then has no place and the load throws instead of cutting the content.
    buf_map_write(&buf, area, sizeof(area));
    EXPECT_THROW(buf_load(&buf, dir.File("five").c_str()), std::runtime_error);
}

TEST(BufFile, FailuresReportMinusOneWithErrno)
{
    ToolsTest::QuietTrace quiet;
    TempDir dir;
    BUF buf = BUF_INIT;
    buf_puts(&buf, "x", -1);
    errno = 0;
    EXPECT_EQ(-1, buf_save(&buf, dir.File("missing/file").c_str()));
    EXPECT_EQ(ENOENT, errno);
    // A failed save consumes nothing, so the caller still has the data and can try another path.
    EXPECT_EQ(1u, buf_len(&buf));
    errno = 0;
    EXPECT_EQ(-1, buf_load(&buf, dir.File("missing").c_str()));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(-1, buf_load(&buf, dir.Path().c_str())); // a directory cannot be read
    buf_exit(&buf);
}

// A write the file system refuses, whether at fwrite or only at close, fails
// and removes the partial file.
TEST(BufFile, FailedWriteRemovesThePartialFile)
{
    ToolsTest::QuietTrace quiet; // the trace file would meet the size limit too
    TempDir dir;
    const std::string path = dir.File("limited");
    // 100000 bytes exceed the usual stdio buffer and meet the limit during fwrite. 1000 bytes
    // normally stay buffered until the close, so this length covers an error that appears only
    // there.
    for (const size_t length : {size_t(100000), size_t(1000)})
    {
        EXPECT_TRUE(InChild([&] {
            // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it
            // lets the write fail with EFBIG, which the code under test can report.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {100, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            BUF buf = BUF_INIT;
            const std::string content(length, 'w');
            buf_put(&buf, content.data(), content.size());
            errno = 0;
            const int result = buf_save(&buf, path.c_str());
            // Must be taken before access(), which sets errno itself when the file is gone.
            const int err = errno;
            const bool removed = 0 != access(path.c_str(), F_OK);
            return ((-1 == result) && (EFBIG == err) && removed && (length == buf_len(&buf))) ? 0 : 1;
        }))
            << length;
    }
}

TEST(BufFile, StandardStreams)
{
    TempDir dir;
    WriteWholeFile(dir.File("input"), "from stdin");
    EXPECT_TRUE(InChild([&] {
        const int fd = open(dir.File("input").c_str(), O_RDONLY);
        // Replaces standard input in the child only; the name "-" then makes buf_load read from
        // it.
        dup2(fd, STDIN_FILENO);
        BUF buf = BUF_INIT;
        const int result = buf_load(&buf, "-");
        return ((0 == result) && ("from stdin" == Unread(buf))) ? 0 : 1;
    }));
    EXPECT_TRUE(InChild([&] {
        const int fd = open(dir.File("output").c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(fd, STDOUT_FILENO);
        BUF buf = BUF_INIT;
        buf_puts(&buf, "to stdout", -1);
        const int result = buf_save(&buf, nullptr);
        // The child leaves through _exit, which does not flush, so without this the text could
        // stay in the stdio buffer and the file would be empty.
        fflush(stdout);
        return (0 == result) ? 0 : 1;
    }));
    EXPECT_EQ("to stdout", ReadWholeFile(dir.File("output")));
}

// ---------------------------------------------------------------------------
// Dumps and paths
// ---------------------------------------------------------------------------

TEST(BufHexdump, RowsOfThirtyTwoBytes)
{
    TempDir dir;
    const std::string path = dir.File("dump");
    FILE* out = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, out);
    // A row shows two groups of 16 characters with a space between them, then the hex bytes. The
    // 17th byte opens the second group, so 15 blanks pad the text, and a double space separates 50
    // from 51.
    hexdumpf(out, "ABCDEFGHIJKLMNOPQ", 17, "tag");
    hexdumpf(out, "x", 0, "none"); // writes nothing
    // Bytes that cannot be printed appear as dots, and an empty label also drops the tab. The
    // padding is 14 cells for the first group, 1 for the gap and 16 for the second. The high byte
    // must print as 80, without sign extension.
    hexdumpf(out, "\n\x80", 2, "");
    fclose(out);
    EXPECT_EQ("tag\t  ABCDEFGHIJKLMNOP Q" + std::string(15, ' ') +
                  "| 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  51\n"
                  "  .." + std::string(14 + 1 + 16, ' ') + "| 0A 80\n",
              ReadWholeFile(path));
}

TEST(BufHexdump, BufDumpDescribesTheRecord)
{
    TempDir dir;
    const std::string path = dir.File("dump");
    FILE* out = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, out);
    BUF buf = BUF_INIT;
    buf_puts(&buf, "abc", -1);
    buf_dump(&buf, out);
    unsigned char area[2];
    BUF mapped;
    buf_map_write(&mapped, area, 2);
    buf_dump(&mapped, out);
    fclose(out);

    char expected[256];
    // The addresses differ from run to run, so the expected text is built from the live records.
    // The mapped buffer holds nothing unread and is therefore shown on one line, without rows.
    snprintf(expected, sizeof(expected),
             "BUF %p { data=%p size=8 get=0 put=3 \n  abc%s| 61 62 63\n}\n"
             "BUF %p { data=%p mapped size=2 get=0 put=0 }\n",
             static_cast<void*>(&buf), static_cast<void*>(buf.data), std::string(13 + 1 + 16, ' ').c_str(),
             static_cast<void*>(&mapped), static_cast<void*>(area));
    EXPECT_EQ(expected, ReadWholeFile(path));
    buf_exit(&buf);
}

TEST(BufRmpath, RemovesATreeWithoutFollowingLinks)
{
    TempDir dir;
    const std::string keep = dir.File("keep");
    ASSERT_EQ(0, mkdir(keep.c_str(), 0700));
    WriteWholeFile(keep + "/precious", "x");
    const std::string tree = dir.File("tree");
    ASSERT_EQ(0, mkdir(tree.c_str(), 0700));
    ASSERT_EQ(0, mkdir((tree + "/sub").c_str(), 0700));
    WriteWholeFile(tree + "/a", "a");
    WriteWholeFile(tree + "/sub/b", "b");
    // The link points at a directory outside the tree. Removal has to delete the link itself;
    // following it would destroy the file in keep.
    ASSERT_EQ(0, symlink(keep.c_str(), (tree + "/link").c_str()));

    EXPECT_EQ(0, rmpath(tree.c_str()));
    EXPECT_NE(0, access(tree.c_str(), F_OK));
    EXPECT_EQ("x", ReadWholeFile(keep + "/precious"));

    WriteWholeFile(dir.File("single"), "s");
    EXPECT_EQ(0, rmpath(dir.File("single").c_str()));
    EXPECT_NE(0, access(dir.File("single").c_str(), F_OK));
    EXPECT_NE(0, rmpath(dir.File("absent").c_str()));
}

// ---------------------------------------------------------------------------
// Scratch blocks and allocation
// ---------------------------------------------------------------------------

TEST(BufMalloca, StackOrHeapByMarker)
{
    // 1024 is the largest request served from the stack and 1025 the first that goes to the heap.
    // The kind is recorded in a marker 16 bytes before the returned pointer, where _freea looks
    // for it.
    void* small = _malloca(1024);
    void* large = _malloca(1025);
    EXPECT_EQ(_malloca_stack_marker, static_cast<char*>(small)[-16]);
    EXPECT_EQ(_malloca_heap_marker, static_cast<char*>(large)[-16]);
    memset(small, 1, 1024);
    memset(large, 2, 1025);
    _freea(large);
    _freea(small);
    // Only the stack block can be inspected after its release, because its memory lives until the
    // function returns. The heap block is already gone.
    EXPECT_EQ(_malloca_freed_marker, static_cast<char*>(small)[-16]);
    _freea(nullptr);

    ToolsTest::QuietTrace quiet;
    // The first release overwrote the marker, so a second one matches neither the stack nor the
    // heap value and stops the program.
    EXPECT_DEATH(_freea(small), "Assertion failed: \\(_malloca_heap_marker == type\\) \\|\\| "
                                "\\(_malloca_stack_marker == type\\)");
    char plain[64] = {};
    // The offset of 16 keeps the marker byte inside the array, at plain[0]. It is 0, not the heap
    // marker, so the constructor refuses to adopt the block.
    EXPECT_DEATH(Buf(plain + 16, 48, WasMallocaD()), "Assertion failed: \\(_malloca_heap_marker == type\\)");
    EXPECT_DEATH(Buf(nullptr, 48, WasMallocaD()), "Assertion failed: in_allocatedBuffer");
}

TEST(BufMalloca, AllocationHelpers)
{
    int* ints = MALLOC<int>(4);
    ints[3] = 7;
    // REALLOC takes a size in bytes, while the 4 given to MALLOC above counts elements. It also
    // updates the pointer passed in.
    REALLOC(ints, 8 * sizeof(int), false);
    EXPECT_EQ(7, ints[3]);
    free(ints);

    unsigned char* zeros = CALLOC(16);
    EXPECT_EQ(0, zeros[15]);
    free(zeros);
    char* copy = STRDUP("dup");
    EXPECT_STREQ("dup", copy);
    free(copy);
    EXPECT_EQ(nullptr, STRDUP(nullptr));

    EXPECT_THROW(MALLOC<int>(SIZE_MAX / 2), std::bad_alloc);
    char* kept = STRDUP("kept");
    // The last argument decides what a failure does to the old block: false leaves the block and
    // pointer usable, true frees the block and sets the pointer to null. With false the caller
    // must still free it.
    EXPECT_THROW(REALLOC(kept, SIZE_MAX - 64, false), std::bad_alloc);
    EXPECT_STREQ("kept", kept); // the old block survives
    EXPECT_THROW(REALLOC(kept, SIZE_MAX - 64, true), std::bad_alloc);
    EXPECT_EQ(nullptr, kept); // freed as asked
}

// ---------------------------------------------------------------------------
// Buffer
// ---------------------------------------------------------------------------

TEST(Buffer, AppendGrowsToPowersOfTwo)
{
    Buffer buffer;
    EXPECT_TRUE(buffer.Empty());
    buffer.Append("hello", 5);
    EXPECT_EQ(8u, buffer.Capacity());
    buffer.Append(" world", 6);
    EXPECT_EQ(16u, buffer.Capacity());
    EXPECT_EQ(11u, buffer.AvailableForRead());
    EXPECT_EQ(5u, buffer.AvailableForWrite());
    EXPECT_EQ(0, memcmp("hello world", buffer.ReadPtr(), 11));

    // Consumed bytes are reclaimed before growing.
    buffer.AdvanceReadPtr(10);
    // One unread byte plus 15 makes exactly 16. It fits only if the ten consumed bytes are
    // reclaimed, so the capacity must not change.
    buffer.Allow(15);
    EXPECT_EQ(16u, buffer.Capacity());
    EXPECT_EQ(1u, buffer.AvailableForRead());
    EXPECT_EQ('d', *buffer.ReadPtr());

    memcpy(buffer.WritePtr(), "xyz", 3);
    buffer.AdvanceWritePtr(3);
    buffer.RetractWritePtr(1);
    EXPECT_EQ(0, memcmp("dxy", buffer.ReadPtr(), 3));

    // Source and target share one storage here. The length to copy must be the one before the
    // append: 3 + 3 = 6 bytes, which fit in the 16 available.
    buffer.Append(buffer); // from itself
    EXPECT_EQ(0, memcmp("dxydxy", buffer.ReadPtr(), 6));

    Buffer other;
    other.Append("ab", 2);
    other.Append(buffer);
    EXPECT_EQ(0, memcmp("abdxydxy", other.ReadPtr(), 8));
    other.Swap(buffer);
    EXPECT_EQ(8u, buffer.AvailableForRead());
    buffer.Clear();
    EXPECT_TRUE(buffer.Empty());
    // The swap brought over the storage of other, whose 2 + 6 = 8 bytes fill it exactly. Once
    // cleared, all 8 can be written.
    EXPECT_EQ(8u, buffer.AvailableForWrite());
}

TEST(Buffer, LimitsAndInvariants)
{
    Buffer buffer;
    // Rounding this up to a power of two would give 2^32, which does not fit in 32 bits.
    EXPECT_THROW(buffer.Allow(0x80000001u), std::bad_alloc);
    buffer.Append("abc", 3);
    // In 32 bits, 3 + 0xFFFFFFFF wraps to 2 and would seem to fit. The request must fail instead
    // and leave the content as it was.
    EXPECT_THROW(buffer.Allow(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_EQ(3u, buffer.AvailableForRead());

    ToolsTest::QuietTrace quiet;
    EXPECT_DEATH(buffer.AdvanceReadPtr(4), "Assertion failed: in_byteCount <= AvailableForRead\\(\\)");
    // Three bytes in a capacity of 8 leave room for 5, so 6 is the first count that is refused.
    EXPECT_DEATH(buffer.AdvanceWritePtr(6), "Assertion failed: in_byteCount <= AvailableForWrite\\(\\)");
    EXPECT_DEATH(buffer.RetractWritePtr(4), "Assertion failed: in_byteCount <= AvailableForRead\\(\\)");
}
