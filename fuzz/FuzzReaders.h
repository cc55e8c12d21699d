#pragma once

// The two chain readers as the fuzz targets call them: bytes in, the parsed configuration out
// (null when the reader refused the text with a CHError, which is a fine outcome). Any other
// exception escapes and is a finding.
#include "FuzzSupport.h"
#include "core/CHError.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "models/ad937x/CHAD937XTxtFile.h"

#include <memory>

namespace fuzz {

inline std::unique_ptr<CHAD936XFtrFile> ReadFtr(std::string_view bytes) {
    auto file = std::make_unique<CHAD936XFtrFile>();
    try {
        file->ParseText(bytes);
    } catch (const CHError&) {
        const CHAD936XBBConfig* config = file->GetConfig();
        Require(!config || (!config->TxValid && !config->RxValid),
                "a refused .ftr text leaves no direction marked valid");
        return nullptr;
    }
    return file;
}

inline std::unique_ptr<CHAD937XTxtFile> ReadProfile(std::string_view bytes) {
    auto file = std::make_unique<CHAD937XTxtFile>();
    file->SetText(std::string(bytes));
    try {
        file->ParseFile();
    } catch (const CHError&) {
        const CHAD937XBBConfig* config = file->GetConfig();
        Require(!config || (!config->TxValid && !config->RxValid),
                "a refused profile leaves no direction marked valid");
        return nullptr;
    }
    return file;
}

} // namespace fuzz
