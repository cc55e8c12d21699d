#pragma once

// A model of the AD9361 Linux driver's filter and clock attributes, for the fake iiod the
// device tests talk to. Written from the driver's documented behaviour, on purpose without any
// of the product's own rules, so that the product's checks are checked against it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FakeAD9361Driver {
public:
    using Clocks = std::array<std::uint64_t, 6>; // BBPLL, ADC|DAC, R2|T2, R1|T1, RF|TF, SAMP

    // The fractional BBPLL's reference, Hz: not a round number, so realised rates are a few Hz
    // off the ideal ones, as on a board.
    explicit FakeAD9361Driver(std::uint64_t referenceHz = 39999853);

    // Attribute access as the IIO files behave. attr is the driver's file name
    // ("filter_fir_config", "in_voltage_sampling_frequency", ...). Returns 0 or a negative
    // errno; Read fills value.
    int Read(const std::string& attr, std::string& value) const;
    int Write(const std::string& attr, std::string_view value);

    // The attributes the fake's context describes: device attributes and, per channel, the
    // channel attribute names (the file name is "<in|out>_voltage_<name>").
    static const std::vector<std::string>& DeviceAttributes();
    static const std::vector<std::string>& ChannelAttributes();

    // State for the tests' own checks.
    bool RxFirEnabled() const { return m_rxFirOn; }
    bool TxFirEnabled() const { return m_txFirOn; }
    const Clocks& RxClocks() const { return m_rx; }
    const Clocks& TxClocks() const { return m_tx; }
    std::uint64_t RxBandwidth() const { return m_rxBandwidth; }
    std::uint64_t TxBandwidth() const { return m_txBandwidth; }
    int FirConfigWrites() const { return m_firConfigWrites; }
    // The tap counts the last accepted file gave (0 before any).
    int RxTaps() const { return static_cast<int>(m_file.rxTaps.size()); }

    // The BBPLL rate the fractional synthesiser realises for a requested one.
    std::uint64_t Realise(std::uint64_t bbpllHz) const;

private:
    struct LoadedFile {
        bool rxHeader = false, txHeader = false;
        int rxDec = 0, txInt = 0, rxGain = 0, txGain = 0;
        std::vector<std::int16_t> rxTaps, txTaps;
        bool clocksGiven = false;
        Clocks rrx{}, rtx{};
        std::uint64_t bwrx = 0, bwtx = 0;
    };
    // Ideal clock tree from a sample rate; false when no dividers fit.
    bool DeriveClocks(std::uint64_t rate, int dec, int interp, Clocks& rx, Clocks& tx) const;
    // Realises an ideal tree and checks the converters' limits; 0 or -EINVAL.
    int SetClocks(const Clocks& rx, const Clocks& tx);
    int ParseFile(std::string_view text);
    int SetFirEnable(bool rx, bool tx, bool on);
    int SetRate(std::uint64_t rate);

    std::uint64_t m_referenceHz;
    bool m_highestOsr = false;
    std::uint64_t m_rate = 30720000; // the sample rate last asked for
    Clocks m_rx{}, m_tx{};
    std::uint64_t m_rxBandwidth = 18000000, m_txBandwidth = 18000000;
    bool m_rxFirOn = false, m_txFirOn = false;
    LoadedFile m_file;
    int m_firConfigWrites = 0;
};
