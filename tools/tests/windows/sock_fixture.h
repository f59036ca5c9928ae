// What the Windows socket tests share: a user of the layer for each test, a
// listening socket with a connected pair, and a closed port.
#pragma once

#include "tools/sock.h"

#include <gtest/gtest.h>

namespace SockTesting {

// Wine leaves a few of the system's guarantees out; tests of those skip there.
inline bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return (nullptr != ntdll) && (nullptr != GetProcAddress(ntdll, "wine_get_version"));
}

class WindowsSock : public ::testing::Test
{
protected:
    void SetUp() override { Tolva::sock_init(); }
    void TearDown() override { Tolva::sock_exit(); }
};

// A TCP connection over loopback: the accepted end and the connecting end.
struct Connection
{
    Tolva::SKT listener = Tolva::SKT_NONE;
    Tolva::SKT accepted = Tolva::SKT_NONE;
    Tolva::SKT connected = Tolva::SKT_NONE;

    Connection()
    {
        listener = Tolva::sock_bind("127.0.0.1", 0, false);
        int port = 0;
        if ((Tolva::SKT_NONE == listener) || (0 != Tolva::sock_addr(listener, nullptr, &port, nullptr, 0)))
        {
            return;
        }
        connected = Tolva::sock_connect("127.0.0.1", port, 0);
        accepted = Tolva::sock_accept(listener);
    }
    ~Connection()
    {
        Tolva::sock_close(accepted);
        Tolva::sock_close(connected);
        Tolva::sock_close(listener);
    }
    bool Ok() const
    {
        return (Tolva::SKT_NONE != listener) && (Tolva::SKT_NONE != accepted) && (Tolva::SKT_NONE != connected);
    }
};

// A loopback port where nothing listens: bound once, then closed.
inline int ClosedPort()
{
    const Tolva::SKT skt = Tolva::sock_bind("127.0.0.1", 0, false);
    int port = 0;
    Tolva::sock_addr(skt, nullptr, &port, nullptr, 0);
    Tolva::sock_close(skt);
    return port;
}

} // namespace SockTesting
