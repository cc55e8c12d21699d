#pragma once

#include "core/CHFileUtils.h"
#include "models/ad937x/CHAD937XBBConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Reader of AD937x profile text files: the "<tx>" and "<rx>" sections with their rate, corner
// and stage keys and the FIR taps of each section. Nothing here writes profiles.
class CHAD937XTxtFile {
public:
    CHAD937XTxtFile() = default;
    CHAD937XTxtFile(const CHAD937XTxtFile&) = delete;
    CHAD937XTxtFile& operator=(const CHAD937XTxtFile&) = delete;

    // UTF-8 path; null is an error, an empty name leaves none.
    void SetFileName(const char* fileName);
    // The largest profile ReadFile takes (bytes), the same bound as every input file's.
    static constexpr std::uint64_t kMaxFileBytes = CHFileUtils::kMaxInputFileBytes;

    // Loads the whole named file: a regular file of at most kMaxFileBytes.
    void ReadFile();
    // Fills the configuration (created by the first parse, kept by later ones) from the text.
    // TxValid and RxValid are 1 only after a parse that succeeded.
    void ParseFile();
    // The parsed configuration, or null before the first parse.
    const CHAD937XBBConfig* GetConfig() const { return m_config.get(); }

    // The in-memory entry: loads text as ReadFile would have loaded it (ReadFile ends here).
    // The text is parsed up to its first zero byte.
    void SetText(std::string text) { m_text = std::move(text); }

private:
    std::optional<std::string> m_text;
    std::string m_fileName;
    std::unique_ptr<CHAD937XBBConfig> m_config;
};
