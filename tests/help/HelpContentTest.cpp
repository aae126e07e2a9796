// The program's help files and their sources: every entry of the contents names a page that
// exists, every link between pages and every picture resolves, every page can be reached from
// the contents, every source file is in the help file, and the languages have the same pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "platform/core/ChmArchive.h"
#include "platform/core/Profile.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using platform::ChmArchive;

namespace {

// The languages both tests check, each in turn. The final comparisons look up "english" and
// "chinese" by name, so only those two are compared with each other.
const char* const kLanguages[] = {"english", "chinese"};

// The built help file of a language. For example, "english" gives RADVEX_BIN_DIR + "/english.chm".
std::string HelpFile(const std::string& language) {
    return std::string(RADVEX_BIN_DIR) + "/" + language + ".chm";
}
std::string SourceDir(const std::string& language) {
    // The folder that holds a language's help pages, pictures and .hhp project in the source tree.
    return std::string(RADVEX_SOURCE_DIR) + "/data/help/" + language;
}

// Only .html and .htm files count as pages. Pictures and style sheets are still checked as targets
// of references, but they need not be reachable.
bool IsPage(const std::string& path) { return path.ends_with(".html") || path.ends_with(".htm"); }

// The href and src values of a page (links, pictures, style sheets).
std::vector<std::string> References(const std::string& html) {
    // Captures the quoted value after href= or src=, in any case, with either quote and with
    // spaces around "=". Static, so the pattern is built once.
    static const std::regex ref(R"((?:href|src)\s*=\s*["']([^"']*)["'])", std::regex::icase);
    std::vector<std::string> out;
    // Adds each match's captured value in the order found. A page without references gives an
    // empty list.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), ref);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

// Web and mail links are not in the archive, so both tests skip them. The match is on the prefix
// only and is case-sensitive.
bool IsOutside(const std::string& ref) {
    for (const char* scheme : {"http:", "https:", "mailto:"})
        if (ref.rfind(scheme, 0) == 0) return true;
    return false;
}

// The archive path a reference of page names, without its fragment; "" for a bare fragment.
std::string Resolve(const std::string& page, const std::string& ref) {
    // Cuts at the first '#'. "a.html#x" gives "a.html", and "#x" gives "", which callers skip as a
    // jump within the same page.
    const std::string target = ref.substr(0, ref.find('#'));
    if (target.empty()) return {};
    // A leading slash already starts at the archive root.
    if (target[0] == '/') return ChmArchive::NormalizePath(target);
    // Otherwise the target is joined to the page's folder. Page "/nested/third.html" with
    // "../index.html" gives "/nested/../index.html", which NormalizePath then reduces.
    return ChmArchive::NormalizePath(page.substr(0, page.rfind('/') + 1) + target);
}

// Flattens the contents tree depth first, each entry before its children, keeping every local
// value as it stands, fragments and empty values included.
void Collect(const std::vector<platform::ChmTopic>& topics, std::vector<std::string>& locals) {
    for (const auto& t : topics) {
        locals.push_back(t.local);
        Collect(t.children, locals);
    }
}

// The archive's pages as a sorted set, so two languages compare without regard to order.
std::set<std::string> Pages(const ChmArchive& chm) {
    std::set<std::string> pages;
    for (const std::string& f : chm.Files())
        if (IsPage(f)) pages.insert(f);
    return pages;
}

}  // namespace

TEST(HelpContent, EveryTopicLinkAndPictureOfTheHelpFilesResolves) {
    // Each language's page set, kept for the comparison at the end.
    std::map<std::string, std::set<std::string>> pagesOf;
    for (const std::string language : kLanguages) {
        SCOPED_TRACE(language);
        ChmArchive chm;
        // ASSERT returns from the whole test, so a language that cannot be opened also stops the
        // languages after it.
        ASSERT_EQ(chm.Open(HelpFile(language)), ChmArchive::Error::kNone);
        ASSERT_FALSE(chm.Contents().empty());
        ASSERT_FALSE(chm.DefaultTopic().empty());

        std::vector<std::string> locals;
        Collect(chm.Contents(), locals);
        std::set<std::string> inContents;
        for (const std::string& local : locals) {
            ASSERT_FALSE(local.empty()) << "an entry of the contents without a page";
            // The fragment is dropped before the lookup: "/nested/third.html#part" checks
            // "/nested/third.html".
            const std::string page = local.substr(0, local.find('#'));
            EXPECT_TRUE(chm.Contains(page)) << "contents entry " << local;
            inContents.insert(page);
        }
        const std::set<std::string> pages = Pages(chm);
        // Every page can be reached: from the contents, or by links from a page that can.
        std::set<std::string> reached = inContents;
        // A stack of pages that have been reached but whose links have not yet been followed.
        std::vector<std::string> todo(inContents.begin(), inContents.end());
        // Every page's references are checked, reachable or not, and pictures and style sheets
        // count here as much as pages.
        for (const std::string& page : pages) {
            const auto html = chm.Read(page);
            ASSERT_TRUE(html.has_value()) << page;
            for (const std::string& ref : References(*html)) {
                if (IsOutside(ref)) continue;
                const std::string target = Resolve(page, ref);
                if (target.empty()) continue;
                EXPECT_TRUE(chm.Contains(target)) << page << " refers to " << ref;
            }
        }
        // Depth-first walk. insert(...).second is true only the first time a target is seen, so
        // each page is queued at most once and link cycles end.
        while (!todo.empty()) {
            const std::string page = todo.back();
            todo.pop_back();
            const auto html = chm.Read(page);
            // A reached page the archive lacks has already failed a check above, so it is skipped
            // here.
            if (!html) continue;
            for (const std::string& ref : References(*html)) {
                // Outside links become "", which IsPage rejects. Pictures fail IsPage too, so they
                // are never queued.
                const std::string target = IsOutside(ref) ? std::string() : Resolve(page, ref);
                if (IsPage(target) && reached.insert(target).second) todo.push_back(target);
            }
        }
        for (const std::string& page : pages)
            EXPECT_TRUE(reached.count(page)) << page << " is neither in the contents nor linked";
        pagesOf[language] = pages;
    }
    // Both help files must hold the same set of page paths.
    EXPECT_EQ(pagesOf["english"], pagesOf["chinese"]);
}

// The sources, so that a page or picture left out of the help file, or a file the project
// lists but nobody wrote, shows here by name.
TEST(HelpContent, EverySourceFileIsInTheHelpFile) {
    std::map<std::string, std::set<std::string>> pagesOf;
    for (const std::string language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string dir = SourceDir(language);
        // The project is named after its language, e.g. data/help/english/english.hhp.
        const std::string project = dir + "/" + language + ".hhp";
        ASSERT_TRUE(fs::exists(project));
        ChmArchive chm;
        ASSERT_EQ(chm.Open(HelpFile(language)), ChmArchive::Error::kNone);
        // The [FILES] section: one file per line.
        std::set<std::string> listed;
        const std::string text = ScratchDir::Read(project);
        // Reads the lines after the [FILES] header up to the next "[" section or the end of the
        // text.
        const std::size_t files = text.find("[FILES]");
        ASSERT_NE(files, std::string::npos);
        // pos always sits on the newline before the next line, which skips the header line itself.
        std::size_t pos = text.find('\n', files);
        // The "pos + 1 < size" test stops at a final newline, so no empty last line is read.
        while (pos != std::string::npos && pos + 1 < text.size()) {
            const std::size_t end = text.find('\n', pos + 1);
            std::string line =
                text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
            // Drops the '\r' of Windows line endings, so "a.html\r" gives "a.html".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') break;
            // Adds a leading '/', so the entry compares with archive paths and joins onto dir:
            // "pictures/dot.png" becomes "/pictures/dot.png".
            if (!line.empty()) listed.insert("/" + line);
            pos = end;
        }
        std::set<std::string> pages;
        // Walks every file below the source folder. Only pages are checked directly; pictures are
        // checked through the pages' references.
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            // generic_string uses '/' on every platform, giving paths such as
            // "/nested/third.html".
            const std::string rel = "/" + fs::relative(entry.path(), dir).generic_string();
            if (!IsPage(rel)) continue;
            pages.insert(rel);
            EXPECT_TRUE(chm.Contains(rel)) << rel << " is not in the help file";
            for (const std::string& ref : References(ScratchDir::Read(entry.path()))) {
                if (IsOutside(ref)) continue;
                const std::string target = Resolve(rel, ref);
                if (target.empty()) continue;
                // Each reference must resolve both in the sources and in the built file, so the
                // missing side shows by name.
                EXPECT_TRUE(fs::exists(dir + target)) << rel << " refers to " << ref;
                EXPECT_TRUE(chm.Contains(target))
                    << rel << " uses " << target << ", not in the help file";
            }
        }
        // Each listed file must exist in the sources. Unlisted pages show through the Contains
        // check above.
        for (const std::string& f : listed)
            EXPECT_TRUE(fs::exists(dir + f)) << f << " is listed but missing";
        pagesOf[language] = pages;
    }
    EXPECT_EQ(pagesOf["english"], pagesOf["chinese"]);
}
