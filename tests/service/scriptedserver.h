#pragma once

#include <QTcpServer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace orv::test {

// Makes sure a Qt application object exists (the client's waits run its event loop).
void EnsureQtApp();

// A trading server on a loopback port driven by the test: it splits and inflates the client's
// frames, records every request and answers by a script. It runs on the test's thread; the
// client's waits pump the event loop, so it answers while a request is pending.
class TScriptedServer
{
public:
    struct Request
    {
        uint32_t id = 0;
        int16_t code = 0;
        std::vector<uint8_t> payload;
    };
    // A reply: code and payload; `send` false answers nothing.
    struct Answer
    {
        int16_t code = 0;
        std::vector<uint8_t> payload;
        bool send = true;
        int delayMs = 0; // answer this much later
    };
    using Script = std::function<Answer(const Request &)>;

    // Listens on `host` (an IPv4 loopback address) and `port` (0: any free port).
    explicit TScriptedServer(const std::string &host = "127.0.0.1", int port = 0);
    ~TScriptedServer();

    int Port() const { return m_server.serverPort(); }
    bool Listening() const { return m_server.isListening(); }

    // The answer to a request code (replaces an earlier one). Codes without a script get no
    // answer, except the line test (-1), which is echoed unless AnswerLineTest is false.
    void On(int16_t code, Script script);
    void On(int16_t code, int16_t replyCode, std::vector<uint8_t> payload = {});
    bool AnswerLineTest = true;

    // Sends a frame with request id 0 (a push) to every connected client.
    void Push(int16_t code, const std::vector<uint8_t> &payload);
    // Sends a frame with a given request id (a late or stray reply) to every client.
    void SendFrame(uint32_t id, int16_t code, const std::vector<uint8_t> &payload);
    // Closes every client connection (the listener stays).
    void DropClients();
    // Stops accepting connections.
    void Close();

    std::vector<Request> Requests;
    int Accepted = 0;
    // Requests with this code, in arrival order.
    std::vector<Request> RequestsWith(int16_t code) const;
    int ClientCount() const { return int(m_clients.size()); }

private:
    struct Client;
    void Accept();
    void Read(Client &c);
    void Write(Client &c, const std::vector<uint8_t> &wire);

    QTcpServer m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::map<int16_t, Script> m_scripts;
};

// A loopback port on which nothing listens.
int UnusedPort();
// Waits pumping the event loop until `done` or `ms` milliseconds; true when done.
bool WaitFor(const std::function<bool()> &done, int ms = 3000);

// Little helpers for payloads.
std::vector<uint8_t> Int32Payload(int32_t v);

} // namespace orv::test
