// radvex-cli export FILE.qmd OUT.csv and radvex-cli import IN.csv FILE.qmd [--band N]: the
// channels of a data file as a CSV file and back. Import is all or nothing: any error leaves
// FILE.qmd untouched; the data file is replaced atomically when the import succeeds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliSession.h"
#include "cli/Command.h"
#include "platform/core/TextFile.h"
#include "radio/ChannelTable.h"
#include "radio/RadvexDoc.h"

namespace {

// Takes exactly two non-empty paths: the data file to read and the CSV file to write.
int RunExport(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        std::fprintf(stderr, "usage: radvex-cli export FILE.qmd OUT.csv\n");
        return kExitUsage;
    }
    CliFiles files;
    // Declaring the CSV file as written makes the session refuse an OUT.csv that is the data file
    // itself.
    files.Reads(args[0], "data file").Writes(args[1], "CSV file");
    if (const int failed = StartCliSession("export", files); failed != kExitOk) return failed;
    CRadvexDoc doc;
    if (const int failed = LoadDataFile(doc, args[0]); failed != kExitOk) return failed;

    std::vector<int> channels;
    // Every channel number from 1 to kChannels is passed, so the table covers the whole channel
    // range.
    for (int n = 1; n <= CRadvexDoc::kChannels; ++n) channels.push_back(n);
    int error = 0;
    // The CSV is written through ReplaceFileContent, and error receives an errno value for
    // strerror.
    if (!platform::ReplaceFileContent(args[1], WriteChannelTable(doc, channels, kCsvSeparator),
                                      &error)) {
        std::fprintf(stderr, "radvex-cli: cannot write %s: %s\n", args[1].c_str(),
                     std::strerror(error));
        return kExitCantCreate;
    }
    return kExitOk;
}

// --band may stand anywhere among the arguments; every other word counts as a file. A trailing
// --band with no value is taken as a third file name, which then fails the count check below.
int RunImport(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int band = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--band" && i + 1 < args.size()) {
            const std::string& value = args[++i];
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // The whole value must be a number from 0 to 15. For example, "7x" stops with end on
            // 'x', and "16" is out of range, so both return 64.
            if (value.empty() || *end || n < 0 || n > 15) {
                std::fprintf(stderr, "radvex-cli: --band takes a band number from 0 to 15\n");
                return kExitUsage;
            }
            band = int(n);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2 || files[0].empty() || files[1].empty()) {
        std::fprintf(stderr, "usage: radvex-cli import IN.csv FILE.qmd [--band N]\n");
        return kExitUsage;
    }
    const std::string& csvPath = files[0];
    const std::string& dataPath = files[1];
    CliFiles roles;
    // The data file is declared once as read and written, so the CSV file cannot be the same file
    // as it.
    roles.Reads(csvPath, "CSV file").ReadsAndWrites(dataPath, "data file");
    if (const int failed = StartCliSession("import", roles); failed != kExitOk) return failed;

    std::string text;
    int error = 0;
    // The CSV file is read before the data file is loaded, and a read failure returns 66.
    if (!platform::ReadWholeFile(csvPath, text, &error)) {
        std::fprintf(stderr, "radvex-cli: cannot read %s: %s\n", csvPath.c_str(),
                     std::strerror(error));
        return kExitNoInput;
    }
    CRadvexDoc doc;
    if (const int failed = LoadDataFile(doc, dataPath); failed != kExitOk) return failed;

    // Without --band the limits come from the band the data file already has.
    std::int32_t lower = doc.GetLowerLimit(), upper = doc.GetUpperLimit();
    if (band >= 0) {
        // Only the limits of that band: the file keeps its own band code.
        CRadvexDoc probe;
        // The probe document only supplies limits. When it does not end up on the requested model
        // index, setting.ini has no such band and the command stops with 64.
        probe.ApplyModel(band);
        if (probe.FindModelIndex() != band) {
            std::fprintf(stderr, "radvex-cli: setting.ini lists no band %d\n", band);
            return kExitUsage;
        }
        lower = probe.GetLowerLimit();
        upper = probe.GetUpperLimit();
    }

    // All errors are printed first, and any error returns 65 before the document is touched.
    // Warnings are shown only for an import that goes ahead.
    const ChannelTableRead read = ReadChannelCsv(doc, text, lower, upper);
    for (const TableMessage& m : read.errors)
        std::fprintf(stderr, "%s: %s\n", csvPath.c_str(),
                     DescribeTableMessage(m, &EnglishTableFormat).c_str());
    if (!read.Ok()) return kExitDataErr;
    for (const TableMessage& m : read.warnings)
        std::fprintf(stderr, "%s: %s\n", csvPath.c_str(),
                     DescribeTableMessage(m, &EnglishTableFormat).c_str());
    // The file is saved only when ApplyChannelTable returns true. When it returns false, the file
    // is left as it was and the exit code is still 0; a failed save gives 73.
    if (ApplyChannelTable(doc, read) && !doc.OnSaveDocument(dataPath)) return kExitCantCreate;
    return kExitOk;
}

const CliCommandRegistrar kExport({"export", "export FILE.qmd OUT.csv", &RunExport});
const CliCommandRegistrar kImport({"import", "import IN.csv FILE.qmd [--band N]", &RunImport});

}  // namespace
