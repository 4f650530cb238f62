/*
 * Relays TCP between local clients and one server with a delay. A thread started by the
 * constructor runs corre, a poll loop that accepts connections and reads chunks from either side
 * into per-direction queues. Each chunk is stamped with a due time half a round trip later and
 * written out once due. Estado is touched only by that thread once the constructor has returned;
 * the round-trip counter is atomic so other threads can read it. The destructor stops the loop by
 * writing a byte to a pipe the loop watches, then joins the thread and closes every socket.
 */
#include "proxy_retardo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <ifaddrs.h>
#include <list>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

// Bytes read from one side, to be written to the other once due; an empty
// one carries the end of what that side sends.
struct Trozo {
    // When the chunk may be written; escritos tracks a partial send so the rest goes out later.
    Reloj::time_point sale;
    std::vector<char> datos;
    size_t escritos = 0;
};

// One direction of a connection.
struct Sentido {
    // Read from `desde`, written to `hacia`: the client and server sockets swap roles between the
    // two directions.
    int desde = -1;
    int hacia = -1;
    std::deque<Trozo> pendientes;
    bool terminado = false;  // its end was read
    bool bloqueado = false;  // the other side takes no more for now
};

struct Enlace {
    Sentido subida;  // client to server
    Sentido bajada;  // server to client
    // The server's last bytes reached the client: the client's next ones
    // start a round trip.
    bool respondio = true;
    // Nothing the client sends gets through before its handshake would
    // have ended, a round trip after it began.
    Reloj::time_point conectado;
    // Set when a write fails for a reason other than a full buffer or an interrupt; corre then
    // closes and drops the link.
    bool roto = false;
};

// Non-blocking so a slow peer never stalls the loop; TCP_NODELAY so small messages are not held
// back on top of the simulated delay.
void noBloquea(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int si = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
}

// This machine's first IPv4 address that is not the loopback, or the
// loopback.
in_addr direccionPropia()
{
    in_addr direccion{htonl(INADDR_LOOPBACK)};
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return direccion;
    }
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            const in_addr candidata = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
            // Host order puts the first octet on top, so any 127.x.x.x address is loopback.
            if ((ntohl(candidata.s_addr) >> 24) != 127) {
                direccion = candidata;
                break;
            }
        }
    }
    freeifaddrs(interfaces);
    return direccion;
}

// subida.desde is the client and bajada.desde the server, so both sockets are closed.
void cierraEnlace(Enlace& enlace)
{
    ::close(enlace.subida.desde);
    ::close(enlace.bajada.desde);
}

}  // namespace

struct ProxyRetardo::Estado {
    int escucha = -1;
    // The read end [0] is polled by corre; the destructor writes to [1] to stop it.
    int despierta[2] = {-1, -1};
    sockaddr_storage destino{};
    socklen_t largoDestino = 0;
    Reloj::duration medio{};
    Reloj::duration idaYVuelta{};
    // A list keeps the links' addresses stable while acepta appends, since corre holds pointers to
    // them across a poll.
    std::list<Enlace> enlaces;

    void acepta(std::atomic<qint64>& idasYVueltas);
    void lee(Enlace& enlace, Sentido& sentido, bool subida, std::atomic<qint64>& idasYVueltas);
    void escribe(Enlace& enlace, Sentido& sentido, bool bajada, Reloj::time_point ahora);
};

ProxyRetardo::ProxyRetardo(const QString& servidor, quint16 puerto, int idaYVueltaMs)
    : estado_(std::make_unique<Estado>())
{
    Estado& e = *estado_;
    e.idaYVuelta = std::chrono::milliseconds(idaYVueltaMs);
    // Each direction gets half: 30 ms gives 15 ms each way.
    e.medio = e.idaYVuelta / 2;
    addrinfo pista{};
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* direcciones = nullptr;
    // Only the first address the resolver returns is used.
    if (getaddrinfo(servidor.toUtf8().constData(), QByteArray::number(puerto).constData(), &pista,
                    &direcciones) != 0 ||
        !direcciones) {
        throw std::runtime_error("proxy: no se encuentra el servidor " + servidor.toStdString());
    }
    std::memcpy(&e.destino, direcciones->ai_addr, direcciones->ai_addrlen);
    e.largoDestino = direcciones->ai_addrlen;
    freeaddrinfo(direcciones);

    // Port left at 0 so the system picks a free one, read back by getsockname.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = direccionPropia();
    socklen_t largo = sizeof local;
    e.escucha = ::socket(AF_INET, SOCK_STREAM, 0);
    if (e.escucha < 0 || ::bind(e.escucha, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(e.escucha, 64) != 0 ||
        ::getsockname(e.escucha, reinterpret_cast<sockaddr*>(&local), &largo) != 0 || ::pipe(e.despierta) != 0) {
        throw std::runtime_error("proxy: no se pudo escuchar en el puerto local");
    }
    noBloquea(e.escucha);
    puerto_ = ntohs(local.sin_port);
    char texto[INET_ADDRSTRLEN] = {};
    direccion_ = QString::fromLatin1(inet_ntop(AF_INET, &local.sin_addr, texto, sizeof texto));
    // Started last, once every field it reads is set.
    hilo_ = std::thread([this] { corre(); });
}

ProxyRetardo::~ProxyRetardo()
{
    Estado& e = *estado_;
    const char fin = 0;
    // The byte makes the pipe readable and corre returns. If it cannot be written, the thread is
    // detached instead of waited on.
    if (::write(e.despierta[1], &fin, 1) == 1) {
        hilo_.join();
    } else {
        hilo_.detach();
    }
    for (Enlace& enlace : e.enlaces) {
        cierraEnlace(enlace);
    }
    for (int fd : {e.escucha, e.despierta[0], e.despierta[1]}) {
        ::close(fd);
    }
}

void ProxyRetardo::Estado::acepta(std::atomic<qint64>& idasYVueltas)
{
    for (;;) {
        // Accepts until the non-blocking listener has none left.
        const int cliente = ::accept(escucha, nullptr, nullptr);
        if (cliente < 0) {
            return;
        }
        const int servidor = ::socket(destino.ss_family, SOCK_STREAM, 0);
        // The server is reached with a blocking connect before its socket is made non-blocking; a
        // failure drops the client and moves on.
        if (servidor < 0 || ::connect(servidor, reinterpret_cast<const sockaddr*>(&destino), largoDestino) != 0) {
            ::close(cliente);
            if (servidor >= 0) {
                ::close(servidor);
            }
            continue;
        }
        noBloquea(cliente);
        noBloquea(servidor);
        Enlace enlace;
        enlace.subida.desde = enlace.bajada.hacia = cliente;
        enlace.subida.hacia = enlace.bajada.desde = servidor;
        // Client bytes are held until a full round trip after the accept, as a handshake would
        // take, and that handshake counts as one round trip.
        enlace.conectado = Reloj::now() + idaYVuelta;
        enlaces.push_back(std::move(enlace));
        ++idasYVueltas;
    }
}

void ProxyRetardo::Estado::lee(Enlace& enlace, Sentido& sentido, bool subida, std::atomic<qint64>& idasYVueltas)
{
    char bufer[65536];
    // Reads up to 64 KiB at a time; a would-block or interrupted read leaves nothing to do.
    const ssize_t n = ::recv(sentido.desde, bufer, sizeof bufer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    const Reloj::time_point ahora = Reloj::now();
    Trozo trozo;
    // Due half a round trip from now; upstream chunks are also not due before half a round trip
    // after conectado. At 30 ms, a client that connects at t and sends at t+1 ms has its bytes
    // written at t+45 ms, and server bytes go out 15 ms after being read.
    trozo.sale = std::max(ahora + medio, subida ? enlace.conectado + medio : ahora);
    if (n > 0) {
        trozo.datos.assign(bufer, bufer + n);
        // The client's first chunk after an answer starts a round trip; later chunks before the
        // next answer join it.
        if (subida && enlace.respondio) {
            ++idasYVueltas;
            enlace.respondio = false;
        }
    } else {
        // Zero bytes or an error: an empty chunk carries the end across, and this side is no
        // longer read.
        sentido.terminado = true;
    }
    sentido.pendientes.push_back(std::move(trozo));
}

void ProxyRetardo::Estado::escribe(Enlace& enlace, Sentido& sentido, bool bajada, Reloj::time_point ahora)
{
    // Cleared first; set again only if a send still finds the buffer full.
    sentido.bloqueado = false;
    while (!sentido.pendientes.empty() && sentido.pendientes.front().sale <= ahora) {
        Trozo& trozo = sentido.pendientes.front();
        // An empty chunk forwards the end by shutting the other side's write half.
        if (trozo.datos.empty()) {
            ::shutdown(sentido.hacia, SHUT_WR);
            sentido.pendientes.pop_front();
            continue;
        }
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
        const ssize_t n = ::send(sentido.hacia, trozo.datos.data() + trozo.escritos,
                                 trozo.datos.size() - trozo.escritos, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                sentido.bloqueado = true;
            } else if (errno != EINTR) {
                enlace.roto = true;
            }
            return;
        }
        // A partial send keeps the chunk at the front with its offset.
        trozo.escritos += size_t(n);
        if (trozo.escritos == trozo.datos.size()) {
            sentido.pendientes.pop_front();
            // Any server chunk fully written marks the server as having answered.
            if (bajada) {
                enlace.respondio = true;
            }
        }
    }
}

// Each pass writes what is due, drops finished or broken links and builds the poll set. It then
// sleeps until the earliest due chunk or any activity, and finally stops, accepts or reads.
void ProxyRetardo::corre()
{
    Estado& e = *estado_;
    for (;;) {
        const Reloj::time_point ahora = Reloj::now();
        Reloj::time_point proxima = Reloj::time_point::max();
        std::vector<pollfd> vigilados{{e.despierta[0], POLLIN, 0}, {e.escucha, POLLIN, 0}};
        // What each watched descriptor after the first two stands for.
        std::vector<std::pair<Enlace*, Sentido*>> quien;
        for (auto enlace = e.enlaces.begin(); enlace != e.enlaces.end();) {
            for (Sentido* s : {&enlace->subida, &enlace->bajada}) {
                e.escribe(*enlace, *s, s == &enlace->bajada, ahora);
            }
            // Finished once both sides' ends were read and both queues have drained.
            const bool acabado = enlace->subida.terminado && enlace->bajada.terminado &&
                                 enlace->subida.pendientes.empty() && enlace->bajada.pendientes.empty();
            if (enlace->roto || acabado) {
                cierraEnlace(*enlace);
                enlace = e.enlaces.erase(enlace);
                continue;
            }
            for (Sentido* s : {&enlace->subida, &enlace->bajada}) {
                if (!s->terminado) {
                    vigilados.push_back({s->desde, POLLIN, 0});
                    quien.emplace_back(&*enlace, s);
                }
                // A blocked direction waits for writability. Its null Sentido tells the read step
                // to skip it, and the write is retried at the top of the next pass.
                if (s->bloqueado) {
                    vigilados.push_back({s->hacia, POLLOUT, 0});
                    quien.emplace_back(&*enlace, nullptr);
                } else if (!s->pendientes.empty()) {
                    // Otherwise its earliest due time bounds the wait.
                    proxima = std::min(proxima, s->pendientes.front().sale);
                }
            }
            ++enlace;
        }
        int espera = -1;
        if (proxima != Reloj::time_point::max()) {
            // Rounded up so poll does not wake just before the chunk is due; with nothing queued
            // it stays -1, waiting for activity only.
            espera = int(std::chrono::ceil<std::chrono::milliseconds>(proxima - Reloj::now()).count());
            espera = std::max(espera, 0);
        }
        if (::poll(vigilados.data(), vigilados.size(), espera) < 0 && errno != EINTR) {
            return;
        }
        // The pipe is readable only after the destructor's byte, so the thread ends.
        if (vigilados[0].revents) {
            return;
        }
        if (vigilados[1].revents) {
            e.acepta(idasYVueltas_);
        }
        for (size_t i = 2; i < vigilados.size(); ++i) {
            auto [enlace, sentido] = quien[i - 2];
            // Hang-up and error also call lee, whose recv then reports the end.
            if (sentido && (vigilados[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                e.lee(*enlace, *sentido, sentido == &enlace->subida, idasYVueltas_);
            }
        }
    }
}
