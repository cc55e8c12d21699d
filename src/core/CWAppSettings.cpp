/*
 * Wraps the single CHAppSettings object of the process, running each operation inside CHCallGuard
 * under its method name.
 */
#include "core/CWAppSettings.h"

#include "core/CHAppSettings.h"
#include "core/CHAppType.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWAppDirectories.h"

CHAppSettings& CWAppSettings::GetAppSettings() {
    // Created on first use and shared by every call.
    static CHAppSettings settings;
    return settings;
}

void CWAppSettings::Initialize() {
    CHCallGuard("CWAppSettings::Initialize", [] {
        // Requires CWAppDirectories::Initialize first; otherwise GetUserDirectory throws.
        GetAppSettings().SetFileName(CWAppDirectories::GetUserDirectory() +
                                     "Zirazar Settings.config");
    });
}

void CWAppSettings::SetFileName(const std::string& fileName) {
    CHCallGuard("CWAppSettings::SetFileName", [&] { GetAppSettings().SetFileName(fileName); });
}

void CWAppSettings::SetFileNameToStartupSettings() {
    CHCallGuard("CWAppSettings::SetFileNameToStartupSettings", [] {
        // The startup file exists only for the kZirazar application type.
        if (CHAppType::GetAppType() != CHAppType::kZirazar) throw CHError("Invalid app type.");
        GetAppSettings().SetFileName(CWAppDirectories::GetUserDirectory() +
                                     "Zirazar Startup Settings.config");
    });
}

void CWAppSettings::ResetContents() {
    CHCallGuard("CWAppSettings::ResetContents", [] { GetAppSettings().ResetContents(); });
}
