// The help file reader: a small help file compiled from tests/help/fixture (pages in folders, a
// picture, a style sheet, Chinese text, a nested contents), damaged copies of it, files that are
// no help file, and the contents parser on the ways sitemaps are written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ChmArchive.h"
#include "support/ScratchDir.h"

using platform::ChmArchive;
using platform::ChmTopic;

namespace {

const std::string kFixture = RADVEX_HELP_FIXTURE;
const std::string kSource = RADVEX_HELP_FIXTURE_SOURCE;

// "name=local[child;child]" for each entry, to compare trees in one line.
std::string Describe(const std::vector<ChmTopic>& topics) {
    std::string out;
    for (const ChmTopic& t : topics) {
        if (!out.empty()) out += ";";
        out += t.name + "=" + t.local;
        if (!t.children.empty()) out += "[" + Describe(t.children) + "]";
    }
    return out;
}

}  // namespace

TEST(ChmArchive, ReadsTheContentsPagesAndPicturesOfAHelpFile) {
    ChmArchive chm;
    ASSERT_EQ(chm.Open(kFixture), ChmArchive::Error::kNone);
    EXPECT_EQ(chm.Title(), "Fixture Help");
    EXPECT_EQ(Describe(chm.Contents()),
              "Second & more=/second.html[第三页=/nested/third.html];Fixture home=/index.html");
    // The file names its default topic, which is not the first entry of its contents.
    EXPECT_EQ(chm.DefaultTopic(), "/index.html");

    for (const char* name :
         {"index.html", "second.html", "nested/third.html", "style.css", "pictures/dot.png"}) {
        SCOPED_TRACE(name);
        const auto bytes = chm.Read(name);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, ScratchDir::Read(kSource + "/" + name));
        EXPECT_TRUE(chm.Contains(std::string("/") + name));
    }
    // Every spelling of a path inside the archive names the same object.
    EXPECT_EQ(chm.Read("/nested/../index.html"), chm.Read("index.html"));
    EXPECT_EQ(chm.Read("./nested/third.html"), chm.Read("/nested/third.html"));
    EXPECT_EQ(chm.Read("/Nested/Third.HTML"), chm.Read("/nested/third.html"));  // as Windows names
    EXPECT_FALSE(chm.Read("missing.html").has_value());
    EXPECT_FALSE(chm.Read("../index.html").has_value());
    EXPECT_FALSE(chm.Contains("/missing.html"));
    EXPECT_NE(chm.Read("second.html")->find("频率设置说明"), std::string::npos);

    std::vector<std::string> files = chm.Files();
    for (const char* f : {"/index.html", "/second.html", "/nested/third.html", "/style.css",
                          "/pictures/dot.png", "/toc.hhc"})
        EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
    for (const std::string& f : files) EXPECT_TRUE(f[1] != '#' && f[1] != '$') << f;

    chm.Close();
    EXPECT_FALSE(chm.IsOpen());
    EXPECT_FALSE(chm.Read("index.html").has_value());
}

TEST(ChmArchive, RefusesWhatIsNoHelpFileWithAReason) {
    ScratchDir dir;
    const std::string good = ScratchDir::Read(kFixture);
    ASSERT_GT(good.size(), 1000u);
    dir.Write("text.chm", "<html><body>not compiled</body></html>\n");
    dir.Write("empty.chm", "");
    dir.Write("header.chm", good.substr(0, 0x60));
    dir.Write("signature.chm", "ITSF" + std::string(200, '\0'));
    ::mkdir(dir.File("folder.chm").c_str(), 0755);
    struct Case {
        std::string path;
        ChmArchive::Error error;
    };
    const Case cases[] = {
        {dir.File("absent.chm"), ChmArchive::Error::kMissing},
        {dir.File("absent/help.chm"), ChmArchive::Error::kMissing},
        {dir.File("folder.chm"), ChmArchive::Error::kUnreadable},
        {dir.File("text.chm"), ChmArchive::Error::kNotHelpFile},
        {dir.File("empty.chm"), ChmArchive::Error::kNotHelpFile},
        {dir.File("header.chm"), ChmArchive::Error::kNotHelpFile},
        {dir.File("signature.chm"), ChmArchive::Error::kNotHelpFile},
        {"/dev/null", ChmArchive::Error::kNotHelpFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ChmArchive chm;
        EXPECT_EQ(chm.Open(c.path), c.error);
        EXPECT_FALSE(chm.IsOpen());
        EXPECT_TRUE(chm.Contents().empty());
    }
    ChmArchive chm;
    ASSERT_EQ(chm.Open(dir.File("folder.chm")), ChmArchive::Error::kUnreadable);
    EXPECT_EQ(chm.SystemError(), EISDIR);

    if (::geteuid() != 0) {  // the administrator reads every file
        dir.Write("locked.chm", good);
        ::chmod(dir.File("locked.chm").c_str(), 0);
        ASSERT_EQ(chm.Open(dir.File("locked.chm")), ChmArchive::Error::kUnreadable);
        EXPECT_EQ(chm.SystemError(), EACCES);
    }
}

// Cut and damaged copies of a real help file: each opens or is refused, and whatever opens
// reads without a fault (the sanitizer builds watch the reads).
TEST(ChmArchive, DamagedCopiesAreRefusedOrReadSafely) {
    ScratchDir dir;
    const std::string good = ScratchDir::Read(kFixture);
    std::vector<std::string> copies;
    for (std::size_t size : {std::size_t(10), std::size_t(0x5F), std::size_t(0x100),
                             good.size() / 4, good.size() / 2, good.size() - 64})
        copies.push_back(good.substr(0, size));
    for (std::size_t at :
         {std::size_t(0x10), std::size_t(0x40), std::size_t(0x60), std::size_t(0x100),
          good.size() / 3, good.size() / 2, good.size() - 200}) {
        std::string bad = good;
        for (std::size_t i = at; i < at + 16 && i < bad.size(); ++i) bad[i] = char(~bad[i]);
        copies.push_back(bad);
    }
    int refused = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        dir.Write("copy.chm", copies[i]);
        ChmArchive chm;
        const ChmArchive::Error error = chm.Open(dir.File("copy.chm"));
        if (error != ChmArchive::Error::kNone) {
            EXPECT_EQ(error, ChmArchive::Error::kNotHelpFile);
            ++refused;
            continue;
        }
        for (const std::string& f : chm.Files()) chm.Read(f);
        chm.DefaultTopic();
    }
    EXPECT_GE(refused, 3);  // at least the copies cut inside the header
}

// Damage that chmlib does not check for: it divides by the number of blocks between resets,
// allocates the directory's chunk size and the window as the file gives them, and follows the
// directory's chunks wherever they lead. Read in the program's own process, these ended the
// program with a floating-point exception, asked for 4 GiB, or never returned. Each is
// refused, and the reader goes on working.
TEST(ChmArchive, AFileThatBreaksChmlibIsRefused) {
    ScratchDir dir;
    const std::string good = ScratchDir::Read(kFixture);
    const std::size_t lzxc = good.find("LZXC");
    ASSERT_NE(lzxc, std::string::npos);
    std::size_t directory = 0;
    for (int i = 7; i >= 0; --i) directory = directory << 8 | (unsigned char)good[0x48 + i];
    ASSERT_EQ(good.substr(directory, 4), "ITSP");
    auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | (unsigned char)good[at + std::size_t(i)];
        return v;
    };
    // The first chunk of the directory's list, and its link to the next chunk.
    const std::size_t firstChunk = directory + le32(directory + 8) +
                                   std::size_t(le32(directory + 0x20)) * le32(directory + 0x10);
    ASSERT_EQ(good.substr(firstChunk, 4), "PMGL");
    const std::string itself(reinterpret_cast<const char*>(good.data() + directory + 0x20), 4);
    struct Case {
        const char* name;
        std::size_t at;
        std::string bytes;
    };
    const Case cases[] = {
        {"no windows per reset", lzxc + 16, std::string(4, '\0')},
        {"a window of zero", lzxc + 12, std::string(4, '\0')},
        {"a window of 4 GiB", lzxc + 12, std::string("\xff\xff\xff\x7f", 4)},
        {"a directory chunk of 4 GiB", directory + 0x10, std::string("\x00\x10\x00\xff", 4)},
        // Listing the files never ends; the reading process is stopped.
        {"a directory chunk that leads back to itself", firstChunk + 0x10, itself},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        dir.Write("bad.chm", bad);
        ChmArchive chm;
        EXPECT_EQ(chm.Open(dir.File("bad.chm")), ChmArchive::Error::kNotHelpFile);
        EXPECT_FALSE(chm.IsOpen());
        EXPECT_EQ(chm.Open(kFixture), ChmArchive::Error::kNone);
        EXPECT_TRUE(chm.Read("index.html").has_value());
    }
}

TEST(ChmArchive, NormalizesPathsInsideTheArchive) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"index.html", "/index.html"},
        {"/index.html", "/index.html"},
        {"a/./b/../c.html", "/a/c.html"},
        {"a\\b.html", "/a/b.html"},
        {"//a//b.html", "/a/b.html"},
        {"../a.html", ""},
        {"a/../../b.html", ""},
        {"", ""},
        {"/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ChmArchive::NormalizePath(c.in), c.out) << c.in;
}

TEST(ChmSitemap, ReadsTheWaysContentsAreWritten) {
    struct Case {
        const char* name;
        std::string html;
        std::string tree;
    };
    const Case cases[] = {
        {"lower case, closing tags, quotes of both kinds",
         "<ul><li><object type='text/sitemap'><param name='name' value='A'>"
         "<param name=\"local\" value=\"a.html\"></object></li></ul>",
         "A=/a.html"},
        {"a sub-list after its entry, without closing LI tags",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\"></OBJECT>"
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\">"
         "<param name=\"Local\" value=\"sub/b.htm#x\"></OBJECT></UL>"
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"C\">"
         "<param name=\"Local\" value=\"c.html\"></OBJECT></UL>",
         "A=[B=/sub/b.htm#x];C=/c.html"},
        {"entities and unquoted values",
         "<UL><LI><OBJECT type=text/sitemap><param name=Name value=\"x &lt;&amp;&gt; "
         "&#20013;&#x6587;\">"
         "<param name=Local value=a.html></OBJECT></UL>",
         "x <&> 中文=/a.html"},
        {"a page of an archive named in the link, repeated parameters",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
         "<param name=\"Name\" value=\"ignored\">"
         "<param name=\"Local\" value=\"ms-its:other.chm::/p/a.html\"></OBJECT></UL>",
         "A=/p/a.html"},
        {"objects of other types, params outside an object, comments",
         "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"no\"></OBJECT>"
         "<param name=\"Name\" value=\"no\"><!-- <UL><LI><OBJECT type=\"text/sitemap\">"
         "<param name=\"Name\" value=\"no\"></OBJECT></UL> -->"
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" "
         "value=\"a.html\"></OBJECT></UL>",
         "/a.html=/a.html"},
        {"a local that climbs out of the archive",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
         "<param name=\"Local\" value=\"../../etc/passwd\"></OBJECT></UL>",
         "A="},
        {"unbalanced lists and a cut-off tag",
         "</UL></UL><UL><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
         "</OBJECT></UL></UL></UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
         "value=\"B\">"
         "</OBJECT><UL><param name=\"Name\" value=",
         "A=;B="},
        {"nothing", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(platform::ParseSitemap(c.html)), c.tree) << c.name;
}

// A hostile nesting is cut at a fixed depth: the entries stay, the parser neither recurses
// without end nor slows down.
TEST(ChmSitemap, DeepNestingIsBounded) {
    std::string html;
    const int levels = 20000;
    for (int i = 0; i < levels; ++i)
        html += "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"n\"></OBJECT>";
    const auto topics = platform::ParseSitemap(html);
    std::size_t depth = 0;
    std::vector<const std::vector<ChmTopic>*> level{&topics};
    while (!level.back()->empty()) {
        ++depth;
        level.push_back(&level.back()->back().children);
    }
    EXPECT_LE(depth, 64u);
    // Every entry is kept; those below the depth limit join the deepest level.
    std::function<std::size_t(const std::vector<ChmTopic>&)> total = [&](const auto& list) {
        std::size_t n = list.size();
        for (const ChmTopic& t : list) n += total(t.children);
        return n;
    };
    EXPECT_EQ(total(topics), std::size_t(levels));
}
