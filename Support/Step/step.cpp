// The step hook's connection to a test harness.
#include "Support/Step/step.h"

#include "tools/sock.h"
#include "tools/tools.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Tolva {

namespace {

// Includes the terminating NUL, so the longest text is 999 characters.
const size_t STEP_BUFFER_SIZE = 1000;
const int STEP_DEFAULT_PORT = 5305;

// Copies with its terminator into a buffer of STEP_BUFFER_SIZE; a longer
// text ends the process.
void CopyBounded(char* out_dest, const std::string& in_text)
{
    const size_t needed = in_text.size() + 1;
    if (STEP_BUFFER_SIZE < needed)
    {
        TABORT("in_destSize = %zu < %zu = in_size_toCopy", STEP_BUFFER_SIZE, needed);
    }
    memcpy(out_dest, in_text.c_str(), needed);
}

} // namespace

// Takes "drv:box:6000" apart into name drv, host box and port 6000; the later parts may be
// missing. The caller owns the result and ends it with step_destroy.
STEP* step_create(const char* in_name)
{
    const char* value = getenv("STEP");
    if ((nullptr == value) || ('\0' == value[0]))
    {
        return nullptr;
    }
    char buffer[STEP_BUFFER_SIZE];
    CopyBounded(buffer, value);
    const std::string text(buffer);
    const size_t firstColon = text.find(':');
    std::string name = text.substr(0, firstColon);
    std::string host;
    int port = 0;
    if (std::string::npos != firstColon)
    {
        const size_t secondColon = text.find(':', firstColon + 1);
        host = text.substr(firstColon + 1, (std::string::npos == secondColon) ? std::string::npos
                                                                              : secondColon - firstColon - 1);
        if (std::string::npos != secondColon)
        {
            // atoi gives 0 for text that is not a number, which selects the default port below.
            port = atoi(text.c_str() + secondColon + 1);
        }
    }
    // Replaces the name after parsing, so the host and port of the variable still apply, even if
    // it has no name, as in ":box".
    if ((nullptr != in_name) && ('\0' != in_name[0]))
    {
        name = in_name;
    }
    if (name.empty())
    {
        return nullptr;
    }
    const char* hostName = (host.empty() || ("localhost" == host)) ? nullptr : host.c_str();
    if (0 == port)
    {
        port = STEP_DEFAULT_PORT;
    }
    // From here on each failure path calls sock_exit, and after success step_destroy does, so the
    // two calls stay paired.
    sock_init();
    const int skt = sock_connect(hostName, port, 0);
    if (skt < 0)
    {
        sock_exit();
        return nullptr;
    }
    const std::string prefix = "@" + name + ":";
    // sizeof(STEP) already counts one character of pfx, which makes room for the terminator.
    STEP* sp = static_cast<STEP*>(malloc(sizeof(STEP) + prefix.size()));
    if (nullptr == sp)
    {
        sock_close(skt);
        sock_exit();
        return nullptr;
    }
    sp->skt = skt;
    memcpy(sp->pfx, prefix.c_str(), prefix.size() + 1);
    return sp;
}

void step_destroy(STEP* sp)
{
    if (nullptr == sp)
    {
        return;
    }
    // The socket is already closed if the connection was given up, but the memory and the
    // sock_exit are still due.
    if (0 <= sp->skt)
    {
        sock_close(sp->skt);
    }
    free(sp);
    sock_exit();
}

void step_send(STEP* sp, const char* msg)
{
    if ((nullptr == sp) || (sp->skt < 0))
    {
        return;
    }
    const size_t length = strlen(msg) + 1;
    // Starts as a refusal, so only a received 0 counts as consent.
    unsigned char answer = 1;
    const bool sent = static_cast<int>(length) == sock_send(sp->skt, reinterpret_cast<const unsigned char*>(msg), length);
    // The order matters: after a failed send there is no waiting for an answer. The STEP itself
    // stays allocated, and later sends return at once because skt is -1.
    if (!sent || (1 != sock_recv(sp->skt, &answer, 1)) || (0 != answer))
    {
        sock_close(sp->skt);
        sp->skt = -1;
    }
}

void step_at(STEP* sp, const char* mark)
{
    // Tested before the text is built, so a thread without a connection pays almost nothing and
    // cannot reach the length limit.
    if ((nullptr == sp) || (sp->skt < 0))
    {
        return;
    }
    char buffer[STEP_BUFFER_SIZE];
    CopyBounded(buffer, std::string(sp->pfx) + mark);
    step_send(sp, buffer);
}

} // namespace Tolva
