// radvex-cli print FILE.qmd OUT.pdf: the printout of a data file as the window program prints
// it, made by the same form view in a window that is never shown, so it runs without a display.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliSession.h"
#include "cli/Command.h"
#include "editor/RadvexView.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/GuiSession.h"
#include "platform/gui/PrintInfo.h"
#include "platform/gui/ViewPrinting.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"

namespace {

int RunPrint(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        std::fprintf(stderr, "usage: radvex-cli print FILE.qmd OUT.pdf\n");
        return kExitUsage;
    }
    const std::string& input = args[0];
    const std::string& output = args[1];
    CliFiles files;
    files.Reads(input, "data file").Writes(output, "printout");
    if (const int failed = StartCliSession("print", files); failed != kExitOk) return failed;

    // A file that cannot be read or is not a data file never reaches the printer: no PDF
    // then pretends to be its printout.
    {
        CRadvexDoc probe;
        if (const int failed = LoadDataFile(probe, input); failed != kExitOk) return failed;
    }

    platform::GuiSession session;
    auto docTemplate = CSingleDocTemplate::Make<CRadvexDoc, CFrameWnd, CRadvexView>(IDR_MAINFRAME);
    if (!docTemplate->OpenDocumentFile(input, false) || !docTemplate->GetFrame() ||
        !docTemplate->GetFrame()->GetActiveView()) {
        std::fprintf(stderr, "radvex-cli: cannot open %s\n", input.c_str());
        docTemplate->CloseAll();
        return kExitNoInput;
    }

    CPrintInfo info;
    info.m_bDirect = true;
    info.m_strOutputFile = output;
    std::string error;
    const platform::PrintOutcome outcome =
        platform::PrintView(*docTemplate->GetFrame()->GetActiveView(), info, &error);
    docTemplate->CloseAll();
    if (outcome != platform::PrintOutcome::kPrinted) {
        std::fprintf(stderr, "radvex-cli: cannot print to %s: %s\n", output.c_str(),
                     error.empty() ? "the job was cancelled" : error.c_str());
        return kExitCantCreate;
    }
    return kExitOk;
}

const CliCommandRegistrar kRegistrar({"print", "print FILE.qmd OUT.pdf", &RunPrint});

}  // namespace
