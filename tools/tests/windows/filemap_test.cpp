// File maps on Windows over files of their own and the caller's: refused
// frame sizes, new owner-only named files, scratch files that go with their
// map, views that write through, grow the file and move, read-only clones,
// offsets past 4 GiB, and the caller's descriptor left as it was.
#include "tools/filemap.h"
#include "tools/filemap_platform.h"
#include "tools/tests/windows/owner_only.h"
#include "tools/tests/windows/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

using namespace Tolva;

namespace {

const uint64_t PAGE = filemap_page_size();
const unsigned long FRAME = static_cast<unsigned long>(2 * PAGE);

bool Exists(const std::string& in_path)
{
    return INVALID_FILE_ATTRIBUTES != GetFileAttributesA(in_path.c_str());
}

HANDLE Handle(int in_fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(in_fd));
}

int64_t FileSize(int in_fd)
{
    LARGE_INTEGER size = {};
    return GetFileSizeEx(Handle(in_fd), &size) ? size.QuadPart : -1;
}

// Bytes of the file as a plain read sees them, at a 64-bit offset.
std::string ReadAt(int in_fd, uint64_t in_offset, size_t in_length)
{
    std::string bytes(in_length, '\0');
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(in_offset);
    at.OffsetHigh = static_cast<DWORD>(in_offset >> 32);
    DWORD count = 0;
    if (!ReadFile(Handle(in_fd), &bytes[0], static_cast<DWORD>(in_length), &count, &at))
    {
        return "";
    }
    bytes.resize(count);
    return bytes;
}

std::vector<std::string> Entries(const std::string& in_folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(in_folder))
    {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Descriptor open in this process (the run time still knows it).
bool IsOpen(int in_fd)
{
    return -1 != _get_osfhandle(in_fd);
}

} // namespace

TEST(WindowsFileMap, BadFrameSizesAreRefusedBeforeAnyFileIsMade)
{
    WindowsTest::TempFolder folder("docodbc-map-");
    for (const unsigned long bad : {0ul, static_cast<unsigned long>(PAGE), static_cast<unsigned long>(3 * PAGE),
                                    static_cast<unsigned long>(6 * PAGE)})
    {
        errno = 0;
        EXPECT_EQ(nullptr, filemap_create(folder.File("named").c_str(), bad)) << bad;
        EXPECT_EQ(EINVAL, errno);
        EXPECT_FALSE(Exists(folder.File("named")));
    }
    errno = 0;
    EXPECT_EQ(nullptr, filemap_create_with_file(-1, FRAME));
    EXPECT_EQ(EBADF, errno);
}

TEST(WindowsFileMap, ANamedFileIsNewAndItsOwnersAlone)
{
    WindowsTest::TempFolder folder("docodbc-map-");
    const std::string name = folder.File("map");
    filemap_s* map = filemap_create(name.c_str(), FRAME);
    ASSERT_NE(nullptr, map);
    memcpy(filemap_view(map, 0, 8), "rowdata!", 8);

    WindowsTest::ExpectOwnerOnly(std::filesystem::path(name).wstring());
    filemap_destroy(map);

    // What the map wrote stays; the name is never opened a second time,
    // and the file there keeps its bytes.
    errno = 0;
    EXPECT_EQ(nullptr, filemap_create(name.c_str(), FRAME));
    EXPECT_EQ(EEXIST, errno);
    const int fd = _open(name.c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_LE(0, fd);
    EXPECT_EQ("rowdata!", ReadAt(fd, 0, 8));
    EXPECT_EQ(static_cast<int64_t>(PAGE), FileSize(fd));
    _close(fd);
}

TEST(WindowsFileMap, AScratchFileGoesWithItsMap)
{
    WindowsTest::TempFolder folder("docodbc-map-");
    char saved[MAX_PATH] = {};
    const DWORD had = GetEnvironmentVariableA("TMP", saved, MAX_PATH);
    // The temporary folder of the user decides where it lies.
    SetEnvironmentVariableA("TMP", folder.Path().c_str());
    filemap_s* map = filemap_create(nullptr, FRAME);
    SetEnvironmentVariableA("TMP", (0 != had) ? saved : nullptr);
    ASSERT_NE(nullptr, map);
    ASSERT_NE(nullptr, filemap_view(map, 0, 10));
    const std::vector<std::string> names = Entries(folder.Path());
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(0u, names[0].rfind("tolva.", 0)) << names[0];
    filemap_s* clone = filemap_clone(map);
    ASSERT_NE(nullptr, clone);
    filemap_destroy(map);
    // The clone's handle keeps it until the clone goes too.
    EXPECT_NE(nullptr, filemap_view(clone, 0, 10));
    filemap_destroy(clone);
    EXPECT_TRUE(Entries(folder.Path()).empty());
}

TEST(WindowsFileMap, ViewsWriteThroughGrowTheFileAndMove)
{
    filemap_s* map = filemap_create(nullptr, FRAME);
    ASSERT_NE(nullptr, map);
    unsigned char* first = filemap_view(map, 0, 10);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(static_cast<int64_t>(PAGE), FileSize(map->_hnd));
    memcpy(first, "0123456789", 10);
    EXPECT_EQ("0123456789", ReadAt(map->_hnd, 0, 10)) << "the view shows the file";
    EXPECT_EQ(first + 100, filemap_view(map, 100, 50));

    // Same start, longer: a new view of the same file; the bytes stay.
    unsigned char* longer = filemap_view(map, 0, 3 * PAGE + 1);
    ASSERT_NE(nullptr, longer);
    EXPECT_EQ(static_cast<int64_t>(4 * PAGE), FileSize(map->_hnd));
    EXPECT_EQ(0, memcmp(longer, "0123456789", 10));
    longer[2 * PAGE + 5] = 'x';

    // Pages that do not start on the 64 KiB view granularity, and offsets
    // past 4 GiB (the file is sparse).
    const uint64_t offsets[] = {5 * PAGE + 3, 17 * PAGE + 1, (uint64_t(5) << 30) + 3 * PAGE + 11};
    for (const uint64_t offset : offsets)
    {
        unsigned char* at = filemap_view(map, offset, 4);
        ASSERT_NE(nullptr, at) << offset;
        EXPECT_EQ(offset - offset % PAGE, map->_frame.lo);
        memcpy(at, "mark", 4);
        EXPECT_EQ("mark", ReadAt(map->_hnd, offset, 4)) << offset;
    }
    const uint64_t distant = offsets[2];
    EXPECT_EQ(static_cast<int64_t>(distant - distant % PAGE + PAGE), FileSize(map->_hnd));
    unsigned char* back = filemap_view(map, 2 * PAGE + 5, 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ('x', *back);
    EXPECT_EQ(0, memcmp(filemap_view(map, offsets[1], 4), "mark", 4));
    // The file is never shortened.
    EXPECT_EQ(static_cast<int64_t>(distant - distant % PAGE + PAGE), FileSize(map->_hnd));
    filemap_destroy(map);
}

TEST(WindowsFileMap, ACloneReadsButNeverGrows)
{
    filemap_s* map = filemap_create(nullptr, FRAME);
    ASSERT_NE(nullptr, map);
    memcpy(filemap_view(map, 0, 8), "original", 8);
    filemap_s* clone = filemap_clone(map);
    ASSERT_NE(nullptr, clone);
    const int cloneFd = clone->_hnd;
    EXPECT_NE(map->_hnd, cloneFd);
    const unsigned char* seen = filemap_view(clone, 0, 8);
    ASSERT_NE(nullptr, seen);
    EXPECT_EQ(0, memcmp(seen, "original", 8));

    // The original grows the file; the clone learns of it only from filemap_size.
    ASSERT_NE(nullptr, filemap_view(map, 5 * PAGE, 1));
    EXPECT_EQ(nullptr, filemap_view(clone, 5 * PAGE, 1));
    EXPECT_EQ(6 * PAGE, filemap_size(clone));
    unsigned char* late = filemap_view(map, 5 * PAGE, 1);
    *late = 'L';
    const unsigned char* seenLate = filemap_view(clone, 5 * PAGE, 1);
    ASSERT_NE(nullptr, seenLate);
    EXPECT_EQ('L', *seenLate);
    EXPECT_EQ(nullptr, filemap_view(clone, 6 * PAGE, 1));
    EXPECT_EQ(static_cast<int64_t>(6 * PAGE), FileSize(map->_hnd));

    filemap_destroy(clone);
    EXPECT_FALSE(IsOpen(cloneFd));
    EXPECT_TRUE(IsOpen(map->_hnd));
    filemap_destroy(map);
}

TEST(WindowsFileMap, TheCallersDescriptorStaysOpenWhereItWas)
{
    WindowsTest::TempFolder folder("docodbc-map-");
    const int fd = _open(folder.File("own").c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    ASSERT_LE(0, fd);
    ASSERT_EQ(5, _write(fd, "head:", 5));
    filemap_s* map = filemap_create_with_file(fd, FRAME);
    ASSERT_NE(nullptr, map);
    unsigned char* view = filemap_view(map, 0, 2 * PAGE);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, memcmp(view, "head:", 5));
    memcpy(view + PAGE, "tail", 4);
    EXPECT_EQ(static_cast<int64_t>(2 * PAGE), FileSize(fd));
    filemap_destroy(map);
    EXPECT_TRUE(IsOpen(fd));
    // Growing and mapping left the descriptor's position after its write.
    EXPECT_EQ(5, _lseeki64(fd, 0, SEEK_CUR));
    EXPECT_EQ("tail", ReadAt(fd, PAGE, 4));
    _close(fd);
}
