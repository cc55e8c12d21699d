#pragma once

#include <string>
#include <vector>

struct iio_context;

// One connection to an IIO context (libiio): a board on the network (ip:HOST[:PORT]), on USB
// (usb:...) or this machine (local:). Owns the context; moves, never copies.
class CHIIOContext {
public:
    // The library's own limit for a call that gets no answer, milliseconds.
    static constexpr int kDefaultTimeoutMs = 5000;

    // Opens uri, or with an empty uri the library's default context (the host in IIOD_REMOTE
    // when that is set, else this machine), then limits every later call to timeoutMs.
    // Throws "Cannot open the IIO context \"<uri>\": <reason>".
    CHIIOContext(const std::string& uri, int timeoutMs);
    ~CHIIOContext();
    CHIIOContext(CHIIOContext&& other) noexcept;
    CHIIOContext& operator=(CHIIOContext&& other) noexcept;
    CHIIOContext(const CHIIOContext&) = delete;
    CHIIOContext& operator=(const CHIIOContext&) = delete;

    iio_context* Get() const { return m_context; }
    // What the context says of itself ("ip:192.168.2.1"), or the uri it was opened with.
    const std::string& Uri() const { return m_uri; }

    // One context the library finds (USB and, where the library was built with it, the
    // network's announced devices): its URI and description.
    struct Found {
        std::string uri;
        std::string description;
    };
    // Throws "Cannot scan for IIO contexts: <reason>".
    static std::vector<Found> Scan();

    // The system's text for a negative (or positive) errno and its number: "Invalid argument
    // (errno 22)".
    static std::string ErrnoText(int error);

private:
    iio_context* m_context = nullptr;
    std::string m_uri;
};
