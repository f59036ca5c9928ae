// The socket pair over loopback: bytes both ways, the peer's close, many
// callers at once, strangers at the listener, and the accept thread's end.
#include "tools/sock.h"
#include "tools/tests/windows/sock_fixture.h"
#include "tools/thread.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <tlhelp32.h>
#include <vector>

using namespace Tolva;
using SockTesting::WindowsSock;

namespace {

// Threads of this process.
int ThreadCount()
{
    // A thread snapshot covers the whole system whatever process id is passed, so the loop has to
    // filter by owner.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (INVALID_HANDLE_VALUE == snapshot)
    {
        return -1;
    }
    int count = 0;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    {
        if (GetCurrentProcessId() == entry.th32OwnerProcessID)
        {
            ++count;
        }
    }
    CloseHandle(snapshot);
    return count;
}

// Whether bytes sent on one end arrive whole on the other.
bool Carries(SKT in_from, SKT in_to, const char* in_text)
{
    const size_t length = strlen(in_text);
    if (static_cast<int>(length) != sock_send(in_from, reinterpret_cast<const unsigned char*>(in_text), length))
    {
        return false;
    }
    std::vector<unsigned char> got(length);
    size_t have = 0;
    // TCP keeps no message boundaries, so the text may arrive in several pieces. A close or an
    // error before the last byte counts as failure.
    while (have < length)
    {
        const int n = sock_recv(in_to, got.data() + have, length - have);
        if (n <= 0)
        {
            return false;
        }
        have += static_cast<size_t>(n);
    }
    return 0 == memcmp(got.data(), in_text, length);
}

// One thread's task and its outcome. The defaults describe failure, so a job that never ran cannot
// pass. The worker writes it, and the test reads it only after calling thread_result.
struct PairJob
{
    SKT pair[2] = {SKT_NONE, SKT_NONE};
    int rc = -1;
    bool connected = false;
};

// Makes a pair and checks that its two ends are each other's.
void* MakePair(void* in_job)
{
    PairJob* job = static_cast<PairJob*>(in_job);
    job->rc = unpipe(job->pair);
    if (0 == job->rc)
    {
        char text[32];
        // The job's address makes the text different for each thread, so an end that was joined to
        // another caller's pair would deliver the wrong bytes.
        snprintf(text, sizeof(text), "pair %p", in_job);
        // Index 1 is the connecting end and index 0 the accepted one; both directions are tried.
        job->connected = Carries(job->pair[1], job->pair[0], text) && Carries(job->pair[0], job->pair[1], text);
    }
    return nullptr;
}

} // namespace

TEST_F(WindowsSock, APairCarriesBytesBothWaysAndReportsThePeersClose)
{
    SKT pair[2] = {SKT_NONE, SKT_NONE};
    ASSERT_EQ(0, unpipe(pair));
    ASSERT_NE(SKT_NONE, pair[0]);
    ASSERT_NE(SKT_NONE, pair[1]);
    const SOCK_TYPE type = sock_type(pair[0]);
    EXPECT_TRUE((TCP4 == type) || (TCP6 == type)) << type;
    EXPECT_TRUE(Carries(pair[1], pair[0], "from the connecting end"));
    EXPECT_TRUE(Carries(pair[0], pair[1], "from the accepted end"));
    // The ends are each other's peers.
    int port0 = 0;
    int peer1 = 0;
    // The accepted end's own port must be the port that the connecting end sees as its peer.
    ASSERT_EQ(0, sock_addr(pair[0], nullptr, &port0, nullptr, 0));
    ASSERT_EQ(0, sock_peer(pair[1], nullptr, &peer1, nullptr, 0));
    EXPECT_EQ(port0, peer1);
    sock_close(pair[1]);
    unsigned char byte = 0;
    // Zero is the orderly end of the stream, as opposed to a negative error.
    EXPECT_EQ(0, sock_recv(pair[0], &byte, 1));
    sock_close(pair[0]);
}

TEST_F(WindowsSock, APairNeedsItsArray)
{
    // Clears any earlier code, so the value read below comes from this call.
    WSASetLastError(0);
    EXPECT_EQ(-1, unpipe(nullptr));
    EXPECT_EQ(22, WSAGetLastError());
}

TEST_F(WindowsSock, ConcurrentCallersGetPairsOfTheirOwn)
{
    const int count = 10;
    // Sized once and never grown, because the threads hold pointers to its elements.
    std::vector<PairJob> jobs(count);
    std::vector<THREAD*> threads;
    for (PairJob& job : jobs)
    {
        threads.push_back(thread_start(MakePair, &job));
        ASSERT_NE(nullptr, threads.back());
    }
    for (THREAD* thread : threads)
    {
        thread_result(thread);
    }
    // A set drops duplicates: ten jobs must leave 20 distinct sockets, and one handed out twice
    // would leave 19. The sockets stay open until this loop, so the system cannot have reused a
    // number between jobs.
    std::set<SKT> ends;
    for (PairJob& job : jobs)
    {
        EXPECT_EQ(0, job.rc);
        EXPECT_TRUE(job.connected);
        ends.insert(job.pair[0]);
        ends.insert(job.pair[1]);
        sock_close(job.pair[0]);
        sock_close(job.pair[1]);
    }
    EXPECT_EQ(size_t(2 * count), ends.size());
}

TEST_F(WindowsSock, AStrangerAtTheListenerCannotJoinAPair)
{
    SKT first[2];
    ASSERT_EQ(0, unpipe(first));
    // The listener is the connecting end's peer.
    char listenIp[sock_ip_size] = "";
    int listenPort = 0;
    // An accepted socket keeps the listener's local address and port, so asking the connecting end
    // for its peer reveals where the listener is.
    ASSERT_EQ(0, sock_peer(first[1], listenIp, &listenPort, nullptr, 0));
    const SKT stranger = sock_connect(listenIp, listenPort, 0);
    ASSERT_NE(SKT_NONE, stranger);
    // In milliseconds; keeps the receive below from waiting forever if the stranger is never
    // closed.
    const DWORD limit = 10000;
    setsockopt(stranger, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof(limit));

    // The stranger is accepted first, found unexpected and closed; the
    // caller still gets its own pair.
    SKT second[2];
    ASSERT_EQ(0, unpipe(second));
    EXPECT_TRUE(Carries(second[1], second[0], "still ours"));
    EXPECT_TRUE(Carries(second[0], second[1], "still ours"));
    unsigned char byte = 0;
    // Accepts an orderly close or an error; a byte delivered to the stranger would fail.
    EXPECT_GE(0, sock_recv(stranger, &byte, 1));

    // Nobody can bind the connecting end's port beside it and so pass for it.
    sockaddr_storage address = {};
    // Passed in as the room available and set by getsockname to the real address size, which bind
    // then needs.
    int length = sizeof(address);
    ASSERT_EQ(0, getsockname(second[1], reinterpret_cast<sockaddr*>(&address), &length));
    const SKT squatter = socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(SKT_NONE, squatter);
    const BOOL on = TRUE;
    // On Windows this option can let a socket bind to a port already in use, so the refusal below
    // has to come from how the connecting end holds its port.
    setsockopt(squatter, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof(on));
    EXPECT_NE(0, bind(squatter, reinterpret_cast<sockaddr*>(&address), length));
    closesocket(squatter);

    sock_close(stranger);
    for (const SKT skt : {first[0], first[1], second[0], second[1]})
    {
        sock_close(skt);
    }
}

// Uses no fixture, so that the sock_init and sock_exit calls counted here are the test's own.
TEST(WindowsSockPair, TheLastUserEndsTheAcceptThreadAndTheNextBuildsItAgain)
{
    // The baseline for the later counts. ThreadCount gives -1 when the snapshot fails, which the
    // next check catches.
    const int before = ThreadCount();
    ASSERT_GT(before, 0);
    // Two users are registered, to be matched by two sock_exit calls, so the first exit can be
    // told from the last.
    sock_init();
    sock_init();
    std::vector<SKT> ends;
    for (int i = 0; i < 5; ++i)
    {
        SKT pair[2];
        ASSERT_EQ(0, unpipe(pair));
        ends.push_back(pair[0]);
        ends.push_back(pair[1]);
    }
    char listenIp[sock_ip_size] = "";
    int listenPort = 0;
    // Noted while the first pair is still open, to try the same address again after the shutdown.
    ASSERT_EQ(0, sock_peer(ends[1], listenIp, &listenPort, nullptr, 0));
    // Five pairs add one thread in all, so the accept thread is shared and not started per pair.
    EXPECT_EQ(before + 1, ThreadCount());
    for (const SKT skt : ends)
    {
        sock_close(skt);
    }
    sock_exit();
    // One user left: the machinery stays.
    EXPECT_EQ(before + 1, ThreadCount());
    sock_exit();
    // Counted straight after the call, so the thread must have ended by the time the last
    // sock_exit returns.
    EXPECT_EQ(before, ThreadCount());

    sock_init();
    // The old listener is gone with its thread.
    EXPECT_EQ(SKT_NONE, sock_connect(listenIp, listenPort, 0));
    SKT pair[2];
    // The first pair after a full shutdown needs a new listener and accept thread, and the last
    // exit must bring the count back to the baseline again.
    ASSERT_EQ(0, unpipe(pair));
    EXPECT_TRUE(Carries(pair[1], pair[0], "again"));
    sock_close(pair[0]);
    sock_close(pair[1]);
    sock_exit();
    EXPECT_EQ(before, ThreadCount());
}
