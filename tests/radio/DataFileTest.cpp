/*
 * Checks how a document is saved to and opened from a data file: a 32-byte signature, 16 reserved
 * header bytes and the image, 4144 bytes in all. Opening compares only the signature's first 26
 * bytes and loads as much image as the file holds, filling the rest with 0xFF. A rejected file is
 * reported in a message box but still opened. Saving goes through a link to its target, keeps file
 * modes, writes into FIFOs and devices in place, and on failure leaves the old file whole;
 * FakeDesktop records each message box and file dialog and returns the answers a test queues.
 * Reading is bounded by CArchive::kMaxLoadBytes, not by the size the file system reports.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "platform/core/Archive.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

// Written as the first 32 bytes of each saved file; only its first 26 bytes, up to the version,
// decide whether a file is accepted.
const std::string kSignature = "QM-7150 Radio Program data v1.12";

// The same seed gives the same bytes, so saved and expected contents can be compared.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

// The image as a byte string, for comparison with file contents.
std::string ImageOf(const CRadvexDoc& doc) {
    return {reinterpret_cast<const char*>(doc.GetImage()), CRadvexDoc::kImageSize};
}

// The signature and reserved bytes as one string, as they appear at the start of a file.
std::string HeaderOf(const CRadvexDoc& doc) {
    return {reinterpret_cast<const char*>(doc.GetHeader()), CRadvexDoc::kHeaderSize};
}

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { NewDocument(doc); }
    // Used for the fixture's document and for each extra one, so each starts as a new document; a
    // failed ASSERT here ends only this helper, not the calling test.
    static void NewDocument(CRadvexDoc& d) {
        SkipClearFlag() = true;
        ASSERT_TRUE(d.OnNewDocument());
    }
    // Sorted names of the files in the program folder, which already holds english.lang and
    // setting.ini; used to show a save left no extra file behind.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ProgramFolder folder;
    FakeDesktop desktop;
    CRadvexDoc doc;
};

TEST_F(DataFileTest, SaveThenOpenRestoresEveryImageByteAndTheReservedHeaderBytes) {
    const std::string image = RandomBytes(CRadvexDoc::kImageSize, 11);
    const std::string reserved = RandomBytes(16, 12);
    std::memcpy(doc.GetImage(), image.data(), image.size());
    // Header bytes 32 to 47 are the reserved part after the signature.
    std::memcpy(doc.GetHeader() + 32, reserved.data(), 16);
    const std::string path = folder.File("radio.qmd");
    ASSERT_TRUE(doc.DoSave(path));
    // The file is the signature, the reserved bytes and the image, with nothing between or after
    // them.
    EXPECT_EQ(ProgramFolder::Read(path), kSignature + reserved + image);

    CRadvexDoc other;
    NewDocument(other);
    ASSERT_TRUE(other.DoFileOpen(path));
    EXPECT_EQ(ImageOf(other), image);
    EXPECT_EQ(HeaderOf(other), kSignature + reserved);
    // Opening sets the title to the file name and leaves the document unmodified.
    EXPECT_EQ(other.GetTitle(), "radio.qmd");
    EXPECT_FALSE(other.IsModified());

    // The next save of that document writes the reserved bytes back unchanged.
    const std::string copy = folder.File("copy.qmd");
    ASSERT_TRUE(other.DoSave(copy));
    EXPECT_EQ(ProgramFolder::Read(copy), ProgramFolder::Read(path));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(DataFileTest, LoadAcceptsTheSignatureUpToItsVersionOnly) {
    const std::string reserved(16, '\x5A');
    const std::string image = RandomBytes(CRadvexDoc::kImageSize, 21);
    struct Case {
        const char* name;
        std::string content;
        bool rejected;
        std::size_t imageBytesLoaded;
    } cases[] = {
        {"current", kSignature + reserved + image, false, 4096},
        {"other version", "QM-7150 Radio Program data v2.07" + reserved + image, false, 4096},
        {"letter case", "QM-7150 radio program data v1.12" + reserved + image, true, 0},
        {"other model", "QM-7151 Radio Program data v1.12" + reserved + image, true, 0},
        {"148 bytes", kSignature + reserved + image.substr(0, 100), false, 100},
        {"header only", kSignature + reserved, false, 0},
        {"longer file", kSignature + reserved + image + "trailing bytes", false, 4096},
        {"empty", "", false, 0},
        // A file too short to hold the signature is no data file either.
        {"20 bytes of signature", kSignature.substr(0, 20), true, 0},
        {"26 bytes of signature", kSignature.substr(0, 26), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("case.qmd", c.content);
        NewDocument(doc);
        desktop.Clear();

        // DoFileOpen returns true even for a rejected file: the document still takes its name and
        // path.
        EXPECT_TRUE(doc.DoFileOpen(path));

        EXPECT_EQ(doc.LastLoadRejected(), c.rejected);
        EXPECT_EQ(desktop.CountText("Not a data file."), c.rejected ? 1 : 0);
        EXPECT_EQ(desktop.boxes.size(), c.rejected ? 1u : 0u);
        if (c.rejected) {
            EXPECT_EQ(desktop.boxes[0].caption, "Radvex");
            EXPECT_EQ(desktop.boxes[0].type, MB_OK | MB_ICONSTOP);
        }
        const std::string loaded = ImageOf(doc);
        // Image bytes the file did not supply are 0xFF, so a short, empty or rejected file gives a
        // partly or wholly 0xFF image.
        EXPECT_EQ(loaded.substr(0, c.imageBytesLoaded), image.substr(0, c.imageBytesLoaded));
        EXPECT_EQ(loaded.substr(c.imageBytesLoaded),
                  std::string(CRadvexDoc::kImageSize - c.imageBytesLoaded, '\xFF'));
        // A rejected file leaves the signature a later save must write.
        if (c.rejected) {
            EXPECT_EQ(HeaderOf(doc).substr(0, 32), kSignature);
        }
        EXPECT_EQ(HeaderOf(doc).substr(0, 26), kSignature.substr(0, 26));
        EXPECT_EQ(doc.GetTitle(), "case.qmd");
        EXPECT_EQ(doc.GetPathName(), path);
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(DataFileTest, ARejectedFileSavedAgainLoadsWithoutComplaint) {
    const std::string path =
        folder.Write("bad.qmd", "qm-7150 RADIO PROGRAM DATA v1.12" + std::string(16 + 4096, '\0'));
    ASSERT_TRUE(doc.DoFileOpen(path));
    ASSERT_TRUE(doc.LastLoadRejected());
    const std::string saved = folder.File("saved.qmd");
    ASSERT_TRUE(doc.DoSave(saved));
    // Saving writes the proper signature, not the rejected one read from the file, so the saved
    // file opens without a message.
    EXPECT_EQ(ProgramFolder::Read(saved).substr(0, 32), kSignature);

    desktop.Clear();
    CRadvexDoc other;
    ASSERT_TRUE(other.DoFileOpen(saved));
    EXPECT_FALSE(other.LastLoadRejected());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(DataFileTest, BandLimitsFollowTheLoadedBandCode) {
    std::string image(CRadvexDoc::kImageSize, '\xFF');
    image.replace(0x3D8, 4, "\x60\x13\x40\x17");  // entry 1: 136-174 MHz
    struct Case {
        const char* name;
        std::string content;
        std::int32_t lower, upper;
    } cases[] = {
        {"entry 1", kSignature + std::string(16, '\0') + image, 13600000, 17400000},
        {"rejected: entry 0", "x" + kSignature.substr(1) + std::string(16, '\0') + image,
         40000000, 47000000},
        {"empty: as the new document left them", "", 40000000, 48000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument(doc);
        ASSERT_TRUE(doc.DoFileOpen(folder.Write("band.qmd", c.content)));
        EXPECT_EQ(doc.GetLowerLimit(), c.lower);
        EXPECT_EQ(doc.GetUpperLimit(), c.upper);
    }
}

TEST_F(DataFileTest, AFileThatCannotBeOpenedIsReportedAndTheDocumentKept) {
    doc.SetFreqText(2, true, "446.1");
    doc.SetPathName(folder.File("current.qmd"));
    const std::string before = ImageOf(doc);
    // Both a missing file and a folder fail to open.
    for (const std::string& path : {folder.File("missing.qmd"), folder.path()}) {
        desktop.Clear();
        // A failed open returns false and leaves the image and path as they were, with one message
        // naming the path.
        EXPECT_FALSE(doc.DoFileOpen(path));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_NE(desktop.boxes[0].text.find(path), std::string::npos) << desktop.boxes[0].text;
        EXPECT_EQ(ImageOf(doc), before);
        EXPECT_EQ(doc.GetPathName(), folder.File("current.qmd"));
    }
}

TEST_F(DataFileTest, AFailedSaveLeavesThePreviousFileWhole) {
    const std::string path = folder.Write("keep.qmd", "previous content");
    doc.SetPathName(path);
    doc.SetFreqText(1, true, "446.1");
    doc.SetModifiedFlag(true);

    // Let the file system refuse the write half way: 1000 bytes may be written, not 4144.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
    // ending the test process.
    auto* previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and handler are restored, so no failed
    // assertion can leave them in place.
    const bool saved = doc.DoFileSave();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    // The old content survives, and no temporary file is left beside it.
    EXPECT_EQ(ProgramFolder::Read(path), "previous content");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"english.lang", "keep.qmd", "setting.ini"}));
    // A failed save keeps the document marked as modified and names the path in one message.
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_NE(desktop.boxes[0].text.find(path), std::string::npos);

    // A folder that does not exist: reported, nothing written, the document keeps its path.
    desktop.Clear();
    // A path in a missing folder fails before anything is written; the document keeps its earlier
    // path.
    EXPECT_FALSE(doc.DoSave(folder.File("no/such/folder.qmd")));
    EXPECT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(doc.GetPathName(), path);
}

TEST_F(DataFileTest, SavingKeepsTheFilesModeAndSymbolicLinks) {
    const std::string target = folder.Write("target.qmd", "old");
    ::chmod(target.c_str(), 0640);
    const std::string link = folder.File("link.qmd");
    std::filesystem::create_symlink(target, link);

    ASSERT_TRUE(doc.DoSave(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // 4144 is the 48 header bytes plus the 4096-byte image, written into the link's target.
    EXPECT_EQ(ProgramFolder::Read(target).size(), 4144u);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(doc.GetPathName(), link);

    // A new file gets the mode any new file gets, not a private temporary file's.
    const mode_t mask = ::umask(022);
    const std::string fresh = folder.File("fresh.qmd");
    const bool saved = doc.DoSave(fresh);
    ::umask(mask);
    ASSERT_TRUE(saved);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DataFileTest, SaveCommandAsksBeforeOverwritingAndCancelLeavesTheFileUntouched) {
    const std::string path = folder.File("radio.qmd");
    // The first save gives the document a path, so ID_FILE_SAVE asks to overwrite instead of
    // opening a dialog.
    ASSERT_TRUE(doc.DoSave(path));
    const std::string saved = ProgramFolder::Read(path);
    doc.SetFreqText(1, true, "446.1");
    doc.SetModifiedFlag(true);

    struct Case {
        int answer;
        bool written;
    } cases[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const auto& c : cases) {
        desktop.Clear();
        // The one queued answer replies to the overwrite question: Cancel leaves the file and the
        // modified flag, OK writes and clears the flag.
        desktop.answers = {c.answer};
        EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SAVE));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        // The path follows the text with nothing put between them.
        EXPECT_EQ(desktop.boxes[0].text, "Overwrite the file" + path);
        EXPECT_EQ(desktop.boxes[0].caption, "Prompt");
        EXPECT_EQ(desktop.boxes[0].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
        EXPECT_EQ(ProgramFolder::Read(path) != saved, c.written);
        EXPECT_EQ(doc.IsModified(), !c.written);
        EXPECT_TRUE(desktop.fileDialogs.empty());
    }
}

TEST_F(DataFileTest, SaveWithoutAPathAsksForANameAndSaveAsAsksNoQuestion) {
    // A save dialog answered with nullopt is cancelled: nothing is written and no message is
    // shown.
    desktop.saveAnswers = {std::nullopt};
    EXPECT_FALSE(doc.OnFileSave());  // dialog cancelled
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_TRUE(desktop.fileDialogs[0].save);
    EXPECT_EQ(desktop.fileDialogs[0].filter, "Radio Program Data Files(*.qmd)|*.qmd||");
    EXPECT_EQ(desktop.fileDialogs[0].defaultExtension, ".qmd");
    EXPECT_TRUE(desktop.boxes.empty());
    // Only the folder's own two files are there, since the cancelled save wrote nothing.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"english.lang", "setting.ini"}));

    const std::string first = folder.File("first.qmd");
    desktop.saveAnswers = {first};
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_EQ(doc.GetPathName(), first);
    EXPECT_TRUE(desktop.boxes.empty());

    const std::string second = folder.File("second.qmd");
    desktop.saveAnswers = {second};
    // Save As takes the dialog's name and writes the same bytes, with no overwrite question.
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SAVE_AS));
    EXPECT_EQ(doc.GetPathName(), second);
    EXPECT_EQ(ProgramFolder::Read(second), ProgramFolder::Read(first));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(DataFileTest, OpeningOverChangesAsksToSaveThem) {
    const std::string other = folder.File("other.qmd");
    // other holds a new document; mine has channel 4 set, so the two files differ.
    ASSERT_TRUE(doc.DoSave(other));
    const std::string mine = folder.File("mine.qmd");
    doc.SetFreqText(4, true, "446.2");
    ASSERT_TRUE(doc.DoSave(mine));
    const std::string mineSaved = ProgramFolder::Read(mine);

    struct Case {
        int answer;
        bool opened;
        bool mineRewritten;
    } cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
    for (const auto& c : cases) {
        // Cleared first so reopening mine asks nothing; the later change of channel 5 then makes
        // the open of other ask.
        doc.SetModifiedFlag(false);
        ASSERT_TRUE(doc.DoFileOpen(mine));
        doc.SetFreqText(5, true, "446.3");
        doc.SetModifiedFlag(true);
        desktop.Clear();
        desktop.answers = {c.answer};

        // Cancel keeps mine open. No opens other without saving. Yes saves mine first, which
        // rewrites the file with channel 5.
        EXPECT_EQ(doc.DoFileOpen(other), c.opened);
        ASSERT_GE(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        EXPECT_NE(desktop.boxes[0].text.find(mine), std::string::npos);
        EXPECT_EQ(doc.GetPathName(), c.opened ? other : mine);
        // other has no channel 5, so an empty channel 5 shows the open happened.
        EXPECT_EQ(doc.IsChannelEmpty(5), c.opened);
        EXPECT_EQ(ProgramFolder::Read(mine) != mineSaved, c.mineRewritten);
    }
}

}  // namespace

// A pipe that already holds content and is closed for writing, reached by a path as a FIFO or
// a shell's <(...) would be: the file system reports no size for it.
class FilledPipe {
public:
    // Writes everything before any reader exists, so content must fit the pipe's buffer or the
    // write would block. Closing the write end lets a reader see the end right after the content.
    explicit FilledPipe(const std::string& content) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_LE(content.size(), 65536u) << "more than a pipe holds without a reader";
        EXPECT_EQ(::write(fds[1], content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        ::close(fds[1]);
        m_fd = fds[0];
    }
    ~FilledPipe() { ::close(m_fd); }
    // Reaches the read end through the Linux /proc path, so the document opens it by name like a
    // file.
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd = -1;
};

TEST_F(DataFileTest, AFileIsReadToItsEndNotByItsSizeOnDisk) {
    const std::string image = RandomBytes(CRadvexDoc::kImageSize, 31);
    const std::string whole = kSignature + std::string(16, '\0') + image;
    const std::string cleared(CRadvexDoc::kImageSize, '\xFF');
    // Padding that makes whole plus it exactly CArchive::kMaxLoadBytes long; one byte more is over
    // the limit.
    const std::string oneMiB(CArchive::kMaxLoadBytes - whole.size(), '\0');
    struct Case {
        const char* name;
        bool pipe;  // else a regular file
        std::string content;
        std::string image;  // expected after the open
        bool rejected;
    };
    // A pipe reports no size, so each pipe case passes only if the content is read to its end. The
    // regular file one byte past the limit is rejected and its image cleared, though it starts as
    // a valid data file.
    const Case cases[] = {
        {"a data file through a pipe", true, whole, image, false},
        {"a short data file through a pipe", true, whole.substr(0, 148),
         image.substr(0, 100) + cleared.substr(100), false},
        {"an empty pipe", true, "", cleared, false},
        {"not a data file, through a pipe", true, std::string(4144, 'x'), cleared, true},
        {"a regular file of exactly the limit", false, whole + oneMiB, image, false},
        {"a regular file past the limit", false, whole + oneMiB + "x", cleared, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.Clear();
        CRadvexDoc other;
        NewDocument(other);
        std::string path;
        // The pipe must outlive the open, so it is held for the whole iteration.
        std::unique_ptr<FilledPipe> pipe;
        if (c.pipe) {
            pipe = std::make_unique<FilledPipe>(c.content);
            path = pipe->Path();
        } else {
            path = folder.Write("file.qmd", c.content);
        }
        // Every case opens, rejected ones included; the message count shows which were reported.
        ASSERT_TRUE(other.DoFileOpen(path));
        EXPECT_EQ(ImageOf(other), c.image);
        EXPECT_EQ(other.LastLoadRejected(), c.rejected);
        EXPECT_EQ(desktop.boxes.size(), c.rejected ? 1u : 0u);
    }

    // An endless device is read up to the limit and refused, never taken for an empty file.
    desktop.Clear();
    CRadvexDoc other;
    NewDocument(other);
    // /dev/zero never ends, so only the read limit stops the load.
    ASSERT_TRUE(other.DoFileOpen("/dev/zero"));
    EXPECT_TRUE(other.LastLoadRejected());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, "Not a data file.");
}

TEST_F(DataFileTest, SavingIntoAFifoOrDeviceWritesIntoItAndNeverReplacesIt) {
    doc.SetFreqText(1, true, "446.1");
    // The bytes a save writes: signature, the new document's zeroed reserved bytes, then the
    // image.
    const std::string expected = kSignature + std::string(16, '\0') + ImageOf(doc);

    // A FIFO with a reader gets the file's bytes and stays a FIFO.
    const std::string fifo = folder.File("pipe.qmd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the reader first, without blocking, gives the FIFO a reader, so the save's open for
    // writing can go ahead.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.DoSave(fifo));
    std::string received(8192, '\0');
    // The save has returned, so all it wrote is already in the pipe for this one read.
    const ssize_t got = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GE(got, 0);
    received.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(desktop.boxes.empty());

    // Without a reader the save would wait for good: it is refused and the FIFO stays.
    doc.SetModifiedFlag(true);
    // With the reader closed, no program has the FIFO open for reading; the save is refused with a
    // message instead of waiting.
    EXPECT_FALSE(doc.DoSave(folder.File("pipe.qmd")));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_NE(desktop.boxes[0].text.find(fifo), std::string::npos);
    EXPECT_NE(desktop.boxes[0].text.find("No program is reading"), std::string::npos)
        << desktop.boxes[0].text;
    // No temporary file was made beside the FIFO.
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{"english.lang", "pipe.qmd", "setting.ini"}));

    // A reader that leaves after the first bytes fails the save; the program lives on. The
    // pipe is shrunk below the file's size so the writer is still writing when it goes.
    {
        const int early = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(early, 0);
        // F_SETPIPE_SZ, a Linux call, shrinks the pipe to 4096 bytes, less than the 4144 to write,
        // so the writer blocks until the reader leaves.
        ASSERT_GE(::fcntl(early, F_SETPIPE_SZ, 4096), 0);
        // Waits up to ten seconds for the first bytes, then closes without reading, so the blocked
        // write fails with EPIPE.
        std::thread leaver([early] {
            pollfd p{early, POLLIN, 0};
            ::poll(&p, 1, 10000);
            ::close(early);
        });
        desktop.Clear();
        doc.SetModifiedFlag(true);
        const bool saved = doc.DoSave(fifo);
        leaver.join();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(desktop.boxes.size(), 1u);
        // The message carries the system's text for EPIPE.
        EXPECT_NE(desktop.boxes[0].text.find(std::strerror(EPIPE)), std::string::npos)
            << desktop.boxes[0].text;
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }

    // A character device (a null device of our own, where the system lets us make one) takes
    // the bytes and stays a device.
    const std::string device = folder.File("null.qmd");
    // Making a device node needs privileges the test may lack; then the rest is skipped with the
    // reason.
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }
    desktop.Clear();
    // Saving into the device writes in place, so it stays a character device and no message
    // appears.
    EXPECT_TRUE(doc.DoSave(device));
    EXPECT_TRUE(std::filesystem::is_character_file(device));
    EXPECT_TRUE(desktop.boxes.empty());
}
