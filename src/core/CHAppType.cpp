/*
 * Holds the process-wide application identity in a function-local static that Initialize fills,
 * and builds the name strings from a type code, of which only 175 is known. The version text is
 * the compiled-in file version cut before its third dot.
 */
#include "core/CHAppType.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

namespace {

struct Identity {
    int appType = 0;
    std::string appName;
    std::string version;
};

Identity& TheIdentity() {
    // Built on first use; the getters see 0 and empty strings until Initialize runs.
    static Identity identity;
    return identity;
}

} // namespace

std::string CHAppType::MakeAppNameString(int typeCode) {
    if (typeCode != kZirazar)
        throw CHError("Unknown application type.", "CHAppType::MakeAppNameString");
    return "Zirazar";
}

std::string CHAppType::MakeAppFileNameString(int typeCode) {
    if (typeCode != kZirazar)
        throw CHError("Unknown application type.", "CHAppType::MakeAppFileNameString");
    return "zirazar";
}

std::string CHAppType::MakeVersionText(std::string_view fileVersion) {
    std::size_t dot = 0;
    for (int dots = 0; dots < 3; ++dots) {
        dot = fileVersion.find('.', dots == 0 ? 0 : dot + 1);
        if (dot == std::string_view::npos) return std::string(fileVersion);
    }
    return std::string(fileVersion.substr(0, dot));
}

void CHAppType::Initialize() {
    CHCallGuard("CHAppType::Initialize", [&] {
        Identity& identity = TheIdentity();
        identity.appName = MakeAppNameString(kZirazar);
        identity.version = MakeVersionText(ZIRAZAR_VERSION);
        // Set last, so a failure while building the strings leaves the type code 0.
        identity.appType = kZirazar;
    });
}

int CHAppType::GetAppType() {
    return TheIdentity().appType;
}

const std::string& CHAppType::GetAppName() {
    return TheIdentity().appName;
}

const std::string& CHAppType::GetVersion() {
    return TheIdentity().version;
}
