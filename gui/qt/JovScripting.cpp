/*
 * Passes texts between programs of the same user through local sockets, one socket for each
 * signature. Send and the constructor derive the same path from the signature with SocketPath, so
 * a sender finds the receiver without a registry. The sender writes a length of four bytes and the
 * text, then waits for one reply byte; on the other side Accept checks who is calling, and Read
 * collects the text, passes it to the deliver function and answers. The sender works with blocking
 * waits under one deadline, the receiver with Qt signals.
 */
#include "gui/qt/JovScripting.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "gui/qt/JovMessages.h"

namespace {

// A longer text is refused at both ends: a broken or hostile peer.
constexpr quint32 MAXIMUM_TEXT = JovScripting::MAXIMUM_TEXT;
// A peer that neither answers nor reads within this time is given up
// (MESSAGE SEND gives 3), so a stopped receiver cannot hang the sender.
constexpr int PEER_TIMEOUT_MS = 10000;

bool onlyMine(const std::string& dir) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a directory fails the test below. Of the
    // modes, 0700 passes and 0755 does not, since 0755 & 077 is not zero.
    if (lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool peerIsMe(int fd) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // The kernel supplies these credentials, so the peer cannot claim another user's number.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return cred.uid == getuid();
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll() takes a negative time as waiting without limit.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for events on fd until the deadline; false on time-out.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        struct pollfd p {fd, events, 0};
        // The time left is worked out anew in each round, so signals that interrupt poll() do not
        // lengthen the wait.
        int n = poll(&p, 1, remainingMs(deadline));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // the following call reports the error
    }
}

// Send returns these numbers as a plain int, so their values must stay as they are.
enum Outcome { Delivered = 0, NoApplication = 1, PortFull = 2, TimedOut = 3, Failed = 4 };

// Connects to path: Delivered when connected, else the failure's outcome.
int connectTo(int fd, const std::string& path, std::chrono::steady_clock::time_point deadline) {
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copies the terminating zero too; the path must be shorter than sun_path, which SocketPath
    // sees to.
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return Delivered;
    switch (errno) {
        case ENOENT: case ECONNREFUSED: case ENOTDIR: return NoApplication;
        // On a non-blocking local socket this means the receiver's queue of waiting connections is
        // full.
        case EAGAIN: return PortFull;
        case EINPROGRESS: break;
        default: return Failed;
    }
    if (!waitFor(fd, POLLOUT, deadline)) return TimedOut;
    int error = 0;
    socklen_t length = sizeof error;
    // Becoming writable only says that connecting has ended; whether it worked is read from
    // SO_ERROR.
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == 0) return Delivered;
    return error == ECONNREFUSED || error == ENOENT ? NoApplication : Failed;
}

int sendAll(int fd, const char* data, size_t size, std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        // send() may take part of the data, hence the loop. Without MSG_NOSIGNAL a peer that has
        // closed would end this program with SIGPIPE instead of an error.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline)) return TimedOut;
            continue;
        }
        return Failed;
    }
    return Delivered;
}

int exchange(int fd, const std::string& path, const char* text) {
    // One deadline covers connecting, sending and the reply: if connecting takes 4 seconds, 6 are
    // left for the rest.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PEER_TIMEOUT_MS);
    int outcome = connectTo(fd, path, deadline);
    if (outcome != Delivered) return outcome;
    // Only the same user's programs take part: a socket someone else
    // answers on is not ours, whatever its name.
    if (!peerIsMe(fd)) return Failed;

    size_t size = strlen(text);
    if (size > MAXIMUM_TEXT) return Failed;
    // Highest byte first, as Read puts it together: 300 bytes give 0, 0, 1, 44.
    unsigned char header[4] = {static_cast<unsigned char>(size >> 24), static_cast<unsigned char>(size >> 16),
                               static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    if ((outcome = sendAll(fd, reinterpret_cast<char*>(header), 4, deadline)) != Delivered) return outcome;
    if ((outcome = sendAll(fd, text, size, deadline)) != Delivered) return outcome;

    for (;;) {
        if (!waitFor(fd, POLLIN, deadline)) return TimedOut;
        char reply = 1;
        ssize_t n = recv(fd, &reply, 1, 0);
        // The receiver answers 0 when it took the text; another value means it did not.
        if (n == 1) return reply == 0 ? Delivered : Failed;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return Failed;  // closed before it answered
    }
}

// True when something answers on path: another instance of this
// signature is running.
bool answers(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The connection is closed without sending anything; a receiver finds fewer than four bytes in
    // it and delivers nothing.
    bool live = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return live;
}

}  // namespace

std::string JovScripting::SocketDirectory(std::string* problem) {
    std::string base;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // The runtime directory is used only when its path is absolute and it belongs to this user
    // alone; otherwise the user number in the name keeps users apart, as in /tmp/jov-1000.
    if (runtime && runtime[0] == '/' && onlyMine(runtime)) {
        base = std::string(runtime) + "/jov";
    } else {
        const char* tmp = getenv("TMPDIR");
        base = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/jov-" + std::to_string(getuid());
    }
    // The result is not looked at: the directory usually exists already, and onlyMine decides
    // either way.
    mkdir(base.c_str(), 0700);
    if (onlyMine(base)) return base;
    // Someone else's directory, or one others may enter, is never used: its
    // owner could read the texts or answer in another program's place.
    if (problem) *problem = base;
    return std::string();
}

std::string JovScripting::SocketPath(const char* signature) {
    std::string dir = SocketDirectory();
    if (dir.empty()) return std::string();
    static const char hex[] = "0123456789ABCDEF";
    std::string name = "app-";
    for (const char* p = signature ? signature : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Other bytes, the slash and the percent sign among them, are written as % and two hex
        // digits. So "a b/c" becomes "app-a%20b%2Fc", and two signatures cannot share a name.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '_') {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    }
    std::string path = dir + "/" + name;
    // Equal length is too long as well, since the terminating zero needs a place. The prefix
    // "sha-" keeps digests apart from the "app-" names.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        // Too long for a socket address: a digest keeps it unique.
        QByteArray digest = QCryptographicHash::hash(QByteArray(signature ? signature : ""),
                                                     QCryptographicHash::Sha256).toHex();
        path = dir + "/sha-" + digest.toStdString();
        if (path.size() >= sizeof(sockaddr_un::sun_path)) return std::string();
    }
    return path;
}

int JovScripting::Send(const char* signature, const char* text) {
    std::string path = SocketPath(signature);
    if (path.empty()) return Failed;
    // Non-blocking, so that the waiting happens in waitFor, where the deadline applies.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Failed;
    int outcome = exchange(fd, path, text ? text : "");
    close(fd);
    return outcome;
}

JovScripting::JovScripting(const std::string& signature, std::function<bool(std::string)> deliver, QObject* parent)
    : QObject(parent), m_deliver(std::move(deliver)) {
    std::string unsafe;
    // On this and the other early returns m_server stays null, and IsListening tells the caller
    // that no texts will arrive.
    if (SocketDirectory(&unsafe).empty()) {
        fprintf(stderr, JM_SCRIPTING_UNSAFE_DIRECTORY, unsafe.c_str());
        fflush(stderr);
        return;
    }
    std::string path = SocketPath(signature.c_str());
    if (path.empty()) return;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        // A live socket belongs to an instance started earlier, which keeps
        // the signature; a dead one is left over from a program that died.
        if (!S_ISSOCK(st.st_mode) || answers(path)) return;
        unlink(path.c_str());
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(QString::fromLocal8Bit(path.c_str()))) {
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &JovScripting::Accept);
}

JovScripting::~JovScripting() {
    if (m_server) m_server->close();
}

bool JovScripting::IsListening() const { return m_server && m_server->isListening(); }

void JovScripting::Accept() {
    // Several connections may be waiting by the time the signal is handled, so the loop takes them
    // until none is left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsMe(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Ends a connection that has not finished in time. With socket as the context, the timer
        // is dropped when the socket is deleted first.
        QTimer::singleShot(PEER_TIMEOUT_MS, socket, [socket] { socket->abort(); });
        // Data may have come before readyRead was connected, and no signal would follow for it.
        Read(socket);
    }
}

void JovScripting::Read(QLocalSocket* socket) {
    if (socket->bytesAvailable() < 4) return;
    // Runs again whenever more data arrives, so the header is only peeked at until the text is
    // complete: for a text of 300 bytes nothing is taken out before 304 are there.
    QByteArray header = socket->peek(4);
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    quint32 size = (quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) | quint32(h[3]);
    if (size > MAXIMUM_TEXT) {
        socket->abort();
        return;
    }
    // Added in 64 bits, so the sum cannot wrap around.
    if (socket->bytesAvailable() < qint64(4) + size) return;
    socket->read(4);
    QByteArray text = socket->read(size);
    const bool taken = m_deliver(text.toStdString());
    socket->write(QByteArray(1, taken ? '\0' : '\1'));
    socket->flush();
    // Closes after the reply has been written out; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromServer();
}
