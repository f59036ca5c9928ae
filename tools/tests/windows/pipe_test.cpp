// Named pipes: a round trip, what is waiting, the far end's close, names
// nobody serves and names someone else already serves.
#include "tools/sock.h"
#include "tools/tests/windows/sock_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <aclapi.h>

using namespace Tolva;
using SockTesting::WindowsSock;

namespace {

// Drives the named-pipe calls against real pipes, with both ends held by the same thread of one
// process. A test binds a server end, connects a client to that name, then moves bytes or inspects
// the handle, checking return values and the thread's last error as it goes. The process id in a
// name keeps test runs going on at the same time from meeting on one pipe. The remaining tests
// cover names that must be refused, and who is allowed to open a pipe.
std::string PipeName(const char* in_what)
{
    return std::string("docodbc_pipe_test_") + in_what + "_" + std::to_string(GetCurrentProcessId());
}

const unsigned char s_ten[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

} // namespace

TEST_F(WindowsSock, APipeRoundTrip)
{
    const std::string name = PipeName("trip");
    const SKT server = pipe_bind(name.c_str());
    ASSERT_NE(SKT_NONE, server);
    // Connecting succeeds before the server accepts, which lets a single thread play both ends
    // without blocking.
    const SKT client = pipe_connect(name.c_str());
    ASSERT_NE(SKT_NONE, client);
    // The client came first: accepting finds it connected.
    ASSERT_EQ(server, pipe_accept(server));

    EXPECT_EQ(0, pipe_ready(client, 0));
    ASSERT_EQ(10, pipe_send(server, s_ten, sizeof(s_ten)));
    // Ten bytes are waiting but the answer is 4, so the result is a readiness flag and not a byte
    // count.
    EXPECT_EQ(4, pipe_ready(client, 0));
    unsigned char got[16] = {};
    ASSERT_EQ(10, pipe_recv(client, got, sizeof(got)));
    EXPECT_EQ(0, memcmp(got, s_ten, 10));
    ASSERT_EQ(3, pipe_send(client, s_ten, 3));
    // There is room for 16 bytes and 3 come back: a receive returns what is there instead of
    // waiting to fill the buffer.
    ASSERT_EQ(3, pipe_recv(server, got, sizeof(got)));

    // The far end's close.
    EXPECT_EQ(0, pipe_close(client));
    EXPECT_EQ(-1, pipe_ready(server, 0));
    EXPECT_EQ(-1, pipe_recv(server, got, sizeof(got)));
    // Read before the server end is closed, since a later call may overwrite the last error.
    EXPECT_EQ(ERROR_BROKEN_PIPE, static_cast<int>(GetLastError()));
    EXPECT_EQ(0, pipe_close(server));
}

TEST_F(WindowsSock, APipeIsFoundByItsFullName)
{
    const std::string name = PipeName("full");
    const SKT server = pipe_bind(name.c_str());
    ASSERT_NE(SKT_NONE, server);
    const std::string full = "\\\\.\\pipe\\" + name;
    // The bind used the short name and the connect the prefixed one; both must reach the same
    // pipe.
    const SKT client = pipe_connect(full.c_str());
    ASSERT_NE(SKT_NONE, client);
    // No pipe_accept comes first in this test: bytes pass as soon as the client is connected.
    ASSERT_EQ(1, pipe_send(client, s_ten, 1));
    unsigned char got = 0;
    EXPECT_EQ(1, pipe_recv(server, &got, 1));
    EXPECT_EQ(0, pipe_close(client));
    EXPECT_EQ(0, pipe_close(server));
}

TEST_F(WindowsSock, PipeNamesNobodyOrSomebodyElseServes)
{
    const std::string missing = PipeName("missing");
    // Cleared so that the code checked afterwards can only come from this connect.
    WSASetLastError(0);
    EXPECT_EQ(SKT_NONE, pipe_connect(missing.c_str()));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, WSAGetLastError());

    // Only this machine's pipes, and no name that leads out of them: the
    // system folds "\\.\PIPE\..\x" into "\\.\x".
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string file = std::string(folder) + PipeName("file");
    // The file really exists, so a name that leads to it would open if it were let through. The
    // refusals below therefore cannot be mistaken for a missing file.
    const HANDLE existing = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, existing);
    CloseHandle(existing);
    const std::string outOfPipes = "..\\" + file;
    const std::string fullOutOfPipes = "\\\\.\\pipe\\..\\" + file;
    const char* const elsewhere[] = {"\\\\otherhost\\pipe\\x", "\\x", "\\\\?\\C:\\file", outOfPipes.c_str(),
                                     fullOutOfPipes.c_str(), "a/../b"};
    for (const char* name : elsewhere)
    {
        WSASetLastError(0);
        const SKT opened = pipe_connect(name);
        EXPECT_EQ(SKT_NONE, opened) << name;
        // 22 is EINVAL: the name itself is refused, unlike the missing pipe above, which reports
        // ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(22, WSAGetLastError()) << name;
        if (SKT_NONE != opened)
        {
            pipe_close(opened);
        }
    }
    WSASetLastError(0);
    // Serving follows the same rule for names as connecting.
    EXPECT_EQ(SKT_NONE, pipe_bind(outOfPipes.c_str()));
    EXPECT_EQ(22, WSAGetLastError());
    DeleteFileA(file.c_str());

    unsigned char byte = 0;
    int fd = -1;
    EXPECT_EQ(-1, pipe_recvfd(SKT_NONE, &fd, &byte, 1));
    EXPECT_EQ(-1, pipe_sendfd(SKT_NONE, 0, &byte, 1));
}

TEST_F(WindowsSock, APipeIsTheCurrentUsersOnly)
{
    const std::string name = PipeName("owner");
    const SKT server = pipe_bind(name.c_str());
    ASSERT_NE(SKT_NONE, server);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The returned dacl points into descriptor, so descriptor may be freed only after the last
    // look at the entry.
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              GetSecurityInfo(reinterpret_cast<HANDLE>(server), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor));
    // A null DACL would grant everyone full access, so it has to be ruled out before entries are
    // counted.
    ASSERT_NE(nullptr, dacl);
    ASSERT_EQ(1u, dacl->AceCount);
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    // The SID that TOKEN_USER points to is written behind the structure in the same buffer, hence
    // the extra room for the longest SID.
    unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD length = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length));
    CloseHandle(token);
    // An access entry holds its SID inline, beginning at SidStart, so the address of that field
    // serves as the SID pointer.
    EXPECT_TRUE(EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &ace->SidStart));
    LocalFree(descriptor);
    EXPECT_EQ(0, pipe_close(server));
}

TEST_F(WindowsSock, APipeNameAlreadyServedIsRefused)
{
    if (SockTesting::UnderWine())
    {
        GTEST_SKIP() << "Wine does not enforce the first-instance flag";
    }
    // So that a squatter cannot receive the clients meant for us, nor we
    // another's.
    const std::string taken = PipeName("taken");
    const SKT first = pipe_bind(taken.c_str());
    ASSERT_NE(SKT_NONE, first);
    // The first server end is still open here, which is what makes the name taken.
    EXPECT_EQ(SKT_NONE, pipe_bind(taken.c_str()));
    EXPECT_EQ(0, pipe_close(first));
}
