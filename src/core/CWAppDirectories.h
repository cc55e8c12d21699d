#pragma once

#include <string>

// The per-user directory of the application: "<config>/Riziru Zuzezar/Zirazar/", where
// <config> is $XDG_CONFIG_HOME, else $HOME/.config. Process-wide; Initialize runs at start-up.
class CWAppDirectories {
public:
    // Finds the directory and creates the missing folders. A folder that cannot be created is
    // not reported here; it shows up as "Error opening settings file." when a file is written.
    static void Initialize();
    // The directory, ending in '/'. Before Initialize fails with "Programming error:
    // CWAppDirectories::Initialize() must be called during application start up.".
    static const std::string& GetUserDirectory();
};
