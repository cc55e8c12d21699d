#pragma once

#include <string>

class CHAppSettings;

// The process-wide settings object and the names of the two standard settings files in the
// user directory (CWAppDirectories): "Zirazar Settings.config" (the default) and
// "Zirazar Startup Settings.config" (recalled when the program has started).
class CWAppSettings {
public:
    // The one settings object of the process; it has no file name until Initialize.
    static CHAppSettings& GetAppSettings();

    // Points the settings object at the default file.
    static void Initialize();
    static void SetFileName(const std::string& fileName);
    // Points the settings object at the startup file; fails with "Invalid app type." while
    // the application type has no such file (before CHAppType::Initialize).
    static void SetFileNameToStartupSettings();
    // Empties the current file, leaving only its first line.
    static void ResetContents();
};
