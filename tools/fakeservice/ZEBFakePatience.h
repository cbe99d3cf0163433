#pragma once

// How long the local HTTP peers, the local service and the tests' own, wait on a client: a minute, as
// a real front server does. A client whose threads stand still on a busy machine has its connection
// made by the kernel at once, but sends its request, the rest of it or its body, and reads the answer
// seconds later; cpp-httplib's own bounds (5 s) hung up on it.

#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <ctime>
#include <functional>

namespace ZEBFakePatience {
constexpr time_t kSeconds = 60;

// For a listening socket: the kernel hands a connection over once its first bytes have come (or the
// minute is up). The library waits for a request by its keep-alive bound, which is kept short so
// that stopping does not wait on idle connections; and a connection not yet handed over holds none of
// its workers.
inline void waitForFirstBytes(socket_t listening)
{
    const int seconds = int(kSeconds);
    ::setsockopt(listening, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
}

// The server waits a minute for a request, for each read of it and for each write of its answer.
// `onListening`, if given, is told the listening socket once it is set up.
inline void apply(httplib::Server& server, std::function<void(socket_t)> onListening = {})
{
    server.set_socket_options([onListening = std::move(onListening)](socket_t listening) {
        httplib::default_socket_options(listening);
        waitForFirstBytes(listening);
        if (onListening)
            onListening(listening);
    });
    server.set_read_timeout(kSeconds, 0);
    server.set_write_timeout(kSeconds, 0);
}
} // namespace ZEBFakePatience
