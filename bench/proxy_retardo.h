#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

// A TCP relay on this machine that holds what goes through it for half a
// round trip in each direction, as a network that far from the server
// would, and counts the round trips the client waits for: each new
// connection's handshake, and each burst the client sends after the server
// has answered. It relays any number of connections at once, from this
// process and from the commands it starts.
class ProxyRetardo {
public:
    // Listens on a free port of this machine's first address that is not
    // the loopback (the loopback when it has none), so that the program
    // sees a server on another machine, and relays to `servidor`:`puerto`.
    // Throws std::runtime_error when it cannot.
    ProxyRetardo(const QString& servidor, quint16 puerto, int idaYVueltaMs);
    ~ProxyRetardo();
    ProxyRetardo(const ProxyRetardo&) = delete;
    ProxyRetardo& operator=(const ProxyRetardo&) = delete;

    const QString& direccion() const { return direccion_; }
    quint16 puerto() const { return puerto_; }
    // Round trips counted since the relay started.
    qint64 idasYVueltas() const { return idasYVueltas_.load(); }

private:
    struct Estado;
    void corre();
    std::unique_ptr<Estado> estado_;
    QString direccion_;
    quint16 puerto_ = 0;
    std::atomic<qint64> idasYVueltas_{0};
    std::thread hilo_;
};
