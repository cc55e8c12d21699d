#pragma once

#include "dsp/CHCArrayFD.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "models/ad937x/CHAD937XBBConfigResponse.h"
#include "models/ad937x/CHAD937XTxtFile.h"

#include <string>
#include <vector>

// What the analysis session is asked to do.
struct AnalysisSettings {
    static constexpr int kAD936X = 1; // .ftr file
    static constexpr int kAD937X = 2; // profile text

    std::string path;
    int chipFamily = kAD936X;
    int responseType = 1; // AD937x direction: 1 transmit, 2 receive (AD936x computes both)
    int freqRange = 2;    // 1 up to the converter rate, 2 up to the baseband rate
    bool autoNumFreqs = true;
    int numFreqs = 2001; // used when autoNumFreqs is false
};

// One computed response and where the analysis shows it.
struct AnalyzedResponse {
    std::string direction;    // "tx" or "rx"
    std::string kind;         // "analog", "digital" or "total": the plot window
    std::string notation;     // the window's notation text ("Analog", "Transmit Analog", ...)
    const CHCArrayFD* points; // owned by the AnalysisRun, valid until its next Run

    // "tx_analog.tsv" and so on.
    std::string FileName() const { return direction + "_" + kind + ".tsv"; }
};

// AD937x when the text holds a "<tx>" or "<rx>" section, else AD936x (also when the file
// cannot be read).
int GuessChipFamily(const std::string& path);

// The analysis session's read and compute steps without windows: reads the file of the chosen
// family, computes its responses and keeps them with the configuration.
class AnalysisRun {
public:
    AnalysisRun() = default;
    AnalysisRun(const AnalysisRun&) = delete;
    AnalysisRun& operator=(const AnalysisRun&) = delete;

    // Read, then Compute.
    void Run(const AnalysisSettings& settings);
    // Reads and parses the file of the chosen family. Throws CHError (file and parse errors,
    // "Unknown chip family.").
    void Read(const AnalysisSettings& settings);
    // Computes the responses of the file read last on the settings' grid. Throws CHError.
    void Compute();

    // The responses the configuration computes, in the order tx analog, digital, total, rx
    // analog, digital, total (empty ones left out).
    std::vector<AnalyzedResponse> Responses() const;
    // The configuration window's lines as text, headed by the file name.
    std::vector<std::string> ConfigurationLines() const;

private:
    AnalysisSettings m_settings;
    CHAD936XFtrFile m_ftrFile;
    CHAD936XBBConfigResponse m_ad936xResponse;
    CHAD937XTxtFile m_txtFile;
    CHAD937XBBConfigResponse m_ad937xResponse;
    bool m_read = false;
    bool m_computed = false;
};
