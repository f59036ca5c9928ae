// A server that stops answering, for the timeouts, or that goes away, for
// the timeouts and the writes: a TCP proxy in a child process in front of a
// real test server. It forwards every message until the one that a rule
// names (the first, or the rule's n-th); then it either freezes itself
// (SIGSTOP, as a hung server would: connections are still accepted, nothing
// answers), answers the command with a server error of its own, ends (as a
// server that went away: connections close, new ones are refused), drops
// the connection the command came on without forwarding it (a network
// failure: later connections are served), forwards it and drops the
// connection when the answer comes (the server did the work, its reply was
// lost), or hands on the server's answers a byte at a time, one a second by
// default (a server that trickles). The test can also freeze, thaw or end it at any moment, and
// count the connections the process still holds to it; or cue it to freeze
// at the next named message and wait until it has, so that it knows a
// client's request is waiting there. Killed with its test (or with the test
// process).
#pragma once

#include <bson/bson.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace MDTest {

enum ProxyAction
{
    // Nothing is named: everything is forwarded.
    PROXY_FORWARD,
    // The proxy stops before it forwards the first named message.
    PROXY_FREEZE,
    // The named command is answered with { ok: 0, errmsg, code }.
    PROXY_FAIL,
    // The proxy ends before it forwards the named message, as a server that
    // went away: its connections close and new ones are refused.
    PROXY_CLOSE,
    // The connection of the named command is closed, the command unsent.
    PROXY_DROP,
    // The named command is forwarded; its connection is closed when the
    // server's answer comes, which is not handed on.
    PROXY_LOSE_REPLY,
    // What the server sends on the connection of the named command, from
    // its answer on, is handed on a byte at a time (ProxyRule::m_dripMs).
    PROXY_DRIP,
    // After each Cue(), the proxy stops before it forwards the next named
    // message (WaitUntilFrozen returns then); Thaw() lets it go on.
    PROXY_FREEZE_ON_CUE
};

struct ProxyRule
{
    ProxyAction m_action = PROXY_FORWARD;
    // The command's name (the first key of its document); "*" names every
    // command but the handshake, "hello" every form of the handshake
    // (hello, isMaster).
    std::string m_command;
    // The command's database; empty for any.
    std::string m_database;
    int32_t m_code = 0;
    std::string m_message;
    // The command's own value when it is text (a find's collection); empty
    // for any.
    std::string m_collection;
    // Which of the named commands the rule acts on, from 1; FREEZE, CLOSE,
    // DROP and LOSE_REPLY act once, FAIL and DRIP on every one from that on.
    int m_nth = 1;
    // DRIP: the time between two bytes.
    int m_dripMs = 1000;
};

class StallProxy
{
public:
    // in_target is "host:port" of a real server.
    explicit StallProxy(const std::string& in_target, const ProxyRule& in_rule = ProxyRule());
    ~StallProxy();

    StallProxy(const StallProxy&) = delete;
    StallProxy& operator=(const StallProxy&) = delete;

    bool IsRunning() const { return m_pid > 0; }
    int Port() const { return m_port; }

    void Freeze() const { kill(m_pid, SIGSTOP); }
    void Thaw() const { kill(m_pid, SIGCONT); }
    // PROXY_FREEZE_ON_CUE: the next named message freezes the proxy. Given
    // before the client sends it, the cue is read first.
    void Cue() const;
    // Returns once the proxy has stopped (true), or ended (false).
    bool WaitUntilFrozen() const;
    // Ends it, as a server that goes away: its connections close, new ones
    // are refused.
    void Stop();

    // The TCP connections this process holds to the proxy.
    int ClientConnections() const;

private:
    struct Pair
    {
        int m_client;
        int m_server;
        std::string m_pending;
        // PROXY_LOSE_REPLY: the server's next bytes end the pair.
        bool m_losesReply = false;
        // PROXY_DRIP: the server's bytes wait here, handed on one at a time.
        bool m_drips = false;
        std::string m_dripping;
        std::chrono::steady_clock::time_point m_nextDrip;
    };

    static void Serve(int in_listener, int in_cue, const std::string& in_target, const ProxyRule& in_rule);
    static int ConnectTo(const std::string& in_target);
    static bool WriteAll(int in_fd, const char* in_data, size_t in_size);
    // The command a message names and its database; false for other messages.
    static bool CommandOf(const std::string& in_message, std::string& out_command, std::string& out_database,
                          std::string& out_collection);
    static bool Matches(const ProxyRule& in_rule, const std::string& in_message);
    static std::string FailureReply(const ProxyRule& in_rule, const std::string& in_request);

    pid_t m_pid = -1;
    int m_port = 0;
    // The write end of the cue pipe.
    int m_cue = -1;
};

inline StallProxy::StallProxy(const std::string& in_target, const ProxyRule& in_rule)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if ((listener < 0) || (0 != bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address))) ||
        (0 != listen(listener, 16)) ||
        (0 != getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size)))
    {
        if (listener >= 0)
        {
            close(listener);
        }
        return;
    }
    m_port = ntohs(address.sin_port);
    int cue[2] = {-1, -1};
    if (0 != pipe2(cue, O_CLOEXEC))
    {
        close(listener);
        return;
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (0 == m_pid)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
        {
            _exit(0);
        }
        close(cue[1]);
        Serve(listener, cue[0], in_target, in_rule);
        _exit(0);
    }
    close(cue[0]);
    m_cue = cue[1];
    close(listener);
}

inline StallProxy::~StallProxy()
{
    Stop();
    if (m_cue >= 0)
    {
        close(m_cue);
    }
}

inline void StallProxy::Cue() const
{
    while ((1 != write(m_cue, "c", 1)) && (EINTR == errno))
    {
    }
}

inline bool StallProxy::WaitUntilFrozen() const
{
    int status = 0;
    pid_t waited = -1;
    do
    {
        waited = waitpid(m_pid, &status, WUNTRACED);
    } while ((waited < 0) && (EINTR == errno));
    return (waited == m_pid) && WIFSTOPPED(status);
}

inline void StallProxy::Stop()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

inline int StallProxy::ConnectTo(const std::string& in_target)
{
    const std::string::size_type colon = in_target.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(in_target.substr(colon + 1))));
    inet_pton(AF_INET, in_target.substr(0, colon).c_str(), &address.sin_addr);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if ((fd >= 0) && (0 != connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address))))
    {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool StallProxy::WriteAll(int in_fd, const char* in_data, size_t in_size)
{
    while (in_size > 0)
    {
        const ssize_t written = write(in_fd, in_data, in_size);
        if ((written < 0) && (EINTR == errno))
        {
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        in_data += written;
        in_size -= static_cast<size_t>(written);
    }
    return true;
}

inline bool StallProxy::CommandOf(const std::string& in_message, std::string& out_command,
                                  std::string& out_database, std::string& out_collection)
{
    int32_t opCode = 0;
    memcpy(&opCode, in_message.data() + 12, 4);
    size_t start = 0;
    if (2013 == opCode)
    {
        // OP_MSG: flag bits, then the body section (kind 0).
        start = 20;
        if ((in_message.size() <= start) || (0 != in_message[start]))
        {
            return false;
        }
        ++start;
    }
    else if (2004 == opCode)
    {
        // OP_QUERY: flags, the collection, skip and return counts, the query.
        const std::string::size_type end = in_message.find('\0', 20);
        if (std::string::npos == end)
        {
            return false;
        }
        out_database = in_message.substr(20, in_message.find('.', 20) - 20);
        start = end + 1 + 8;
    }
    else
    {
        return false;
    }
    int32_t length = 0;
    if (in_message.size() < start + 5)
    {
        return false;
    }
    memcpy(&length, in_message.data() + start, 4);
    bson_t document;
    if ((length < 5) || (start + static_cast<size_t>(length) > in_message.size()) ||
        !bson_init_static(&document, reinterpret_cast<const uint8_t*>(in_message.data() + start),
                          static_cast<size_t>(length)))
    {
        return false;
    }
    bson_iter_t iter;
    if (!bson_iter_init(&iter, &document) || !bson_iter_next(&iter))
    {
        return false;
    }
    out_command = bson_iter_key(&iter);
    if (BSON_ITER_HOLDS_UTF8(&iter))
    {
        out_collection = bson_iter_utf8(&iter, nullptr);
    }
    if ((2013 == opCode) && bson_iter_init_find(&iter, &document, "$db") && BSON_ITER_HOLDS_UTF8(&iter))
    {
        out_database = bson_iter_utf8(&iter, nullptr);
    }
    return true;
}

inline bool StallProxy::Matches(const ProxyRule& in_rule, const std::string& in_message)
{
    std::string command;
    std::string database;
    std::string collection;
    if ((PROXY_FORWARD == in_rule.m_action) || !CommandOf(in_message, command, database, collection))
    {
        return false;
    }
    const bool handshake = ("hello" == command) || ("isMaster" == command) || ("ismaster" == command);
    const bool named = ("*" == in_rule.m_command) ? !handshake
                                                  : ((in_rule.m_command == command) ||
                                                     (("hello" == in_rule.m_command) && handshake));
    return named && (in_rule.m_database.empty() || (in_rule.m_database == database)) &&
           (in_rule.m_collection.empty() || (in_rule.m_collection == collection));
}

inline std::string StallProxy::FailureReply(const ProxyRule& in_rule, const std::string& in_request)
{
    bson_t* body = BCON_NEW("ok", BCON_DOUBLE(0), "errmsg", BCON_UTF8(in_rule.m_message.c_str()), "code",
                            BCON_INT32(in_rule.m_code));
    const int32_t length = static_cast<int32_t>(16 + 4 + 1 + body->len);
    int32_t header[4] = {length, 1, 0, 2013};
    memcpy(&header[2], in_request.data() + 4, 4);
    std::string reply(reinterpret_cast<const char*>(header), sizeof(header));
    reply.append(4, '\0');
    reply.append(1, '\0');
    reply.append(reinterpret_cast<const char*>(bson_get_data(body)), body->len);
    bson_destroy(body);
    return reply;
}

inline void StallProxy::Serve(int in_listener, int in_cue, const std::string& in_target, const ProxyRule& in_rule)
{
    std::vector<Pair> pairs;
    bool frozen = false;
    bool dropped = false;
    int named = 0;
    int cues = 0;
    for (;;)
    {
        std::vector<pollfd> fds{{in_listener, POLLIN, 0}};
        // Until the next byte of a trickle is due.
        int wait = -1;
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        for (const Pair& pair : pairs)
        {
            fds.push_back({pair.m_client, POLLIN, 0});
            fds.push_back({pair.m_server, POLLIN, 0});
            if (!pair.m_dripping.empty())
            {
                const int due = static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(pair.m_nextDrip - now).count()));
                wait = (wait < 0) ? due : std::min(wait, due);
            }
        }
        // Last, so that the pairs' indexes stay; read before any message.
        if (in_cue >= 0)
        {
            fds.push_back({in_cue, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), wait) < 0)
        {
            continue;
        }
        if ((in_cue >= 0) && (0 != (fds.back().revents & (POLLIN | POLLHUP | POLLERR))))
        {
            char cue[16];
            const ssize_t got = read(in_cue, cue, sizeof(cue));
            if (got > 0)
            {
                cues += static_cast<int>(got);
            }
            else if ((0 == got) || (EINTR != errno))
            {
                // The test is gone: no more cues.
                close(in_cue);
                in_cue = -1;
            }
        }
        std::vector<Pair> kept;
        if (0 != (fds[0].revents & POLLIN))
        {
            const int client = accept(in_listener, nullptr, nullptr);
            const int server = (client >= 0) ? ConnectTo(in_target) : -1;
            if (server >= 0)
            {
                kept.push_back({client, server, std::string()});
            }
            else if (client >= 0)
            {
                close(client);
            }
        }
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            Pair& pair = pairs[i];
            const short fromClient = fds[1 + 2 * i].revents;
            const short fromServer = fds[2 + 2 * i].revents;
            bool open = true;
            char buffer[65536];
            if (0 != (fromServer & (POLLIN | POLLHUP | POLLERR)))
            {
                const ssize_t got = read(pair.m_server, buffer, sizeof(buffer));
                open = (got > 0) && !pair.m_losesReply;
                if (open && pair.m_drips)
                {
                    if (pair.m_dripping.empty())
                    {
                        pair.m_nextDrip = std::chrono::steady_clock::now();
                    }
                    pair.m_dripping.append(buffer, static_cast<size_t>(got));
                }
                else if (open)
                {
                    open = WriteAll(pair.m_client, buffer, static_cast<size_t>(got));
                }
            }
            if (open && !pair.m_dripping.empty() && (std::chrono::steady_clock::now() >= pair.m_nextDrip))
            {
                open = WriteAll(pair.m_client, pair.m_dripping.data(), 1);
                pair.m_dripping.erase(0, 1);
                pair.m_nextDrip = std::chrono::steady_clock::now() + std::chrono::milliseconds(in_rule.m_dripMs);
            }
            if (open && (0 != (fromClient & (POLLIN | POLLHUP | POLLERR))))
            {
                const ssize_t got = read(pair.m_client, buffer, sizeof(buffer));
                open = got > 0;
                if (open)
                {
                    pair.m_pending.append(buffer, static_cast<size_t>(got));
                }
                // Whole messages only, so that a rule sees each one.
                while (open && (pair.m_pending.size() >= 16))
                {
                    int32_t length = 0;
                    memcpy(&length, pair.m_pending.data(), 4);
                    if ((length < 16) || (pair.m_pending.size() < static_cast<size_t>(length)))
                    {
                        open = length >= 16;
                        break;
                    }
                    const std::string message = pair.m_pending.substr(0, static_cast<size_t>(length));
                    pair.m_pending.erase(0, static_cast<size_t>(length));
                    const bool isNamed = Matches(in_rule, message) && (++named >= in_rule.m_nth);
                    if (isNamed && (PROXY_FAIL == in_rule.m_action))
                    {
                        const std::string reply = FailureReply(in_rule, message);
                        open = WriteAll(pair.m_client, reply.data(), reply.size());
                        continue;
                    }
                    if (isNamed && (PROXY_CLOSE == in_rule.m_action))
                    {
                        _exit(0);
                    }
                    if (isNamed && (PROXY_DROP == in_rule.m_action) && !dropped)
                    {
                        dropped = true;
                        open = false;
                        break;
                    }
                    if (isNamed && (PROXY_FREEZE == in_rule.m_action) && !frozen)
                    {
                        // Once: thawed, the proxy forwards again.
                        frozen = true;
                        raise(SIGSTOP);
                    }
                    if (isNamed && (PROXY_FREEZE_ON_CUE == in_rule.m_action) && (cues > 0))
                    {
                        --cues;
                        raise(SIGSTOP);
                    }
                    if (isNamed && (PROXY_LOSE_REPLY == in_rule.m_action) && !dropped)
                    {
                        dropped = true;
                        pair.m_losesReply = true;
                    }
                    pair.m_drips = pair.m_drips || (isNamed && (PROXY_DRIP == in_rule.m_action));
                    open = WriteAll(pair.m_server, message.data(), message.size());
                }
            }
            if (open)
            {
                kept.push_back(pair);
            }
            else
            {
                close(pair.m_client);
                close(pair.m_server);
            }
        }
        pairs.swap(kept);
    }
}

inline int StallProxy::ClientConnections() const
{
    std::set<std::string> inodes;
    if (DIR* directory = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(directory))
        {
            char target[256] = {0};
            const std::string path = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
            const std::string link(target, (length > 0) ? static_cast<size_t>(length) : 0);
            if (0 == link.rfind("socket:[", 0))
            {
                inodes.insert(link.substr(8, link.size() - 9));
            }
        }
        closedir(directory);
    }
    char port[8];
    snprintf(port, sizeof(port), ":%04X", m_port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    int count = 0;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        const bool toProxy = (remote.size() > 5) && (remote.substr(remote.size() - 5) == port);
        count += (toProxy && ("01" == state) && (0 != inodes.count(inode))) ? 1 : 0;
    }
    return count;
}

} // namespace MDTest
