// What zirazar-cli loads to start: commands that draw nothing need no GUI library.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(CliStartUp, LoadsNoGuiLibrary) {
    // Only analyze --png hands over to zirazar-cli-draw, which links the renderer.
    char command[4096];
    std::snprintf(command, sizeof command, "ldd '%s'", ZIRAZAR_CLI_PATH);
    std::FILE* pipe = ::popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe))
        libraries += static_cast<char>(c);
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_NE(libraries.find("libc.so"), std::string::npos);
    EXPECT_EQ(libraries.find("libQt6"), std::string::npos) << libraries;
}
