// Runs the fake iiod on its own, echoing every command line, until standard input closes:
//   zirazar-fake-iiod [PORT]   ->  prints the URI to use, e.g. ip:127.0.0.1:40123
#include "device/FakeIiod.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    FakeIiod server(argc > 1 ? std::stoi(argv[1]) : 0);
    server.SetEcho(true);
    std::printf("%s\n", server.Uri().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
