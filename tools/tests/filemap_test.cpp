// File maps, swap file names and the cache size.
#include "helpers.h"

#include "tools/filemap.h"
#include "tools/plat.h"
#include "tools/tools_util.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using ToolsTest::TempDir;

namespace {

// Checks file maps through their calls and their frame and descriptor fields, then swap file names
// and the cache size. Asking for a view is what drives a map: it moves or resizes the single frame
// and, where needed, lengthens the file, so the tests look at frame bounds and file size after
// views. The helpers ask the kernel, not the map, about a descriptor's size, state and name.
// Expected sizes are multiples of the page size read here, so they hold for other page sizes too.
const unsigned long s_page = static_cast<unsigned long>(getpagesize());

// A failed fstat gives -1, which no expected size equals.
off_t FileSize(int in_fd)
{
    struct stat info;
    return (0 == fstat(in_fd, &info)) ? info.st_size : -1;
}

// F_GETFD fails on a descriptor that is not open and leaves the file itself untouched.
bool IsOpen(int in_fd)
{
    return -1 != fcntl(in_fd, F_GETFD);
}

// The link names the file behind the descriptor; Linux adds "(deleted)" to it once the name is
// gone.
std::string LinkTarget(int in_fd)
{
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(in_fd);
    // readlink writes no terminating zero, so the returned length decides where the string ends.
    const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
    return (length < 0) ? "" : std::string(target, static_cast<size_t>(length));
}

// Restores TMPDIR at the end.
class TmpdirGuard
{
public:
    // m_had is declared first and so is set before m_value, which depends on it. The value is
    // copied because a later setenv may invalidate what getenv returned.
    TmpdirGuard() : m_had(nullptr != getenv("TMPDIR")), m_value(m_had ? getenv("TMPDIR") : "") {}
    ~TmpdirGuard()
    {
        // An unset variable and an empty one are different states, so each is put back as it was.
        if (m_had)
        {
            setenv("TMPDIR", m_value.c_str(), 1);
        }
        else
        {
            unsetenv("TMPDIR");
        }
    }

private:
    bool m_had;
    std::string m_value;
};

} // namespace

TEST(Filemap, FramesizeMustBeAPowerOfTwoOfTwoPages)
{
    TempDir dir;
    const int fd = open(dir.File("f").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Zero and one page are too small; three and six pages are whole pages but not powers of two.
    for (const unsigned long bad : {0ul, s_page, 3 * s_page, 6 * s_page})
    {
        // Cleared so that an EINVAL left by the previous round cannot pass for this one.
        errno = 0;
        EXPECT_EQ(nullptr, filemap_create_with_file(fd, bad)) << bad;
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(nullptr, filemap_create(dir.File("named").c_str(), bad));
        EXPECT_NE(0, access(dir.File("named").c_str(), F_OK)); // refused before creating anything
    }
    EXPECT_EQ(nullptr, filemap_create_with_file(-1, 2 * s_page));
    filemap_s* map = filemap_create_with_file(fd, 2 * s_page);
    ASSERT_NE(nullptr, map);
    filemap_destroy(map);
    filemap_destroy(nullptr);
    // The caller's descriptor stays open.
    EXPECT_TRUE(IsOpen(fd));
    close(fd);
}

TEST(Filemap, UnnamedScratchFileLeavesNoName)
{
    TmpdirGuard guard;
    // With an empty TMPDIR the file is expected under /tmp, just as the prefix below says.
    setenv("TMPDIR", "", 1);
    filemap_s* map = filemap_create(nullptr, 8388608);
    ASSERT_NE(nullptr, map);
    const std::string target = LinkTarget(map->_hnd);
    EXPECT_EQ(0u, target.find("/tmp/tolva.")) << target;
    EXPECT_NE(std::string::npos, target.find("(deleted)")) << target;
    EXPECT_NE(-1, fcntl(map->_hnd, F_GETFD) & FD_CLOEXEC);
    filemap_destroy(map);

    TempDir dir;
    setenv("TMPDIR", dir.Path().c_str(), 1);
    map = filemap_create(nullptr, 2 * s_page);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(0u, LinkTarget(map->_hnd).find(dir.Path() + "/tolva."));
    std::vector<std::string> names;
    // The map is still open here, so an empty directory shows that the name went away while the
    // file was in use.
    dirents(dir.Path().c_str(), names);
    EXPECT_TRUE(names.empty());
    filemap_destroy(map);
}

TEST(Filemap, NamedFileIsNewAndOwnerOnly)
{
    TempDir dir;
    const std::string name = dir.File("map");
    // With no mask in force, the mode 0600 must come from the creating call itself. The old mask
    // returns before the assertion, which may leave the test early.
    const mode_t oldMask = umask(0);
    filemap_s* map = filemap_create(name.c_str(), 2 * s_page);
    umask(oldMask);
    ASSERT_NE(nullptr, map);
    struct stat info;
    ASSERT_EQ(0, stat(name.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    filemap_destroy(map);

    // An existing file, or a link planted at the name, is never opened.
    errno = 0;
    EXPECT_EQ(nullptr, filemap_create(name.c_str(), 2 * s_page));
    EXPECT_EQ(EEXIST, errno);
    const std::string victim = dir.File("victim");
    ToolsTest::WriteWholeFile(victim, "precious");
    ASSERT_EQ(0, symlink(victim.c_str(), dir.File("link").c_str()));
    EXPECT_EQ(nullptr, filemap_create(dir.File("link").c_str(), 2 * s_page));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ("precious", ToolsTest::ReadWholeFile(victim));
}

TEST(Filemap, ViewsGrowTheFileAndReuseTheFrame)
{
    filemap_s* map = filemap_create(nullptr, 2 * s_page);
    ASSERT_NE(nullptr, map);
    unsigned char* first = filemap_view(map, 0, 10);
    ASSERT_NE(nullptr, first);
    // Ten bytes are rounded up to one whole page, in the file as in the frame.
    EXPECT_EQ(static_cast<off_t>(s_page), FileSize(map->_hnd));
    EXPECT_EQ(s_page, filemap_size(map));
    memcpy(first, "0123456789", 10);

    // A copy, since the map's own frame may change in the next call. Bytes 100 to 149 lie inside
    // the first page, so neither the bounds nor the address may move.
    const filemap_frame_s frame = map->_frame;
    unsigned char* inside = filemap_view(map, 100, 50);
    EXPECT_EQ(first + 100, inside);
    EXPECT_EQ(frame.lo, map->_frame.lo);
    EXPECT_EQ(frame.hi, map->_frame.hi);

    // Same start, longer: resized; the bytes stay.
    unsigned char* longer = filemap_view(map, 0, 3 * s_page + 1);
    ASSERT_NE(nullptr, longer);
    // Three pages and one byte round up to four pages, which is also more than the frame size of
    // two pages given at creation.
    EXPECT_EQ(static_cast<off_t>(4 * s_page), FileSize(map->_hnd));
    EXPECT_EQ(0, memcmp(longer, "0123456789", 10));
    // Written through this frame and read back below through another one, at the same file offset.
    longer[2 * s_page + 5] = 'x';

    // Outside the frame: a new frame at another start.
    ASSERT_NE(nullptr, filemap_view(map, 5 * s_page, 1));
    EXPECT_EQ(5 * s_page, map->_frame.lo);
    EXPECT_EQ(static_cast<off_t>(6 * s_page), FileSize(map->_hnd));
    unsigned char* back = filemap_view(map, 2 * s_page + 5, 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ('x', *back);
    // The start is rounded down to a page, so offset 2 * s_page + 5 gives a frame from page 2 to
    // page 3 that holds just the page asked for.
    EXPECT_EQ(2 * s_page, map->_frame.lo);
    EXPECT_EQ(3 * s_page, map->_frame.hi);
    // The file is never shortened.
    EXPECT_EQ(static_cast<off_t>(6 * s_page), FileSize(map->_hnd));
    filemap_destroy(map);
}

TEST(Filemap, CloneReadsButNeverGrows)
{
    filemap_s* map = filemap_create(nullptr, 2 * s_page);
    ASSERT_NE(nullptr, map);
    memcpy(filemap_view(map, 0, 8), "original", 8);
    filemap_s* clone = filemap_clone(map);
    ASSERT_NE(nullptr, clone);
    // Kept aside because the clone is gone when the descriptor is checked at the end.
    const int cloneFd = clone->_hnd;
    EXPECT_NE(map->_hnd, cloneFd);
    const unsigned char* seen = filemap_view(clone, 0, 8);
    ASSERT_NE(nullptr, seen);
    EXPECT_EQ(0, memcmp(seen, "original", 8));

    // The original grows the file; the clone learns of it only from filemap_size.
    ASSERT_NE(nullptr, filemap_view(map, 5 * s_page, 1));
    // The clone still goes by the one-page size it knew when it was made; filemap_size below
    // refreshes that to six pages, and the same view then succeeds.
    EXPECT_EQ(nullptr, filemap_view(clone, 5 * s_page, 1));
    EXPECT_EQ(6 * s_page, filemap_size(clone));
    EXPECT_NE(nullptr, filemap_view(clone, 5 * s_page, 1));
    // The first byte past the end: a clone refuses it where the original would lengthen the file.
    EXPECT_EQ(nullptr, filemap_view(clone, 6 * s_page, 1));
    EXPECT_EQ(static_cast<off_t>(6 * s_page), FileSize(map->_hnd));

    filemap_destroy(clone);
    EXPECT_FALSE(IsOpen(cloneFd));
    EXPECT_TRUE(IsOpen(map->_hnd));
    filemap_destroy(map);
}

TEST(Filemap, DumpLine)
{
    TempDir dir;
    filemap_s* map = filemap_create(nullptr, 2 * s_page);
    ASSERT_NE(nullptr, map);
    // Gives the file one page and the original a frame before cloning. The clone takes over the
    // size but starts without a frame, hence its [0, 0] and (nil) in the dump.
    filemap_view(map, 0, 1);
    filemap_s* clone = filemap_clone(map);
    FILE* fp = fopen(dir.File("dump").c_str(), "w+");
    filemap_dump(map, fp);
    filemap_dump(clone, fp);
    fclose(fp);
    const std::string page = std::to_string(s_page);
    EXPECT_TRUE(ToolsTest::Matches(
        ToolsTest::ReadWholeFile(dir.File("dump")),
        "FILEMAP 0x[0-9a-f]+ \\{ fd=[0-9]+ filesize=" + page + " framesize=" + std::to_string(2 * s_page) +
            " frame=\\[0, " + page + "\\] addr=0x[0-9a-f]+ \\}\n"
            "FILEMAP 0x[0-9a-f]+ \\{ fd=[0-9]+ filesize=" + page + " framesize=[0-9]+ frame=\\[0, 0\\] addr=\\(nil\\) CLONE\\}\n"))
        << ToolsTest::ReadWholeFile(dir.File("dump"));
    filemap_destroy(clone);
    filemap_destroy(map);
}

TEST(Plat, SwapFileNamesCountUp)
{
    const std::string prefix = "AA650EFD-D86D-416B-90C6-C5A2C5C0E49D-" + std::to_string(getpid()) + "-";
    const std::string one = GetSwapFileName();
    const std::string two = GetSwapFileName();
    ASSERT_EQ(0u, one.find(prefix));
    ASSERT_EQ(0u, two.find(prefix));
    ASSERT_EQ(".swp", one.substr(one.size() - 4));
    // atol stops at the dot of ".swp", leaving the counter alone.
    const long first = atol(one.c_str() + prefix.size());
    EXPECT_GE(first, 1);
    EXPECT_EQ(prefix + std::to_string(first + 1) + ".swp", two);
    EXPECT_EQ(std::string::npos, one.find('/'));
}

TEST(Plat, L2CacheSizeOrMinusOne)
{
    ToolsTest::QuietTrace quiet;
    // sysconf may answer 0 or -1 where the size is unknown; both must come out as -1.
    const long reported = sysconf(_SC_LEVEL2_CACHE_SIZE);
    EXPECT_EQ((reported > 0) ? static_cast<int>(reported) : -1, GetL2CacheSize());
}
