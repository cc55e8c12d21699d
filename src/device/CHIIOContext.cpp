/*
 * Owns one libiio context. The constructor opens it from a URI, or the default context when the
 * URI is empty, records the URI and sets the timeout, and it destroys the context itself if a step
 * fails. The destructor and the move operations keep a single owner, so each context is destroyed
 * once. Scan lists the contexts libiio can discover, and ErrnoText formats the errno values used
 * in every message.
 */
#include "device/CHIIOContext.h"

#include "core/CHError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iio.h>
#include <utility>

std::string CHIIOContext::ErrnoText(int error) {
    // Accepts libiio's negative statuses as well, so -5 and 5 give the same text.
    if (error < 0) error = -error;
    char buffer[256] = {};
    // The GNU strerror_r: thread-safe, returns the text (not always in buffer).
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return std::string(text) + " (errno " + std::to_string(error) + ")";
}

CHIIOContext::CHIIOContext(const std::string& uri, int timeoutMs) : m_uri(uri) {
    // errno is cleared so that a stale value is not reported. EIO below stands in when the call
    // fails without setting errno.
    errno = 0;
    m_context =
        uri.empty() ? iio_create_default_context() : iio_create_context_from_uri(uri.c_str());
    if (!m_context) {
        const int error = errno ? errno : EIO;
        // IIOD_REMOTE is read only to name the context in the message.
        const char* remote = std::getenv("IIOD_REMOTE");
        const std::string shown =
            !uri.empty() ? uri : (remote ? std::string(remote) : std::string("local:"));
        throw CHError("Cannot open the IIO context \"" + shown + "\": " + ErrnoText(error),
                      "CHIIOContext::CHIIOContext");
    }
    // Only for an empty URI does m_uri take the context's own "uri" attribute, so later messages
    // name the context actually opened.
    if (const char* own = iio_context_get_attr_value(m_context, "uri"); own && uri.empty())
        m_uri = own;
    const int status = iio_context_set_timeout(m_context, static_cast<unsigned int>(timeoutMs));
    if (status < 0) {
        // A constructor that throws never runs the destructor, so the context is destroyed here.
        iio_context_destroy(m_context);
        m_context = nullptr;
        throw CHError("Cannot set the timeout of \"" + m_uri + "\": " + ErrnoText(status),
                      "CHIIOContext::CHIIOContext");
    }
}

CHIIOContext::~CHIIOContext() {
    if (m_context) iio_context_destroy(m_context);
}

CHIIOContext::CHIIOContext(CHIIOContext&& other) noexcept
    : m_context(std::exchange(other.m_context, nullptr)), m_uri(std::move(other.m_uri)) {}

CHIIOContext& CHIIOContext::operator=(CHIIOContext&& other) noexcept {
    if (this != &other) {
        // The self-assignment check keeps the context from being destroyed before it is taken
        // over.
        if (m_context) iio_context_destroy(m_context);
        m_context = std::exchange(other.m_context, nullptr);
        m_uri = std::move(other.m_uri);
    }
    return *this;
}

std::vector<CHIIOContext::Found> CHIIOContext::Scan() {
    errno = 0;
    iio_scan_context* scan = iio_create_scan_context(nullptr, 0);
    if (!scan)
        throw CHError("Cannot scan for IIO contexts: " + ErrnoText(errno ? errno : EIO),
                      "CHIIOContext::Scan");
    iio_context_info** infos = nullptr;
    // A negative count means failure. The list is still freed below before the throw, so nothing
    // leaks.
    const ssize_t count = iio_scan_context_get_info_list(scan, &infos);
    std::vector<Found> found;
    if (count > 0) {
        for (ssize_t k = 0; k < count; ++k)
            found.push_back(
                {iio_context_info_get_uri(infos[k]), iio_context_info_get_description(infos[k])});
    }
    if (infos) iio_context_info_list_free(infos);
    iio_scan_context_destroy(scan);
    if (count < 0)
        throw CHError("Cannot scan for IIO contexts: " + ErrnoText(static_cast<int>(count)),
                      "CHIIOContext::Scan");
    return found;
}
