// radvex-cli diff A.qmd B.qmd: what differs between the radio memory of two data files, named
// as on the form ("Channel 5: TX Freq"), one item a line. Exit 0 when they agree, 4 when not.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliSession.h"
#include "cli/Command.h"
#include "lang/LangString.h"
#include "radio/ImageDiff.h"
#include "radio/RadvexDoc.h"

namespace {

int RunDiff(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        std::fprintf(stderr, "usage: radvex-cli diff A.qmd B.qmd\n");
        return kExitUsage;
    }
    CliFiles files;
    files.Reads(args[0], "data file").Reads(args[1], "data file");
    if (const int failed = StartCliSession("diff", files); failed != kExitOk) return failed;

    CRadvexDoc first, second;
    if (const int failed = LoadDataFile(first, args[0]); failed != kExitOk) return failed;
    if (const int failed = LoadDataFile(second, args[1]); failed != kExitOk) return failed;

    // What a radio would hold: the bytes beyond the radio area never reach it.
    const auto differences =
        DescribeImageDifferences(first.GetImage(), second.GetImage(), CRadvexDoc::kRadioAreaSize);
    for (const auto& item : differences) std::printf("%s\n", item.c_str());
    if (std::fflush(stdout) != 0) {
        std::perror("radvex-cli: standard output");
        return kExitCantCreate;
    }
    return differences.empty() ? kExitOk : kExitVerifyFailed;
}

const CliCommandRegistrar kRegistrar({"diff", "diff A.qmd B.qmd", &RunDiff});

}  // namespace
