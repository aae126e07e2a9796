// The channel tables: the fuzz bytes are a CSV file (first byte even) or clipboard text (odd),
// read into a document whose channels come from a fixed plan.
//
// Checks: a read with errors changes nothing and holds no records; a read without errors
// writes only channel records (1-16), each at most once for a CSV file; what it wrote, written
// out again and read back, changes nothing more (the table is a fixed point of export and
// import), and every frequency it stored lies within the band.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/ProgramDir.h"
#include "radio/ChannelTable.h"
#include "radio/FreqCodec.h"
#include "radio/RadvexDoc.h"

namespace {

void Setup() {
    static bool done = [] {
        const std::string dir = fuzz::ScratchDir();
        fuzz::WriteFile(dir + "/setting.ini",
                        fuzz::ReadFile(RADVEX_SOURCE_DIR "/data/setting.ini"));
        fuzz::WriteFile(dir + "/english.lang",
                        fuzz::ReadFile(RADVEX_SOURCE_DIR "/data/english.lang"));
        platform::SetProgramDirectoryOverride(dir);
        if (!SetupPaths()) fuzz::Fail("program directory set up");
        return true;
    }();
    (void)done;
}

std::string Image(const CRadvexDoc& doc) {
    return std::string(reinterpret_cast<const char*>(doc.GetImage()), CRadvexDoc::kImageSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::Check;
    Setup();
    if (size == 0) return 0;
    const bool clipboard = data[0] & 1;
    const int first = 1 + (data[0] >> 1) % 16;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    CRadvexDoc doc;
    doc.ApplyModel(2);
    doc.SetFreqText(1, true, "446.00625");
    doc.SetFreqText(1, false, "446.00625");
    doc.SetToneText(2, true, "D023N");
    doc.SetFreqText(2, true, "430.5");
    const std::string before = Image(doc);

    const ChannelTableRead read =
        clipboard ? ReadChannelClipboard(doc, text, first)
                  : ReadChannelCsv(doc, text, doc.GetLowerLimit(), doc.GetUpperLimit());
    if (!read.Ok()) {
        Check(read.records.empty(), "a refused read holds no records");
        Check(!ApplyChannelTable(doc, read), "a refused read applies nothing");
        Check(Image(doc) == before, "a refused read leaves the document as it was");
        for (const TableMessage& m : read.errors)
            (void)DescribeTableMessage(m, &EnglishTableFormat);
        return 0;
    }
    std::set<int> channels;
    for (const auto& [n, record] : read.records) {
        Check(n >= 1 && n <= 16, "records are channels 1-16", std::to_string(n));
        Check(clipboard || channels.insert(n).second, "a CSV file writes a channel once");
        channels.insert(n);
    }
    ApplyChannelTable(doc, read);
    const std::string after = Image(doc);
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i < 16 || i >= 16 * 17)
            Check(after[i] == before[i], "only channel records change", std::to_string(i));
    for (int n : channels) {
        for (bool rx : {true, false}) {
            const std::string freq = doc.GetFreqText(n, rx);
            if (freq.empty()) continue;
            const std::int64_t v = ParseFreqText(freq);
            Check(v >= doc.GetLowerLimit() && v <= doc.GetUpperLimit(),
                  "a stored frequency lies within the band", freq);
        }
    }

    const std::vector<int> written(channels.begin(), channels.end());
    const ChannelTableRead again =
        ReadChannelCsv(doc, WriteChannelTable(doc, written, kCsvSeparator), doc.GetLowerLimit(),
                       doc.GetUpperLimit());
    Check(again.Ok(), "what was stored reads back",
          again.Ok() ? "" : DescribeTableMessage(again.errors[0], &EnglishTableFormat));
    Check(!ApplyChannelTable(doc, again), "export then import changes nothing");
    return 0;
}
