// Runs the fake iiod on its own, echoing every command line, until standard input closes:
//   zirazar-fake-iiod [PORT [silent|close|einval ATTRIBUTE]]
// prints the URI to use (ip:127.0.0.1:40123; PORT 0 picks a free one). With a fault, every
// write of the driver's file ATTRIBUTE (filter_fir_config, in_out_voltage_filter_fir_en, ...)
// gets no answer, a closed connection or EINVAL.
#include "device/FakeIiod.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    FakeIiod server(argc > 1 ? std::stoi(argv[1]) : 0);
    server.SetEcho(true);
    if (argc > 3) {
        const std::string kind = argv[2];
        FakeIiod::Fault fault;
        fault.kind = kind == "silent"  ? FakeIiod::FaultKind::kSilent
                     : kind == "close" ? FakeIiod::FaultKind::kClose
                                       : FakeIiod::FaultKind::kErrno;
        fault.errnoValue = EINVAL;
        fault.command = "WRITE";
        fault.attribute = argv[3];
        server.SetFault(fault);
    }
    std::printf("%s\n", server.Uri().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
