#include "core/CHCLocaleScope.h"

namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

// uselocale with a null argument only reports the current locale, so a failed newlocale
// leaves the thread's locale as it was.
CHCLocaleScope::CHCLocaleScope() : m_previous(uselocale(CLocale())) {}

CHCLocaleScope::~CHCLocaleScope() {
    uselocale(m_previous);
}
