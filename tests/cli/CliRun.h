#pragma once

// Runs zirazar-cli as a separate process for the command tests.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

struct CliRun {
    int exitStatus = -1;
    std::vector<std::string> out; // standard output, line by line
    std::vector<std::string> err; // standard error, line by line
};

// arguments are already quoted for the shell; the command runs in folder.
inline CliRun RunCliIn(const std::string& folder, const std::string& arguments) {
    const std::string errFile = folder + "/.stderr";
    const std::string command = "cd '" + folder + "' && '" + std::string(ZIRAZAR_CLI_PATH) + "' " +
                                arguments + " 2>'" + errFile + "'";
    const auto readLines = [](std::FILE* stream) {
        std::vector<std::string> lines;
        std::string line;
        for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    };
    CliRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    run.out = readLines(pipe);
    const int status = ::pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::FILE* err = std::fopen(errFile.c_str(), "r")) {
        run.err = readLines(err);
        std::fclose(err);
    }
    std::remove(errFile.c_str());
    return run;
}
