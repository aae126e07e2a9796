/*
 * Tests of the INI-style profile functions: reads by section and key, integer parsing,
 * byte-limited UTF-8 cutting, writes that change as little of a file as they can, and the reuse of
 * a parsed file between look-ups. Readers are run against one fixture file in three encodings, and
 * writers are checked on the exact text they leave. Writers are also checked for refused input and
 * for how the file is replaced on disk. The last tests run readers and writers on separate threads
 * and require each look-up to see one whole version of the file. Each test works in its own
 * ScratchDir, so no test sees another's files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Profile.h"
#include "support/ScratchDir.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::Utf8Truncate;
using platform::WritePrivateProfileString;

namespace {

// One file that exercises every reading rule; each test below reads it in several encodings.
const char* const kFixtureLines[] = {
    "orphan=before any section",
    "; a comment line",
    "[Setup]",
    "Language = english",
    "  COM =  3  ",
    "quoted=\"  spaced  \"",
    "single='x'",
    "mismatched=\"abc'",
    "onlyopen=\"abc",
    "lonequote=\"",
    "empty=",
    "blankvalue=    ",
    "noequalsline",
    "dup=first",
    "DUP=second",
    "inner=a=b=c",
    "semi=value ; not a comment",
    "utf8=\xC3\x84\xC3\x96\xC3\x9C",
    "",
    " [ spaced section ] trailing text",
    "key=in spaced",
    "[setup]",
    "language=later section ignored",
    "extra=only in the later section",
    "[Numbers]",
    "plain=42",
    "neg=-17",
    "plus=+8",
    "garbage=12abc",
    "lead=   5",
    "signonly=-",
    "letters=abc",
    "big=99999999999",
    "small=-99999999999",
    "max=2147483647",
    "min=-2147483648",
    "empty=",
    "quoted=\"7\"",
    "tabbed=\t9",
};

// Every line, the last one included, ends with the given line ending; a UTF-8 byte-order mark is
// put first when bom is set.
std::string Fixture(const std::string& eol, bool bom) {
    std::string s = bom ? "\xEF\xBB\xBF" : "";
    for (const char* line : kFixtureLines) s += std::string(line) + eol;
    return s;
}

struct Encoding {
    const char* name;
    const char* eol;
    bool bom;
};

// SetUp writes the fixture in this instance's encoding into a fresh scratch folder before each
// test.
class ProfileRead : public ::testing::TestWithParam<Encoding> {
protected:
    void SetUp() override {
        path_ = dir_.Write("test.ini", Fixture(GetParam().eol, GetParam().bom));
    }
    ScratchDir dir_;
    std::string path_;
};

// The lambda names each instance after its Encoding, giving suffixes LF, CRLF and BomCRLF.
INSTANTIATE_TEST_SUITE_P(Encodings, ProfileRead,
                         ::testing::Values(Encoding{"LF", "\n", false},
                                           Encoding{"CRLF", "\r\n", false},
                                           Encoding{"BomCRLF", "\r\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sections and keys match without regard to case and with surrounding blanks trimmed. Values are
// trimmed unless wrapped in a matching pair of quotes; a lone or unpaired quote stays as text. The
// first of duplicate keys wins, and so does the first of duplicate sections, which is why extra in
// the later [setup] is not found. Lines before any section and lines without '=' are not keys,
// only the first '=' splits, and ';' inside a value is kept.
TEST_P(ProfileRead, StringRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        std::size_t size;
        std::string expected;
    };
    // size counts a terminator: size 4 keeps 3 bytes, "eng", while sizes 1 and 0 give an empty
    // text, and the default "abcdef" at size 3 gives "ab". Trailing blanks of a default are
    // dropped but leading ones kept, and the UTF-8 cases show a cut that never ends inside a
    // character.
    const Case cases[] = {
        {"setup", "language", "d", 100, "english"},
        {"SETUP", "LANGUAGE", "d", 100, "english"},
        {" setup ", " language ", "d", 100, "english"},
        {"Setup", "com", "d", 100, "3"},
        {"Setup", "quoted", "d", 100, "  spaced  "},
        {"Setup", "single", "d", 100, "x"},
        {"Setup", "mismatched", "d", 100, "\"abc'"},
        {"Setup", "onlyopen", "d", 100, "\"abc"},
        {"Setup", "lonequote", "d", 100, "\""},
        {"Setup", "empty", "d", 100, ""},
        {"Setup", "blankvalue", "d", 100, ""},
        {"Setup", "noequalsline", "d", 100, "d"},
        {"Setup", "dup", "d", 100, "first"},
        {"Setup", "extra", "d", 100, "d"},
        {"Setup", "inner", "d", 100, "a=b=c"},
        {"Setup", "semi", "d", 100, "value ; not a comment"},
        {"Setup", "orphan", "d", 100, "d"},
        {"spaced section", "key", "d", 100, "in spaced"},
        {"Missing", "language", "fallback", 100, "fallback"},
        {"Setup", "missing", "fallback  \t", 100, "fallback"},
        {"Setup", "missing", "  lead", 100, "  lead"},
        {"Setup", "language", "d", 4, "eng"},
        {"Setup", "language", "d", 1, ""},
        {"Setup", "language", "d", 0, ""},
        {"Setup", "missing", "abcdef", 3, "ab"},
        {"Setup", "utf8", "d", 100, "\xC3\x84\xC3\x96\xC3\x9C"},
        {"Setup", "utf8", "d", 4, "\xC3\x84"},  // 3 bytes allowed: the second letter would split
        {"Setup", "utf8", "d", 5, "\xC3\x84\xC3\x96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, c.size, path_),
                  c.expected);
    }
}

// Leading blanks, tabs and a sign are allowed, and parsing stops at the first non-digit, so 12abc
// gives 12. No digits at all gives 0. Out-of-range numbers clamp to INT_MAX or INT_MIN, and quotes
// are removed before parsing. An empty value and a missing key both give the default -5.
TEST_P(ProfileRead, IntegerRules) {
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"plain", 42},    {"neg", -17},   {"plus", 8},      {"garbage", 12},    {"lead", 5},
        {"signonly", 0},  {"letters", 0}, {"big", INT_MAX}, {"small", INT_MIN}, {"max", INT_MAX},
        {"min", INT_MIN}, {"empty", -5},  {"quoted", 7},    {"tabbed", 9},      {"missing", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt("numbers", c.key, -5, path_), c.expected);
    }
}

// The default loses its trailing blank, "english " becoming "english", and reading a path that
// does not exist must leave no file behind.
TEST(Profile, MissingFileGivesDefaults) {
    ScratchDir dir;
    const std::string path = dir.File("absent.ini");
    EXPECT_EQ(GetPrivateProfileString("setup", "language", "english ", 260, path), "english");
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 1, path), 1);
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading must never create the file";
}

// Here max is a plain byte count with no terminator, so "abc" at 3 stays whole. A 3-byte character
// after 'a' needs max 4 to survive, and a leading 4-byte character with max 3 leaves nothing. Text
// that is not UTF-8 is cut at the limit instead of being emptied.
TEST(Utf8Truncate, NeverSplitsACharacter) {
    const std::string han = "\xE4\xB8\xAD";        // 3 bytes
    const std::string emoji = "\xF0\x9F\x93\xBB";  // 4 bytes
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"a" + han, 1, "a"},
        {"a" + han, 2, "a"},
        {"a" + han, 3, "a"},
        {"a" + han, 4, "a" + han},
        {emoji + "x", 3, ""},
        {emoji + "x", 4, emoji},
        {han + han, 5, han},
        // Not UTF-8 at all: cut where the limit falls rather than eat the whole text.
        {std::string(8, '\x80'), 5, std::string(5, '\x80')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " max " + std::to_string(c.max));
        EXPECT_EQ(Utf8Truncate(c.text, c.max), c.expected);
    }
}

// A replaced line is written as key=value, keeping its indentation and key spelling but dropping
// the blanks around '='. New keys go after the section's last non-blank line, and new sections go
// at the end after a blank line. The file's line endings and byte-order mark are kept. The first
// matching section and key are the ones changed. A missing final line break is added only when a
// line is appended.
TEST(ProfileWrite, ChangesOnlyWhatItMust) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"replace in place", "[setup]\nlanguage=english\ncom=1\nsearchcom=1\n", "setup", "com", "7",
         "[setup]\nlanguage=english\ncom=7\nsearchcom=1\n"},
        {"keeps indentation and key spelling", "[Setup]\n  Com = 1\n", "SETUP", "com", "7",
         "[Setup]\n  Com=7\n"},
        {"keeps comments and CRLF",
         "; settings\r\n[setup]\r\n; port\r\ncom=1\r\n\r\n[x]\r\ny=2\r\n", "setup", "com", "12",
         "; settings\r\n[setup]\r\n; port\r\ncom=12\r\n\r\n[x]\r\ny=2\r\n"},
        {"adds key before the blank separator", "[setup]\nlanguage=\n\n[ModelInfo]\ndata0=1\n",
         "setup", "com", "2", "[setup]\nlanguage=\ncom=2\n\n[ModelInfo]\ndata0=1\n"},
        {"adds key to a CRLF file with CRLF", "[setup]\r\ncom=1\r\n", "setup", "language",
         "chinese", "[setup]\r\ncom=1\r\nlanguage=chinese\r\n"},
        {"adds key to an empty section", "[setup]\n[x]\n", "setup", "com", "3",
         "[setup]\ncom=3\n[x]\n"},
        {"adds section at the end", "[setup]\ncom=1\n", "ports", "COM1", "/dev/ttyUSB0",
         "[setup]\ncom=1\n\n[ports]\nCOM1=/dev/ttyUSB0\n"},
        {"no final line break, new key", "[setup]\ncom=1", "setup", "searchcom", "0",
         "[setup]\ncom=1\nsearchcom=0\n"},
        {"no final line break, new section", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
        {"no final line break, replaced key", "[a]\nx=1", "a", "x", "5", "[a]\nx=5"},
        {"empty file", "", "setup", "language", "chinese", "[setup]\nlanguage=chinese\n"},
        {"first of two sections", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "3", "[s]\nk=3\n[s]\nk=2\n"},
        {"first of two keys", "[s]\nk=1\nK=2\n", "s", "k", "3", "[s]\nk=3\nK=2\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[setup]\r\ncom=1\r\n", "setup", "com", "4",
         "\xEF\xBB\xBF[setup]\r\ncom=4\r\n"},
        {"empty value", "[setup]\nlanguage=english\n", "setup", "language", "",
         "[setup]\nlanguage=\n"},
        {"line without '=' is not the key", "[s]\nk\n", "s", "k", "1", "[s]\nk\nk=1\n"},
        {"rewritten line is normalised", "[s]\r\nk = 1 \r\n", "s", "k", "1", "[s]\r\nk=1\r\n"},
    };
    // Each case gets its own folder; the test compares the whole file text, then reads the value
    // back through the reader.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.Write("setting.ini", c.before);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path));
        EXPECT_EQ(ScratchDir::Read(path), c.after);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "?", 260, path), c.value);
    }
}

// A missing file is created holding just the section and the key, with LF endings.
TEST(ProfileWrite, CreatesAMissingFile) {
    ScratchDir dir;
    const std::string path = dir.File("new.ini");
    ASSERT_TRUE(WritePrivateProfileString("setup", "com", "2", path));
    EXPECT_EQ(ScratchDir::Read(path), "[setup]\ncom=2\n");
}

// Line breaks anywhere, ']' in a section, '=' in a key, a key that starts with '[' even after
// blanks, an empty key and a blank section are all refused. Each refusal sets EINVAL and leaves
// the file byte for byte as it was.
TEST(ProfileWrite, RefusesTextThatWouldAddLines) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"setup", "com", "1\n[evil]\nx=1"},
        {"setup", "com", "1\r"},
        {"setup", "k\nx", "1"},
        {"setup\n", "com", "1"},
        {"set]up", "com", "1"},
        {"setup", "a=b", "1"},
        {"setup", "[ports", "1"},
        {"setup", " [x]", "1"},
        {"setup", "", "1"},
        {" ", "com", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
        ScratchDir dir;
        const std::string before = "[setup]\ncom=1\n";
        const std::string path = dir.Write("setting.ini", before);
        // Cleared first so that EINVAL can only come from this call.
        errno = 0;
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, path));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(ScratchDir::Read(path), before);
    }
}

// A path under missing folders fails with ENOENT; a path that names a folder fails and the folder
// is still there afterwards.
TEST(ProfileWrite, ReportsFailureWithReason) {
    ScratchDir dir;
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir.File("no/such/folder/x.ini")));
    EXPECT_EQ(errno, ENOENT);

    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir.File("folder.ini")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.ini")));
}

// Lists the names in a folder, so the next test can check that no temporary file is left beside
// the settings file.
std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
        names.push_back(e.path().filename().string());
    return names;
}

// A changed inode shows the new content went into a new file renamed over the old one. The 0600
// mode must carry over, and the folder must end up holding only setting.ini.
TEST(ProfileWrite, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    ScratchDir dir;
    const std::string path = dir.Write("setting.ini", "[setup]\ncom=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    ASSERT_TRUE(WritePrivateProfileString("setup", "com", "2", path));

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "expected a new file renamed into place";
    EXPECT_EQ(after.st_mode & 07777, 0600u) << "permissions of the old file must be kept";
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"setting.ini"});
}

// Writing through a symbolic link changes the target's content and leaves the link a link.
TEST(ProfileWrite, WritesThroughALinkToItsTarget) {
    ScratchDir dir;
    const std::string target = dir.Write("real.ini", "[setup]\ncom=1\n");
    const std::string link = dir.File("setting.ini");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    ASSERT_TRUE(WritePrivateProfileString("setup", "com", "9", link));

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScratchDir::Read(target), "[setup]\ncom=9\n");
}

// A reader running beside a writer must always see a whole file: the old one or the new one.
TEST(ProfileWrite, ConcurrentReaderNeverSeesAPartialFile) {
    // The padding makes the file several kilobytes long, and the sentinel in the last section goes
    // missing from any read that sees only part of the file.
    ScratchDir dir;
    std::string padding(4000, 'p');
    const std::string path =
        dir.Write("setting.ini", "[setup]\ncom=1\npad=" + padding + "\n[end]\nsentinel=here\n");

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            if (GetPrivateProfileString("end", "sentinel", "", 16, path) != "here") ++torn;
            const int com = GetPrivateProfileInt("setup", "com", -1, path);
            // A com below 1 means the default -1 came back, which counts as a torn read since
            // every written value is at least 1.
            if (com < 1) ++torn;
            ++reads;
        }
    });
    // Each round writes com as 1 + i*37 and cuts the padding to 1000 + i*7 characters, so lengths
    // change on every write.
    for (int i = 0; i < 100; ++i) {
        // Values of changing length move every later byte of the file.
        ASSERT_TRUE(WritePrivateProfileString("setup", "com", std::to_string(1 + i * 37), path));
        ASSERT_TRUE(
            WritePrivateProfileString("setup", "pad", padding.substr(0, 1000 + i * 7), path));
    }
    done = true;
    reader.join();
    // Requires at least one read, so the reader really ran beside the writer.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

// Two threads write different keys of one file 100 times each. Every write rewrites the whole
// file, so an unserialised pair could drop the other thread's latest key; both must end at
// kWrites.
TEST(ProfileWrite, ConcurrentWritersLoseNoUpdate) {
    ScratchDir dir;
    const std::string path = dir.Write("setting.ini", "[setup]\n");
    constexpr int kWrites = 100;
    auto writer = [&](const char* key) {
        for (int i = 1; i <= kWrites; ++i)
            ASSERT_TRUE(WritePrivateProfileString("setup", key, std::to_string(i), path));
    };
    std::thread a(writer, "com");
    std::thread b(writer, "searchcom");
    a.join();
    b.join();
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, path), kWrites);
    EXPECT_EQ(GetPrivateProfileInt("setup", "searchcom", 0, path), kWrites);
}


// Look-ups reuse a parsed file while it stays the same; every way another program can change it
// must still show at the next look-up. The files are made an hour old first, as installed
// language files are, since a file modified moments ago is read afresh anyway.
void MakeOld(const std::string& path, time_t mtime) {
    // utimensat sets both the access and the modification time to mtime; a flags value of 0
    // follows symbolic links.
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// "r+b" overwrites from the start without truncating, so the inode stays the same and the size
// stays the same when the content is as long as before.
void RewriteInPlace(const std::string& path, const std::string& content) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size());
    ASSERT_EQ(std::fclose(f), 0);
}

// Each case first reads "aaaa" twice, so the second look-up can use the reused parse. The change
// is then made, and the next look-up, spelled with other case and padded with blanks, must give
// the new value. The hard cases keep the size and the modification time the same; removal must
// give the default.
TEST(ProfileCache, EveryChangeOfTheFileShowsAtTheNextLookup) {
    const time_t anHourAgo = ::time(nullptr) - 3600;
    const struct {
        const char* what;
        void (*change)(ScratchDir&, const std::string&, time_t);
        const char* expected;
    } cases[] = {
        {"rewritten in place, same size, modification time set back",
         [](ScratchDir&, const std::string& p, time_t old) {
             RewriteInPlace(p, "[String]\nIDS_A=bbbb\n");
             MakeOld(p, old);
         },
         "bbbb"},
        {"replaced by a rename, same size, same modification time",
         [](ScratchDir& d, const std::string& p, time_t old) {
             const std::string other = d.Write("other.lang", "[String]\nIDS_A=bbbb\n");
             MakeOld(other, old);
             ASSERT_EQ(::rename(other.c_str(), p.c_str()), 0);
         },
         "bbbb"},
        {"rewritten in place, same size",
         [](ScratchDir&, const std::string& p, time_t) {
             RewriteInPlace(p, "[String]\nIDS_A=bbbb\n");
         },
         "bbbb"},
        {"rewritten longer", [](ScratchDir& d, const std::string&,
                                time_t) { d.Write("test.lang", "[String]\nIDS_A=bbbbb\n"); },
         "bbbbb"},
        {"written through this API",
         [](ScratchDir&, const std::string& p, time_t) {
             ASSERT_TRUE(WritePrivateProfileString("String", "IDS_A", "cc", p));
         },
         "cc"},
        {"removed", [](ScratchDir&, const std::string& p, time_t) { ::unlink(p.c_str()); },
         "default"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir.Write("test.lang", "[String]\nIDS_A=aaaa\n");
        MakeOld(path, anHourAgo);
        // Two reads, so the value is known to come through a reused parse before the file changes.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(GetPrivateProfileString("String", "IDS_A", "default", 64, path), "aaaa")
                << c.what;
        c.change(dir, path, anHourAgo);
        EXPECT_EQ(GetPrivateProfileString("string", " ids_a ", "default", 64, path), c.expected)
            << c.what;
    }
}

// The window and the transfer worker look up texts and settings at the same time while a file is
// replaced: every look-up gives one of the two versions, never a default.
TEST(ProfileCache, ConcurrentLookupsDuringReplacementsSeeOneVersionOrTheOther) {
    // Two reader threads look up both keys while the main thread renames a fresh copy over the
    // file 200 times, alternating two versions. Each copy is aged, so it does not count as just
    // modified.
    ScratchDir dir;
    const time_t anHourAgo = ::time(nullptr) - 3600;
    const std::string path = dir.Write("test.lang", "[String]\nIDS_A=one\n[setup]\ncom=1\n");
    MakeOld(path, anHourAgo);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    auto reader = [&] {
        while (!done.load()) {
            const std::string text = GetPrivateProfileString("String", "IDS_A", "", 16, path);
            const int com = GetPrivateProfileInt("setup", "com", -1, path);
            // The file may change between the two look-ups: each gives one version's value.
            if ((text != "one" && text != "two") || (com != 1 && com != 2)) ++wrong;
            ++reads;
        }
    };
    std::thread a(reader), b(reader);
    for (int i = 0; i < 200; ++i) {
        // Even rounds install the "two" version and odd rounds the "one" version.
        const bool two = i % 2 == 0;
        const std::string next = dir.Write(
            "next.lang", two ? "[String]\nIDS_A=two\n[setup]\ncom=2\n"
                             : "[String]\nIDS_A=one\n[setup]\ncom=1\n");
        MakeOld(next, anHourAgo);
        ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);
        // Yields after each replacement so the readers get turns between renames.
        std::this_thread::yield();
    }
    done = true;
    a.join();
    b.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
