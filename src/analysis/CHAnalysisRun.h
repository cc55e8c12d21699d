#pragma once

#include "dsp/CHCArrayFD.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"
#include "models/ad936x/CHAD936XDevice.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "models/ad937x/CHAD937XBBConfigResponse.h"
#include "models/ad937x/CHAD937XTxtFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What an analysis is asked to do.
struct CHAnalysisSettings {
    static constexpr int kAD936X = 1; // .ftr file
    static constexpr int kAD937X = 2; // profile text

    std::string path;
    int chipFamily = kAD936X;
    // What an .ftr file without rate lines is analysed at; none refuses such a file.
    std::optional<CHAD936XFtrFile::ClockRequest> clocks;
    // The device the AD936x file runs on: the configuration lines mark what it refuses.
    CHAD936XDevice device;
    int responseType = 1; // AD937x direction: 1 transmit, 2 receive (AD936x computes both)
    int freqRange = 2;    // 1 up to the converter rate, 2 up to the baseband rate
    bool autoNumFreqs = true;
    int numFreqs = 2001; // used when autoNumFreqs is false, kMinNumFreqs..kMaxNumFreqs

    // A response needs two points; 100,000 points (about 10 MB a file) is far more than any plot
    // shows, and more would only cost memory and minutes.
    static constexpr int kMinNumFreqs = 2;
    static constexpr int kMaxNumFreqs = 100000;
    static bool NumFreqsInRange(int count) {
        return count >= kMinNumFreqs && count <= kMaxNumFreqs;
    }
    // Throws "Number of frequencies <count> is out of range: an analysis takes 2 to 100000."
    static void CheckNumFreqs(int count);
};

// One response window's share of a computed analysis.
struct CHAnalysisWindowData {
    const char* kind;           // "analog", "digital" or "total"
    std::string notation;       // the window's notation text ("Analog", "Transmit Analog", ...)
    const CHCArrayFD* transmit; // null when the analysis does not compute this direction
    const CHCArrayFD* receive;  // (AD937x computes one direction per run)
};

// One computed response and where the analysis shows it.
struct CHAnalyzedResponse {
    std::string direction;    // "tx" or "rx"
    std::string kind;         // "analog", "digital" or "total": the plot window
    std::string notation;     // the window's notation text
    const CHCArrayFD* points; // owned by the CHAnalysisRun, valid until its next Read

    // "tx_analog.tsv" and so on.
    std::string FileName() const { return direction + "_" + kind + ".tsv"; }
};

// The read and compute steps of an analysis, shared by the desktop's analysis session and the
// command line: reads the file of the chosen family, computes its responses and keeps them with
// the configuration. The readers and calculators are kept and reused from run to run.
class CHAnalysisRun {
public:
    CHAnalysisRun() = default;
    CHAnalysisRun(const CHAnalysisRun&) = delete;
    CHAnalysisRun& operator=(const CHAnalysisRun&) = delete;

    // AD937x when the text holds a "<tx>" or "<rx>" section or starts as a profile ("<profile
    // Talise ...>" too: Read says when the AD937x model cannot read it), else AD936x (also when the
    // file cannot be read, so that the .ftr reader reports it).
    static int GuessChipFamily(const std::string& path);

    // An AD936x filter file without rate lines, whose clocks come from the sample rate the
    // device runs at (CHAnalysisSettings::clocks); false for anything else and for a file that
    // cannot be read.
    static bool NeedsSampleRate(const std::string& path);

    // Read, then Compute.
    void Run(const CHAnalysisSettings& settings);
    // Reads and parses the file of the chosen family. Throws CHError (file and parse errors,
    // "Unknown chip family.").
    void Read(const CHAnalysisSettings& settings);
    // Computes the responses of the file read last on the settings' grid. Throws CHError.
    void Compute();

    // The number of frequencies of the last Compute (2001 when chosen automatically).
    int GetNumFreqs() const;
    // The parsed configurations; null unless the last Read was of that family.
    const CHAD936XBBConfig* GetAD936XConfig() const;
    const CHAD937XBBConfig* GetAD937XConfig() const;

    // The analog, digital and total windows' data; empty before Compute.
    std::vector<CHAnalysisWindowData> WindowData() const;
    // The responses that have points, in the order tx analog, digital, total, rx analog,
    // digital, total.
    std::vector<CHAnalyzedResponse> Responses() const;
    // The configuration window's lines as text, headed by the file name; empty before Read.
    std::vector<std::string> ConfigurationLines() const;
    // "Loads on AD9361: yes" and so on, one line per device over the settings' data port; empty
    // unless the last Read was of an AD936x file.
    std::vector<std::string> LoadsOnLines() const;
    // The sample rate the clocks of the AD936x file were derived from; 0 when the file had
    // them.
    std::uint32_t DerivedFromRateHz() const { return m_ftrFile.DerivedFromRateHz(); }

private:
    void ParseProfile();

    CHAnalysisSettings m_settings;
    CHAD936XFtrFile m_ftrFile;
    CHAD936XBBConfigResponse m_ad936xResponse;
    CHAD937XTxtFile m_txtFile;
    CHAD937XBBConfigResponse m_ad937xResponse;
    bool m_read = false;
    bool m_computed = false;
};
