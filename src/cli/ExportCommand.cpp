// zirazar-cli analyze FILE --export dts|c [-o PATH]: the file for other tool chains.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "device/CHAD936XExport.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <cstdio>

int RunAnalyzeExport(const CliArgs& options) {
    // The format is checked before the file is touched. A missing --export gives empty text, which
    // is refused.
    const std::string format = options.Text("--export", "");
    if (format != "dts" && format != "c")
        throw CliUsageError("--export " + format + ": expected dts or c");
    if (options.Positional().size() != 1) throw CliUsageError("expected one .ftr file");
    const std::string& path = options.Positional().front();
    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    file.ReadFile();
    file.ParseFile();
    // The exporters receive the name that GetNameWithExtension takes from the path, not the path
    // itself.
    const std::string source = CHFileUtils::GetNameWithExtension(path.c_str());
    const std::string text = format == "dts" ? CHAD936XExport::DeviceTree(*file.GetConfig(), source)
                                             : CHAD936XExport::CHeader(*file.GetConfig(), source);
    const std::optional<std::string> out = options.Value("-o");
    // Without -o the text goes to stdout. With -o, a false result from ReplaceFileContents becomes
    // a CHError.
    if (!out) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (!CHFileUtils::ReplaceFileContents(*out, text))
        throw CHError("Error writing the export file \"" + *out + "\".", "RunAnalyzeExport");
    return 0;
}
