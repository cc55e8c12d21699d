#pragma once

#include <locale.h>

// While in scope, the calling thread formats and parses numbers (printf, scanf families) in
// the C locale, whatever locale the process uses: a Qt application switches the C library to
// the user's locale, which would turn decimal points into commas in files.
class CHCLocaleScope {
public:
    CHCLocaleScope();
    ~CHCLocaleScope();
    CHCLocaleScope(const CHCLocaleScope&) = delete;
    CHCLocaleScope& operator=(const CHCLocaleScope&) = delete;

private:
    locale_t m_previous;
};
