// zirazar-cli's side of the pictures: it loads no GUI library, so analyze --png runs as
// zirazar-cli-draw, the same commands built with the renderer, installed beside it.
#include "cli/AnalyzePlots.h"

#include "core/CHError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

PictureWriter PictureWriterFor(const std::vector<std::string>& commandArgs) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string drawer = (self.parent_path() / "zirazar-cli-draw").string();
    std::vector<std::string> words = {drawer, "analyze"};
    words.insert(words.end(), commandArgs.begin(), commandArgs.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!error) execv(drawer.c_str(), argv.data());
    throw CHError("Pictures are drawn by " + drawer + ", which cannot be started: " +
                      (error ? error.message() : std::strerror(errno)) + ".",
                  "PictureWriterFor");
}
