// The help file reader: the fuzz bytes are a .chm file opened and read whole, and a contents
// file (.hhc) parsed on its own.
//
// Checks: a file is opened or refused as "not a help file" (never as missing or unreadable);
// an opened file lists files that each read or fail cleanly, within the size limit, the same
// way twice; its contents and default topic name normalized paths inside the archive, and the
// default topic exists; the sitemap parser keeps every entry's page inside the archive.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/ChmArchive.h"

namespace {

using platform::ChmArchive;
using platform::ChmTopic;

// An archive path as the reader hands it out: "/a/b.html", maybe with a "#fragment".
bool IsNormalPath(const std::string& local) {
    const std::string path = local.substr(0, local.find('#'));
    return !path.empty() && path[0] == '/' && ChmArchive::NormalizePath(path) == path;
}

void CheckTopics(const std::vector<ChmTopic>& topics, std::size_t depth) {
    using fuzz::Check;
    Check(depth <= 64, "the contents nest at most the parser's depth");
    for (const ChmTopic& t : topics) {
        Check(!t.name.empty() || !t.local.empty() || !t.children.empty(),
              "an entry has a name, a page or entries");
        Check(t.local.empty() || IsNormalPath(t.local), "an entry's page is a normalized path",
              fuzz::Show(t.local));
        CheckTopics(t.children, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::Check;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CheckTopics(platform::ParseSitemap(bytes), 0);

    const std::string path = fuzz::ScratchDir() + "/fuzz.chm";
    fuzz::WriteFile(path, bytes);
    ChmArchive chm;
    const ChmArchive::Error error = chm.Open(path);
    Check(error == ChmArchive::Error::kNone || error == ChmArchive::Error::kNotHelpFile,
          "an existing readable file is opened or refused as no help file");
    if (error != ChmArchive::Error::kNone) {
        Check(!chm.IsOpen() && chm.Files().empty() && chm.Contents().empty(),
              "a refused file leaves nothing open");
        return 0;
    }
    Check(!chm.Files().empty(), "an opened help file has files");
    for (const std::string& f : chm.Files()) {
        const auto first = chm.Read(f);
        if (first) {
            Check(first->size() <= ChmArchive::kMaxObjectSize, "an object within the size limit");
            Check(chm.Read(f) == first, "an object reads the same twice");
        }
    }
    CheckTopics(chm.Contents(), 0);
    const std::string home = chm.DefaultTopic();
    if (!home.empty()) {
        Check(IsNormalPath(home), "the default topic is a normalized path", fuzz::Show(home));
        Check(chm.Contains(home.substr(0, home.find('#'))), "the default topic exists");
    }
    return 0;
}
