// Loading filter files into the fake iiod through the real libiio client.
#include "device/CHAD936XDeviceLoad.h"
#include "device/CHAD936XPhy.h"
#include "device/CHIIOContext.h"
#include "device/FakeIiod.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path Corpus(const char* name) {
    return fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / name;
}

constexpr const char* kLTE20 = "analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr";
constexpr const char* k1MSPS = "analogdevicesinc__iio-oscilloscope__AD936x_LP_333kHz_1MSPS.ftr";
constexpr const char* kLTE1p4 = "analogdevicesinc__iio-oscilloscope__LTE1p4_MHz.ftr";
// Files without RTX and RRX lines.
constexpr const char* kGSM = "analogdevicesinc__iio-oscilloscope__GSM.ftr";
constexpr const char* kUMTS = "analogdevicesinc__iio-oscilloscope__UMTS.ftr";
constexpr const char* kLTE20Early = "analogdevicesinc__iio-oscilloscope__44adcf0__LTE20_MHz.ftr";

// A corpus file as a load reads it: a file without rate lines at the rate the load sets.
CHAD936XBBConfig ReadConfig(const char* name, std::uint32_t rateHz = 0) {
    CHAD936XFtrFile file;
    file.SetFileName(Corpus(name).string().c_str());
    if (rateHz) file.SetClockRequest(CHAD936XFtrFile::ClockRequest{rateHz, {}, 0, 0, true});
    file.ReadFile();
    file.ParseFile();
    EXPECT_EQ(file.DerivedFromRateHz(), rateHz) << name;
    CHAD936XBBConfig config;
    config.CopyFrom(file.GetConfig());
    return config;
}

class DeviceLoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(Corpus(kLTE20))) GTEST_SKIP() << "corpus not found: " << ZIRAZAR_CORPUS_DIR;
    }

    CHAD936XDeviceLoad::Result Load(const CHAD936XBBConfig& config,
                                    std::optional<std::uint64_t> rate = std::nullopt,
                                    int timeoutMs = CHIIOContext::kDefaultTimeoutMs) {
        const CHAD936XDeviceLoad load(config, rate);
        CHIIOContext context(server.Uri(), timeoutMs);
        CHAD936XPhy phy(context);
        steps.clear();
        return load.Apply(phy, [&](const CHAD936XLoadStep& step) { steps.push_back(step.name); },
                          {});
    }

    // The attribute writes the client sent, in order ("filter_fir_config",
    // "voltage_filter_fir_en 1", ...: the attribute and, for numbers, the value).
    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& line : server.Log())
            if (line.starts_with("WRITE ")) writes.push_back(line);
        return writes;
    }

    std::uint64_t RxSampleRate() {
        return server.WithDriver([](FakeAD9361Driver& d) { return d.RxClocks()[5]; });
    }

    FakeIiod server;
    std::vector<std::string> steps;
};

// Files with clock-rate lines, loaded one after the other: each must be applied even though
// the FIR is on from the one before (0 then 1), and after the 1 MS/s file the rate must first
// go up to where the FIR can be switched off.
TEST_F(DeviceLoad, FilesWithClockRatesLoadInTurnAndReadBackMatches) {
    for (const char* name : {kLTE20, k1MSPS, kLTE1p4, k1MSPS, kLTE20}) {
        SCOPED_TRACE(name);
        const CHAD936XBBConfig config = ReadConfig(name);
        const CHAD936XDeviceLoad::Result result = Load(config);
        for (const CHAD936XReadBackItem& item : result.readBack)
            EXPECT_TRUE(item.matches)
                << item.attribute << ": " << item.expected << " / " << item.actual;
        EXPECT_TRUE(result.Matches());
        EXPECT_NEAR(static_cast<double>(RxSampleRate()), config.RxOutputRate, 16);
        EXPECT_TRUE(server.WithDriver(
            [](FakeAD9361Driver& d) { return d.RxFirEnabled() && d.TxFirEnabled(); }));
    }
    // The driver's order in the last load (from the 1 MS/s file): rate up, FIR off, the file,
    // FIR on; nothing written after the file's own clocks are in place.
    const std::vector<std::string> writes = Writes();
    ASSERT_GE(writes.size(), 4u);
    const std::vector<std::string> last(writes.end() - 4, writes.end());
    EXPECT_EQ(last[0], "WRITE iio:device0 INPUT voltage0 sampling_frequency 8 = 3000000");
    EXPECT_EQ(last[1], "WRITE iio:device0 INPUT out voltage_filter_fir_en 2 = 0");
    EXPECT_TRUE(last[2].starts_with("WRITE iio:device0 filter_fir_config ")) << last[2];
    EXPECT_EQ(last[3], "WRITE iio:device0 INPUT out voltage_filter_fir_en 2 = 1");
}

// Files without clock-rate lines: at a rate the chip reaches only with the FIR's decimation
// (GSM at 541,666 S/s: enable, then the rate) and at ordinary rates (the rate, then enable).
TEST_F(DeviceLoad, FilesWithoutClockRatesLoadAtTheGivenRate) {
    const struct {
        const char* file;
        std::uint32_t rate;
    } cases[] = {{kGSM, 541666}, {kLTE20Early, 30720000}, {kGSM, 1000000}, {kUMTS, 7680000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.rate));
        const CHAD936XBBConfig config = ReadConfig(c.file, c.rate);
        const std::uint32_t rxBandwidth =
            server.WithDriver([](FakeAD9361Driver& d) { return d.RxBandwidth(); });
        const CHAD936XDeviceLoad::Result result = Load(config, c.rate);
        for (const CHAD936XReadBackItem& item : result.readBack)
            EXPECT_TRUE(item.matches)
                << item.attribute << ": " << item.expected << " / " << item.actual;
        EXPECT_NEAR(static_cast<double>(RxSampleRate()), static_cast<double>(c.rate), 16);
        // These files carry no BWTX/BWRX: the device keeps its RF bandwidths.
        EXPECT_EQ(server.WithDriver([](FakeAD9361Driver& d) { return d.RxBandwidth(); }),
                  rxBandwidth);
    }
}

TEST_F(DeviceLoad, FailingEnableLeavesTheFirDisabledAndThePreviousRate) {
    const std::uint64_t before = RxSampleRate();
    server.SetFault(
        {FakeIiod::FaultKind::kErrno, "WRITE", "in_out_voltage_filter_fir_en", 22, "1"});
    const CHError error = CatchCHError([&] { Load(ReadConfig(k1MSPS)); });
    EXPECT_EQ(error.GetMessage(),
              "Enable the FIR failed: Invalid argument (errno 22).\n"
              "Put back: FIR disabled, sample rate 30.720000 Msps, transmit RF bandwidth "
              "18.000000 MHz, receive RF bandwidth 18.000000 MHz.");
    EXPECT_FALSE(server.WithDriver([](FakeAD9361Driver& d) { return d.RxFirEnabled(); }));
    EXPECT_EQ(RxSampleRate(), before);
}

// A device that stops answering, or drops the connection, in the middle of a load: the load
// fails naming the step, within one timeout, and puts nothing back over the dead link.
TEST_F(DeviceLoad, SilentOrDroppedDeviceFailsAtTheStepWithinTheTimeout) {
    const struct {
        FakeIiod::FaultKind kind;
        const char* command;
        const char* attribute;
        const char* message;
    } cases[] = {
        {FakeIiod::FaultKind::kSilent, "WRITE", "filter_fir_config",
         "Write the filter file failed: "},
        {FakeIiod::FaultKind::kClose, "WRITE", "in_out_voltage_filter_fir_en",
         "Enable the FIR failed: "},
        {FakeIiod::FaultKind::kSilent, "READ", "rx_path_rates",
         "Reading the device state failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        server.SetFault({c.kind, c.command, c.attribute, 0, ""});
        const auto start = std::chrono::steady_clock::now();
        const CHError error = CatchCHError([&] { Load(ReadConfig(kLTE20), std::nullopt, 1000); });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // One timeout, not one for every call that follows.
        EXPECT_LT(seconds, 3.0);
        EXPECT_TRUE(error.GetMessage().starts_with(c.message)) << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("does not answer"), std::string::npos)
            << error.GetMessage();
    }
}

// Cancelled between steps: the steps already done are undone.
TEST_F(DeviceLoad, CancelPutsBackWhatChanged) {
    const CHAD936XDeviceLoad load(ReadConfig(k1MSPS), std::nullopt);
    CHIIOContext context(server.Uri(), 2000);
    CHAD936XPhy phy(context);
    int changes = 0;
    const CHError error = CatchCHError([&] {
        load.Apply(
            phy, [](const CHAD936XLoadStep&) {}, [&] { return ++changes > 1; });
    });
    EXPECT_TRUE(error.GetMessage().starts_with(
        "The load was cancelled before \"Enable the FIR\".\nPut back: FIR disabled"))
        << error.GetMessage();
    EXPECT_EQ(RxSampleRate(), 30720000u);
}

TEST(DeviceConfigText, DeviceStateReadsAsTheConfigurationWindowsLines) {
    CHAD936XDeviceState state;
    state.ParseFirConfig("FIR Rx: 128,2 Tx: 64,4");
    state.rxPathRates = CHAD936XDeviceState::ParsePathRates(
        "BBPLL:983040007 ADC:245760001 R2:122880000 R1:61440000 RF:30720000 RXSAMP:15360000",
        false);
    state.txPathRates = CHAD936XDeviceState::ParsePathRates(
        "BBPLL:983040007 DAC:245760001 T2:122880000 T1:61440000 TF:61440000 TXSAMP:15360000", true);
    state.rxFirEnabled = true;
    state.rxBandwidthHz = state.txBandwidthHz = 18000000;
    const std::vector<std::string> lines = state.ConfigLines();
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[0], "Baseband PLL = 983.040007 MHz");
    EXPECT_EQ(lines[3], "    FIR bypassed");
    EXPECT_EQ(lines[4], "    HB1 bypassed");
    EXPECT_EQ(lines[15], "    FIR 128 taps, decimate by 2");
    EXPECT_EQ(lines[16], "Rx output = 15.360000 Msps");
    for (const char* bad : {"FIR Rx: 128", "garbage"})
        EXPECT_FALSE(CatchCHError([&] { state.ParseFirConfig(bad); }).GetMessage().empty());
    EXPECT_EQ(CatchCHError([] {
                  CHAD936XDeviceState::ParsePathRates("BBPLL:1 ADC:2", true);
              }).GetMessage(),
              "Unexpected tx_path_rates reading \"BBPLL:1 ADC:2\".");
}

} // namespace
