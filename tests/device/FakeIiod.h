#pragma once

// A small iiod for the tests: serves one ad9361-phy, modelled by FakeAD9361Driver, to the real
// libiio network client on 127.0.0.1 at a free port. Every command line a client sends is
// logged. A fault can be set on one attribute: answer with an errno, stop answering (the
// connection stays open) or close the connection.
#include "device/FakeAD9361Driver.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeIiod {
public:
    enum class FaultKind { kNone, kErrno, kSilent, kClose };
    struct Fault {
        FaultKind kind = FaultKind::kNone;
        std::string command;   // "READ" or "WRITE"; empty: either
        std::string attribute; // the driver's file name ("in_out_voltage_filter_fir_en"), or
                               // empty for every attribute
        int errnoValue = 0;    // for kErrno, positive (EINVAL)
        std::string value;     // for WRITE: only when the written value starts with this
    };

    // Listens on port (0: a free one); throws when it cannot.
    explicit FakeIiod(int port = 0);
    ~FakeIiod();
    FakeIiod(const FakeIiod&) = delete;
    FakeIiod& operator=(const FakeIiod&) = delete;

    int Port() const { return m_port; }
    std::string Uri() const { return "ip:127.0.0.1:" + std::to_string(m_port); }

    // The fault applies to every matching command from now on.
    void SetFault(const Fault& fault);
    // Every command line received, "\r\n" removed; a WRITE of a value other than the filter
    // file ends in " = <value>".
    std::vector<std::string> Log() const;
    // Runs f on the driver model under the server's lock.
    template <typename F> auto WithDriver(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_driver);
    }
    // Mirrors every command line to standard error as it arrives.
    void SetEcho(bool echo) { m_echo = echo; }

private:
    void AcceptLoop();
    void Serve(int socket);
    std::string ContextXml() const;
    // The driver's file name for a READ or WRITE's words after the device, and the words used.
    static std::string FileName(const std::vector<std::string>& words, std::size_t& used);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_echo{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    FakeAD9361Driver m_driver;
    Fault m_fault;
    std::vector<std::string> m_log;
    std::vector<int> m_clients;
    std::vector<std::thread> m_servers;
};
