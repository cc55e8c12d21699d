#include "device/FakeIiod.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The document type the client's XML parser validates against.
constexpr const char* kDoctype =
    "<!DOCTYPE context [<!ELEMENT context (device | context-attribute)*>"
    "<!ELEMENT context-attribute EMPTY>"
    "<!ELEMENT device (channel | attribute | debug-attribute | buffer-attribute)*>"
    "<!ELEMENT channel (scan-element?, attribute*)><!ELEMENT attribute EMPTY>"
    "<!ELEMENT scan-element EMPTY><!ELEMENT debug-attribute EMPTY>"
    "<!ELEMENT buffer-attribute EMPTY>"
    "<!ATTLIST context name CDATA #REQUIRED version-major CDATA #REQUIRED "
    "version-minor CDATA #REQUIRED version-git CDATA #REQUIRED description CDATA #IMPLIED>"
    "<!ATTLIST context-attribute name CDATA #REQUIRED value CDATA #REQUIRED>"
    "<!ATTLIST device id CDATA #REQUIRED name CDATA #IMPLIED label CDATA #IMPLIED>"
    "<!ATTLIST channel id CDATA #REQUIRED type (input|output) #REQUIRED name CDATA #IMPLIED>"
    "<!ATTLIST scan-element index CDATA #REQUIRED format CDATA #REQUIRED scale CDATA #IMPLIED>"
    "<!ATTLIST attribute name CDATA #REQUIRED filename CDATA #IMPLIED>"
    "<!ATTLIST debug-attribute name CDATA #REQUIRED>"
    "<!ATTLIST buffer-attribute name CDATA #REQUIRED>]>";

// send may take only part of the buffer, so this loops until every byte is out. MSG_NOSIGNAL turns
// a write to a closed peer into an error return instead of SIGPIPE, and an error or zero return
// gives false.
bool SendAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Splits on any run of whitespace, so repeated spaces never yield empty words; an all-blank line
// yields none.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

} // namespace

FakeIiod::FakeIiod(int port) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    // SO_REUSEADDR lets a fixed port be bound again while an earlier run's connections still
    // linger on it.
    if (m_listen >= 0) ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // length is passed in to bind and updated by getsockname, which reports the port the kernel
    // picked when port is 0.
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The listening socket is closed before throwing, because the destructor does not run for
        // a constructor that throws.
        if (m_listen >= 0) ::close(m_listen);
        throw std::runtime_error("fake iiod: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // The acceptor starts only after m_port is known.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

// Order matters here. Closing the listener makes the acceptor's next poll fail, and since the loop
// rechecks m_stopping within 50 ms, the acceptor ends. After that join, no client can be added, so
// the lists are stable. Shutting each client down makes its blocked recv return, so Serve returns.
// The descriptors are closed only after every server has been joined, so no number is reused while
// a server still reads it.
FakeIiod::~FakeIiod() {
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        for (int client : m_clients)
            ::shutdown(client, SHUT_RDWR);
    }
    for (std::thread& server : m_servers)
        server.join();
    for (int client : m_clients)
        ::close(client);
}

void FakeIiod::SetFault(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

std::vector<std::string> FakeIiod::Log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void FakeIiod::AcceptLoop() {
    while (!m_stopping) {
        pollfd waiting{m_listen, POLLIN, 0};
        // The 50 ms timeout brings the loop back to m_stopping even when no client arrives;
        // timeouts and poll errors simply retry.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard lock(m_mutex);
        m_clients.push_back(client);
        // The server thread starts while the lock is held, so a Serve that logs straight away
        // waits until this push is complete.
        m_servers.emplace_back([this, client] { Serve(client); });
    }
}

// Builds the PRINT answer with one device, iio:device0. Its voltage0 input and output channels
// list ChannelAttributes under their file names, so "sampling_frequency" on the input becomes
// "in_voltage_sampling_frequency". Then come the shared FIR-enable channel and the
// DeviceAttributes.
std::string FakeIiod::ContextXml() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    xml += kDoctype;
    xml += "<context name=\"network\" version-major=\"0\" version-minor=\"24\" "
           "version-git=\"fakeiio\" description=\"fake iiod\">"
           "<device id=\"iio:device0\" name=\"ad9361-phy\">";
    for (const char* direction : {"input", "output"}) {
        xml += std::string("<channel id=\"voltage0\" type=\"") + direction + "\">";
        const std::string prefix = direction[0] == 'i' ? "in_voltage_" : "out_voltage_";
        for (const std::string& name : FakeAD9361Driver::ChannelAttributes())
            xml += "<attribute name=\"" + name + "\" filename=\"" + prefix + name + "\" />";
        xml += "</channel>";
    }
    // The channel id "out" pairs with FileName's "out" case, so a channel write of
    // voltage_filter_fir_en reaches in_out_voltage_filter_fir_en.
    xml += "<channel id=\"out\" type=\"input\"><attribute name=\"voltage_filter_fir_en\" "
           "filename=\"in_out_voltage_filter_fir_en\" /></channel>";
    for (const std::string& name : FakeAD9361Driver::DeviceAttributes())
        xml += "<attribute name=\"" + name + "\" />";
    xml += "</device></context>";
    return xml;
}

std::string FakeIiod::FileName(const std::vector<std::string>& words, std::size_t& used) {
    // words: COMMAND dev [DEBUG attr | INPUT|OUTPUT chn attr | attr] ...
    if (words.size() >= 5 && (words[2] == "INPUT" || words[2] == "OUTPUT")) {
        used = 5;
        const std::string& channel = words[3];
        const std::string prefix = words[2] == "INPUT" ? "in_" : "out_";
        // Channel "out" always maps to the in_out_ prefix, whichever direction was named.
        if (channel == "out") return "in_out_" + words[4];
        // Only voltage0 is shortened; any other id stays as it is, so "OUTPUT voltage1 x" becomes
        // "out_voltage1_x".
        return prefix + (channel == "voltage0" ? "voltage" : channel) + "_" + words[4];
    }
    if (words.size() >= 4 && words[2] == "DEBUG") {
        used = 4;
        return "debug/" + words[3];
    }
    used = 3;
    return words.size() >= 3 ? words[2] : std::string();
}

void FakeIiod::Serve(int socket) {
    // pending holds received bytes not yet consumed, because one recv may carry part of a line,
    // several lines, or a line plus its WRITE payload.
    std::string pending;
    char chunk[4096];
    bool silent = false;
    const auto readMore = [&]() {
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        pending.append(chunk, static_cast<std::size_t>(n));
        return true;
    };
    for (;;) {
        std::size_t end;
        while ((end = pending.find('\n')) == std::string::npos)
            if (!readMore()) return;
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        // Lines ending in "\r\n" are accepted as well as bare "\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (m_echo) std::fprintf(stderr, "fake iiod <- %s\n", line.c_str());
        const std::vector<std::string> words = Words(line);
        const std::string& command = words.front();
        std::size_t used = 0;
        const bool attributeCommand = command == "READ" || command == "WRITE";
        const std::string file = attributeCommand ? FileName(words, used) : std::string();
        std::string payload;
        if (command == "WRITE") {
            // The length is the word after the attribute path, or 0 when absent. The payload is
            // exactly that many raw bytes after the line, so it may hold newlines (the filter
            // file) and a trailing zero byte.
            const std::size_t length =
                words.size() > used ? std::stoul(words[used]) : std::size_t{0};
            while (pending.size() < length)
                if (!readMore()) return;
            payload = pending.substr(0, length);
            pending.erase(0, length);
        }
        Fault fault;
        {
            std::lock_guard lock(m_mutex);
            std::string shown = payload;
            // Only the logged copy loses the trailing zero byte. The filter file is logged as its
            // command line alone.
            if (!shown.empty() && shown.back() == '\0') shown.pop_back();
            m_log.push_back(command == "WRITE" && file != "filter_fir_config" ? line + " = " + shown
                                                                              : line);
            // Each empty fault field matches anything, and value is a prefix of the raw payload.
            // For instance, command "WRITE", attribute "in_out_voltage_filter_fir_en" and value
            // "1" catch only enabling writes. Commands other than READ and WRITE never match.
            const bool matches = attributeCommand && m_fault.kind != FaultKind::kNone &&
                                 (m_fault.command.empty() || m_fault.command == command) &&
                                 (m_fault.attribute.empty() || m_fault.attribute == file) &&
                                 (m_fault.value.empty() || payload.starts_with(m_fault.value));
            // The fault is copied under the lock, so a SetFault from another thread cannot change
            // this command's handling halfway through.
            if (matches) fault = m_fault;
        }
        // Once set, silent lasts for the connection: later lines are still read and logged, but
        // none gets an answer.
        if (silent || fault.kind == FaultKind::kSilent) {
            silent = true; // a hung device answers nothing more on this connection
            continue;
        }
        if (fault.kind == FaultKind::kClose) {
            ::shutdown(socket, SHUT_RDWR);
            return;
        }
        std::string answer;
        if (fault.kind == FaultKind::kErrno) {
            // The answer is the negated errno, so EINVAL becomes "-22".
            answer = std::to_string(-fault.errnoValue) + "\n";
        } else if (command == "PRINT") {
            const std::string xml = ContextXml();
            // The answer is a length line, the XML, then a newline.
            answer = std::to_string(xml.size()) + "\n" + xml + "\n";
        } else if (command == "TIMEOUT") {
            answer = "0\n";
        } else if (command == "VERSION") {
            answer = "0.24.fakeiio\n";
        } else if (command == "EXIT") {
            ::shutdown(socket, SHUT_RDWR);
            return;
        } else if (command == "READ") {
            std::string value;
            // The length counts the zero byte, so "30720000" is answered "9\n30720000\0\n"; a
            // failing read sends only its negative status.
            const int status = WithDriver([&](FakeAD9361Driver& d) { return d.Read(file, value); });
            // The value with its terminating zero, then a line end.
            answer = status < 0 ? std::to_string(status) + "\n"
                                : std::to_string(value.size() + 1) + "\n" + value +
                                      std::string(1, '\0') + "\n";
        } else if (command == "WRITE") {
            // A string written through the ordinary call ends in a zero byte.
            std::string_view text = payload;
            // The filter file reaches the driver with its zero byte kept; every other value has it
            // removed.
            if (file != "filter_fir_config" && !text.empty() && text.back() == '\0')
                text.remove_suffix(1);
            const int status = WithDriver([&](FakeAD9361Driver& d) { return d.Write(file, text); });
            // Success reports the payload's byte count as received, zero byte included, not the
            // trimmed text's length.
            answer = std::to_string(status < 0 ? status : static_cast<int>(payload.size())) + "\n";
        } else if (command == "GETTRIG") {
            // -ENOENT and -ENOSYS: no trigger is reported, and buffer and trigger commands are
            // refused.
            answer = "-2\n";
        } else if (command == "OPEN" || command == "CLOSE" || command == "READBUF" ||
                   command == "WRITEBUF" || command == "SETTRIG" || command == "SET") {
            answer = "-38\n";
        } else {
            answer = "-22\n"; // ZPRINT and anything else this server does not speak
        }
        // A failed send ends this connection's server.
        if (!SendAll(socket, answer)) return;
    }
}
