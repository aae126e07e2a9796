// The data-file loader: the fuzz bytes are a .qmd file opened through the document's open path,
// optionally with a settings file whose band variants (ModelInfo) come from the input too.
//
// Checks: an accepted file holds its bytes in the header and image (the rest of the image 0xFF)
// and saves to a file that reloads to the same document and saves to the same bytes again; a
// rejected file leaves a cleared document with the signature header; every accessor of the
// loaded document answers without fault, and band limits and range checks stay sane.
#include <cstring>
#include <string>

#include "app/AppPaths.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Desktop.h"
#include "platform/core/ProgramDir.h"
#include "radio/FreqCodec.h"
#include "radio/RadvexDoc.h"

namespace {

// Answers every message box with OK and counts them, without printing.
class QuietDesktop : public platform::Desktop {
public:
    int MessageBox(const std::string&, const std::string&, unsigned, CWnd*) override {
        ++messages;
        return IDOK;
    }
    std::optional<std::string> GetOpenFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> GetSaveFileName(const std::string&, const std::string&,
                                               const std::string&) override {
        return std::nullopt;
    }
    bool OpenWithDefaultProgram(const std::string&) override { return false; }
    int messages = 0;
};

QuietDesktop& Desktop() {
    static QuietDesktop desktop;
    return desktop;
}

const std::string& ProjectSettings() {
    static const std::string text = fuzz::ReadFile(RADVEX_SOURCE_DIR "/data/setting.ini");
    return text;
}

void Setup() {
    static bool done = [] {
        const std::string dir = fuzz::ScratchDir();
        fuzz::WriteFile(dir + "/setting.ini", ProjectSettings());
        fuzz::WriteFile(dir + "/english.lang",
                        fuzz::ReadFile(RADVEX_SOURCE_DIR "/data/english.lang"));
        platform::SetProgramDirectoryOverride(dir);
        if (!SetupPaths()) fuzz::Fail("program directory set up");
        platform::SetDesktop(&Desktop());
        return true;
    }();
    (void)done;
}

std::string Saved(const CRadvexDoc& doc) {
    return std::string(reinterpret_cast<const char*>(doc.GetHeader()), CRadvexDoc::kHeaderSize) +
           std::string(reinterpret_cast<const char*>(doc.GetImage()), CRadvexDoc::kImageSize);
}

void Exercise(CRadvexDoc& doc) {
    using fuzz::Check;
    const std::int32_t lower = doc.GetLowerLimit();
    const std::int32_t upper = doc.GetUpperLimit();
    (void)doc.GetLimitText(0);
    (void)doc.GetLimitText(1);
    (void)doc.FindModelIndex();
    for (int n = 0; n <= CRadvexDoc::kChannels + 1; ++n) {
        (void)doc.IsChannelEmpty(n);
        (void)doc.HasEmptyFreq(n);
        (void)doc.IsSimplex(n);
        (void)doc.TonesEqual(n);
        for (bool rx : {true, false}) {
            const std::string freq = doc.GetFreqText(n, rx);
            if (doc.CheckFreqRange(freq) == 0 && !freq.empty()) {
                const std::int64_t v = ParseFreqText(freq);
                Check(v >= lower && v <= upper, "an accepted frequency lies within the band",
                      freq + " in " + std::to_string(lower) + ".." + std::to_string(upper));
            }
            (void)doc.GetToneText(n, rx);
        }
        (void)doc.GetOption8(n);
        (void)doc.GetNarrow(n);
        (void)doc.GetHighPower(n);
    }
    (void)doc.GetSquelchLevel();
    (void)doc.GetFmFreqIndex();
    (void)doc.GetTxTimeout();
    BYTE dtmf[5];
    doc.GetDtmfCode(dtmf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::Check;
    Setup();
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string dir = fuzz::ScratchDir();
    if (flags & 1) {
        // Band variants from the input: the text up to the first NUL is section ModelInfo.
        const auto nul = rest.find('\0');
        const std::string models = rest.substr(0, nul);
        rest = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
        fuzz::WriteFile(dir + "/setting.ini", "[setup]\ncom=1\n[ModelInfo]\n" + models + "\n");
    } else {
        fuzz::WriteFile(dir + "/setting.ini", ProjectSettings());
    }
    const std::string path = dir + "/in.qmd";
    const std::string saved = dir + "/out.qmd";
    fuzz::WriteFile(path, rest);

    CRadvexDoc doc;
    if (flags & 2) {
        // Reused document, as the application reuses its one document: a new document first.
        doc.DoFileNew();
    }
    Desktop().messages = 0;
    const bool opened = doc.DoFileOpen(path);
    Check(opened, "a readable file opens (rejected or not)");
    Check(!doc.IsModified(), "an opened document is not modified");
    Exercise(doc);

    const std::size_t headerGot = std::min(rest.size(), CRadvexDoc::kHeaderSize);
    const bool rejected = doc.LastLoadRejected();
    const bool signature = rest.size() >= CRadvexDoc::kSignaturePrefixSize &&
                           std::memcmp(rest.data(), CRadvexDoc::kSignature,
                                       CRadvexDoc::kSignaturePrefixSize) == 0;
    const std::string state = Saved(doc);
    if (rest.empty()) {
        Check(Desktop().messages == 0, "an empty file opens without a message");
    } else {
        Check(rejected == !signature, "a file is accepted exactly when it has the signature");
        Check(Desktop().messages == (rejected ? 1 : 0), "a rejected file gives one message");
    }
    if (rest.empty() || rejected) {
        Check(std::memcmp(doc.GetHeader(), CRadvexDoc::kSignature, CRadvexDoc::kSignatureSize) == 0,
              "a rejected or empty file leaves the signature in the header");
        for (std::size_t i = 0; i < CRadvexDoc::kImageSize; ++i)
            Check(doc.GetImage()[i] == 0xFF, "a rejected or empty file leaves the image cleared");
        return 0;
    }
    Check(state.compare(0, headerGot, rest, 0, headerGot) == 0, "the header holds the file's bytes");
    const std::size_t imageGot =
        std::min(rest.size() - headerGot, CRadvexDoc::kImageSize);
    Check(imageGot == 0 || state.compare(CRadvexDoc::kHeaderSize, imageGot, rest,
                                         CRadvexDoc::kHeaderSize, imageGot) == 0,
          "the image holds the file's bytes");
    for (std::size_t i = imageGot; i < CRadvexDoc::kImageSize; ++i)
        Check(doc.GetImage()[i] == 0xFF, "the image past a short file stays 0xFF");

    Check(doc.OnSaveDocument(saved), "an accepted document saves");
    const std::string first = fuzz::ReadFile(saved);
    Check(first == state, "the saved file is the document's header and image");

    CRadvexDoc again;
    Check(again.DoFileOpen(saved) && !again.LastLoadRejected(), "a saved file opens");
    Check(Saved(again) == state, "a saved file reloads to the same document");
    Check(again.GetLowerLimit() == doc.GetLowerLimit() && again.GetUpperLimit() == doc.GetUpperLimit(),
          "a reloaded document has the same band limits");
    Check(again.OnSaveDocument(saved) && fuzz::ReadFile(saved) == first,
          "a reloaded document saves to the same bytes");
    return 0;
}
