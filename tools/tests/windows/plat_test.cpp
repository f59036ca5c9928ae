// The Windows platform helpers of the C utility library: whole-file locks
// between handles, descriptors and their handles, swap folder names.
#include "tools/plat.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <io.h>
#include <set>
#include <stdexcept>
#include <string>
#include <windows.h>

using namespace Tolva;

namespace {

// A file of the test's own in the temporary folder, opened twice so that
// the two handles compete for its lock.
class TwoHandles
{
public:
    TwoHandles()
    {
        char dir[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, dir);
        m_path = std::string(dir) + "plat_lock_" + std::to_string(GetCurrentProcessId()) + ".txt";
        for (HANDLE& handle : m_handles)
        {
            handle = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
    ~TwoHandles()
    {
        for (HANDLE handle : m_handles)
        {
            CloseHandle(handle);
        }
        DeleteFileA(m_path.c_str());
    }
    HANDLE operator[](int in_index) const { return m_handles[in_index]; }

    // Whether the other handle could lock the file without waiting.
    bool OtherMayLock(int in_index, bool in_exclusive) const
    {
        OVERLAPPED overlapped = {};
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (in_exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (!LockFileEx(m_handles[in_index], flags, 0, 0xFFFFFFFF, 0xFFFFFFFF, &overlapped))
        {
            return false;
        }
        UnlockFile(m_handles[in_index], 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
        return true;
    }

private:
    std::string m_path;
    HANDLE m_handles[2];
};

} // namespace

TEST(WindowsPlat, AWriterLockExcludesOthersAndReadersShare)
{
    TwoHandles file;
    ASSERT_NE(INVALID_HANDLE_VALUE, file[0]);
    ASSERT_NE(INVALID_HANDLE_VALUE, file[1]);

    LockEntireFile(file[0], true, false);
    EXPECT_FALSE(file.OtherMayLock(1, false));
    EXPECT_FALSE(file.OtherMayLock(1, true));
    UnlockEntireFile(file[0], false);
    EXPECT_TRUE(file.OtherMayLock(1, true));

    LockEntireFile(file[0], false, false);
    EXPECT_TRUE(file.OtherMayLock(1, false));
    EXPECT_FALSE(file.OtherMayLock(1, true));
    UnlockEntireFile(file[0], false);
}

TEST(WindowsPlat, UnlockingWhatIsNotLockedThrows)
{
    TwoHandles file;
    EXPECT_THROW(UnlockEntireFile(file[0], false), std::runtime_error);
}

TEST(WindowsPlat, TheHandleBehindADescriptor)
{
    FILE* stream = tmpfile();
    ASSERT_NE(nullptr, stream);
    const int fd = _fileno(stream);
    EXPECT_EQ(reinterpret_cast<void*>(_get_osfhandle(fd)), GetHandleFromFileDescriptor(fd, false, false));
    fclose(stream);
    // A descriptor that is not open is refused when the caller can take it.
    EXPECT_THROW(GetHandleFromFileDescriptor(-1, false, false), std::runtime_error);
}

TEST(WindowsPlat, SwapFolderNamesAreFreshUuidTexts)
{
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = GetSwapFileName();
        EXPECT_EQ(36u, name.size());
        EXPECT_EQ('-', name[8]);
        EXPECT_EQ('-', name[23]);
        names.insert(name);
    }
    EXPECT_EQ(3u, names.size());
}

TEST(WindowsPlat, TheL2CacheSizeIsPositiveOrUnknown)
{
    const int size = GetL2CacheSize();
    EXPECT_TRUE((-1 == size) || (0 < size)) << size;
}
