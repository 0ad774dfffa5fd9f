// Scripting between running jov programs: a program hands a text to another
// one (MESSAGE SEND), which reports it in its next MESSAGE$ as
// "_Scripting:" + text + "|".
//
// Each application listens on a local socket named after its signature, in
// a directory only the user can open (the user's runtime directory). Both
// ends check that the peer runs as the same user. A message is a 4-byte
// big-endian length and the text's bytes; the receiver answers one byte, 0.
#pragma once
#include <QObject>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

class JovScripting : public QObject {
    Q_OBJECT
public:
    // Receiving side, on the GUI thread: listens under signature and hands
    // every text received to deliver, which answers false when it cannot
    // take more (the sender then gets the failure result).
    JovScripting(const std::string& signature, std::function<bool(std::string)> deliver, QObject* parent);
    // Longest text one message may carry.
    static constexpr unsigned MAXIMUM_TEXT = 1u << 20;
    ~JovScripting() override;

    bool IsListening() const;

    // Sending side, on any thread; the result codes of MESSAGE SEND: 0
    // delivered, 1 no such application, 2 its port is full, 3 timed out,
    // 4 any other failure.
    static int Send(const char* signature, const char* text);

    // The socket file of a signature, or "" when no safe one can be made.
    // Every byte of the signature that is not a letter, a digit or one of
    // "+-._" is written as %XX, so no signature leaves the directory.
    static std::string SocketPath(const char* signature);
    // The directory of the sockets, made (0700) when missing: in the user's
    // runtime directory, else jov-UID in TMPDIR (or /tmp). "" when it is not
    // a directory of this user's that only this user can open; problem then
    // says why.
    static std::string SocketDirectory(std::string* problem = nullptr);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    std::function<bool(std::string)> m_deliver;
};
