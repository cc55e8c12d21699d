// The monkey: the whole desktop, in this process and headless, driven by random input from a
// seed until the action budget or the time is spent. Any crash, sanitizer report, hang (the
// watchdog), error dialog without a message or uncaught exception fails it with the seed and
// the last actions.
//
//   ZirazarMonkey --seeds 1,2,3 --actions 500   each seed for 500 actions (the regression list)
//   ZirazarMonkey --seconds 600 [--seed N]      seeds N, N+1, ... (N fresh when not given) for
//                                               --actions each (default 3000) until time is up
#include "MonkeyDriver.h"
#include "MonkeyInput.h"
#include "MonkeyReport.h"
#include "app/CWZirazarApp.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
    std::vector<std::uint64_t> seeds; // fixed seeds; empty: from --seed or fresh, until time
    std::uint64_t firstSeed = 0;
    bool seedGiven = false;
    long long actions = 3000;
    double seconds = 0.0;
    int hangSeconds = 120;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: ZirazarMonkey [--seeds A,B,...] [--seed N] [--seconds S] "
                         "[--actions N] [--hang S]\n");
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) Usage();
        const std::string value = argv[++i];
        try {
            if (name == "--seeds") {
                for (std::size_t at = 0; at < value.size();) {
                    std::size_t used = 0;
                    options.seeds.push_back(std::stoull(value.substr(at), &used));
                    at += used + 1;
                }
            } else if (name == "--seed") {
                options.firstSeed = std::stoull(value);
                options.seedGiven = true;
            } else if (name == "--actions") {
                options.actions = std::stoll(value);
            } else if (name == "--seconds") {
                options.seconds = std::stod(value);
            } else if (name == "--hang") {
                options.hangSeconds = std::stoi(value);
            } else {
                Usage();
            }
        } catch (const std::exception&) {
            Usage();
        }
    }
    return options;
}

// One seed: application runs (each from start to exit) until the budget is spent. Returns the
// actions taken.
long long RunSeed(std::uint64_t seed, long long budget,
                  std::chrono::steady_clock::time_point deadline) {
    MonkeyReport::SetSeed(seed);
    std::mt19937_64 random(seed);
    MonkeyInput input(ZIRAZAR_CORPUS_DIR, ZIRAZAR_EXAMPLES_DIR, random);
    QDir::setCurrent(input.Folder() + "/save");
    long long actions = 0;
    int runs = 0;
    while (actions < budget && std::chrono::steady_clock::now() < deadline) {
        const int pause = static_cast<int>(random() % 30);
        CWZirazarApp app(CWZirazarApp::Pauses{pause + 1, pause + 1, pause + 1});
        MonkeyReport::Record("start the application (run " + std::to_string(++runs) + ")");
        if (!app.InitInstance()) MonkeyReport::Fail("the application did not start");
        MonkeyDriver driver(app, input, budget - actions, deadline);
        driver.Start();
        QApplication::exec();
        if (!app.HasEnded()) MonkeyReport::Fail("the event loop ended before the application");
        actions += driver.Actions();
        if (driver.Spent()) break;
    }
    return actions;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    MonkeyReport::Install(std::chrono::seconds(options.hangSeconds));

    const auto start = std::chrono::steady_clock::now();
    const auto deadline =
        options.seconds > 0
            ? start + std::chrono::milliseconds(static_cast<long long>(options.seconds * 1000))
            : std::chrono::steady_clock::time_point::max();
    std::vector<std::uint64_t> seeds = options.seeds;
    std::uint64_t next = options.seedGiven ? options.firstSeed : std::random_device{}();
    long long actions = 0;
    int used = 0;
    for (std::size_t i = 0;; ++i) {
        if (!seeds.empty() && i >= seeds.size()) break;
        if (seeds.empty() && i > 0 && std::chrono::steady_clock::now() >= deadline) break;
        const std::uint64_t seed = seeds.empty() ? next++ : seeds[i];
        std::printf("monkey: seed %llu\n", static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        actions += RunSeed(seed, options.actions, deadline);
        ++used;
        if (seeds.empty() && options.seconds <= 0) break;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("monkey: %lld actions, %d seeds, %.0f s, no failure\n", actions, used, seconds);
    return 0;
}
