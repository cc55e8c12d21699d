#pragma once

#include <string>
#include <string_view>

// The application's identity: type code, name and version text. The code is shared by a
// family of applications; each code has one row of names, and this application's is 175.
// Process-wide; Initialize runs once at start-up, before any thread reads the values.
class CHAppType {
public:
    static constexpr int kZirazar = 175;

    // The application's name ("Zirazar" for 175); other codes fail with "Unknown application
    // type.".
    static std::string MakeAppNameString(int typeCode);
    // The application's executable file name ("zirazar" for 175); other codes fail as above.
    static std::string MakeAppFileNameString(int typeCode);

    // Sets this application's type code, name and version text (the version compiled in).
    static void Initialize();
    // 0, "" and "" before Initialize.
    static int GetAppType();
    static const std::string& GetAppName();
    static const std::string& GetVersion();

    // A file version cut before its third dot ("4.17.0.0" gives "4.17.0"); a version with
    // fewer than three dots is kept whole.
    static std::string MakeVersionText(std::string_view fileVersion);
};
