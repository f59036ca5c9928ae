// File maps on Windows: a map over a file of its own is refused with ENOSYS
// and leaves no file behind; maps over a reader and writer work (the shared
// tests in filemap_io_test.cpp).
#include "tools/filemap.h"
#include "tools/filemap_platform.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace Tolva;

TEST(WindowsFileMap, MapsOverAFileOfTheirOwnAreRefusedWithENOSYS)
{
    const unsigned long frame = static_cast<unsigned long>(2 * filemap_page_size());
    const wchar_t* const name = L"filemap_refused.tmp";
    DeleteFileW(name);
    errno = 0;
    EXPECT_EQ(nullptr, filemap_create("filemap_refused.tmp", frame));
    EXPECT_EQ(ENOSYS, errno);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(name));
    errno = 0;
    EXPECT_EQ(nullptr, filemap_create(nullptr, frame));
    EXPECT_EQ(ENOSYS, errno);
}

TEST(WindowsFileMap, ThePageSizeIsAPowerOfTwo)
{
    const uint64_t page = filemap_page_size();
    EXPECT_GE(page, 4096u);
    EXPECT_EQ(0u, page & (page - 1));
}
