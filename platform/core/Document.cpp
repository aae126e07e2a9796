#include "platform/core/Document.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Archive.h"
#include "platform/core/Desktop.h"
#include "platform/core/FileCommands.h"
#include "platform/core/FrameworkText.h"
#include "platform/core/TempFile.h"

namespace {

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

void CDocument::SetPathName(const std::string& path) {
    m_pathName = path;
    SetTitle(BaseName(path));
}

void CDocument::SetTitle(const std::string& title) { m_title = title; }

void CDocument::SetDefaultTitle() {
    const std::string name = GetDocString(docName);
    SetTitle(name.empty() ? platform::FrameworkText("IDS_UNTITLED", "Untitled") : name);
}

void CDocument::SetDocString(const std::string& docString) { m_docString = docString; }

std::string CDocument::GetDocString(DocStringIndex index) const {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = m_docString.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = m_docString.find('\n', start);
    return m_docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string CDocument::GetFileFilter() const {
    const std::string name = GetDocString(filterName);
    const std::string ext = GetDocString(filterExt);
    if (name.empty() || ext.empty()) return {};
    return name + "|*" + ext + "||";
}

void CDocument::AddView(DocumentView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(DocumentView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CDocument::UpdateAllViews(DocumentView* sender, LPARAM hint) {
    // A view may add or remove views while it updates; work on a copy, and skip any that
    // has been removed meanwhile.
    const std::vector<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        if (view == sender) continue;
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) continue;
        view->OnUpdate(sender, hint);
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_pathName.clear();
    SetDefaultTitle();
    SetModifiedFlag(false);
    return true;
}

void CDocument::ReportFileError(FileStep step, const std::string& path, int error) const {
    ReportFileError(step, path, error ? platform::ErrorText(error) : std::string());
}

void CDocument::ReportFileError(FileStep step, const std::string& path,
                                const std::string& reason) const {
    std::string text;
    switch (step) {
    case FileStep::kOpen:
        text = platform::FrameworkText("IDS_FILE_CANNOT_OPEN", "Cannot open \"%1\".", {path});
        break;
    case FileStep::kRead:
        text = platform::FrameworkText("IDS_FILE_CANNOT_READ", "Cannot read \"%1\".", {path});
        break;
    case FileStep::kSave:
        text = platform::FrameworkText("IDS_FILE_CANNOT_SAVE", "Cannot save \"%1\".", {path});
        break;
    }
    if (!reason.empty()) text += "\n" + reason;
    platform::Desktop& desktop = platform::TheDesktop();
    desktop.MessageBox(text, desktop.ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
}

bool CDocument::OnOpenDocument(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportFileError(FileStep::kOpen, path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        ReportFileError(FileStep::kOpen, path, error);
        return false;
    }

    DeleteContents();
    CArchive archive(fd, CArchive::load, path);
    if (archive.GetLength() != 0) Serialize(archive);
    ::close(fd);

    if (archive.Failed()) {
        // Part of the file may already be in the document: drop it, and detach the document
        // from its old file so that a later save cannot overwrite that file with this state.
        ReportFileError(FileStep::kRead, path, archive.Error());
        DeleteContents();
        m_pathName.clear();
        SetDefaultTitle();
        SetModifiedFlag(false);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    // Replace the file the path leads to, so a symbolic link stays a link.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }

    // Only a regular file is ever replaced. A FIFO or a character device (/dev/null, a pipe
    // another program reads) takes the data as a stream, as a shell redirection would give it;
    // renaming over it would put a plain file in its place for every other user of the node.
    // Anything else (a folder, a disk, a socket) cannot hold a data file.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))
            return SaveIntoStream(path, target, S_ISFIFO(existing.st_mode));
        if (S_ISDIR(existing.st_mode))
            ReportFileError(FileStep::kSave, path, EISDIR);
        else
            ReportFileError(FileStep::kSave, path,
                            platform::FrameworkText("IDS_FILE_NOT_REGULAR",
                                                    "It is a device or other special file, not "
                                                    "a regular file."));
        return false;
    }

    // Write a temporary file beside the target and rename it over the target only when it is
    // complete and on disk: a failed or interrupted save leaves the old file whole.
    std::string temp;
    // Created with the mode any new file gets (0666 less the umask), not a private one.
    const int fd = platform::CreateTempBeside(target, 0666, temp);
    if (fd < 0) {
        ReportFileError(FileStep::kSave, path, errno);
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not permitted for other owners; the file then belongs to the one who saves it.
        }
    }

    CArchive archive(fd, CArchive::store, path);
    Serialize(archive);
    int error = archive.Error();
    if (!error && ::fsync(fd) != 0) error = errno;
    // The temporary file stays open, and so locked, until it has its final name: an unlocked
    // one is taken for the leftover of a killed save and removed by the next save. After a
    // successful fsync a failing close has nothing left to lose.
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    ::close(fd);
    if (error) {
        ::unlink(temp.c_str());
        ReportFileError(FileStep::kSave, path, error);
        return false;
    }
    const int dirFd = ::open(DirName(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::SaveIntoStream(const std::string& path, const std::string& target, bool fifo) {
    // Without a reader a FIFO would block the open for good; it is refused instead. The
    // descriptor then blocks again, so a reader that is slow to take the bytes gets them all.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (fifo && errno == ENXIO)
            ReportFileError(FileStep::kSave, path,
                            platform::FrameworkText("IDS_FILE_NO_READER",
                                                    "No program is reading from this pipe."));
        else
            ReportFileError(FileStep::kSave, path, errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A reader that goes away mid-way must fail the save (EPIPE), not end the program with
    // SIGPIPE and lose the document: the signal is held back for this thread while it writes
    // and a pending one is taken off before it is let through again.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const bool blocked = ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous) == 0;
    CArchive archive(fd, CArchive::store, path);
    Serialize(archive);
    ::close(fd);
    if (blocked) {
        sigset_t pending;
        const timespec noWait{};
        if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) &&
            !sigismember(&previous, SIGPIPE))
            ::sigtimedwait(&pipeSignal, nullptr, &noWait);
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    if (archive.Failed()) {
        ReportFileError(FileStep::kSave, path, archive.Error());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    const std::string name = m_pathName.empty() ? m_title : m_pathName;
    platform::Desktop& desktop = platform::TheDesktop();
    switch (desktop.MessageBox(
        platform::FrameworkText("IDS_SAVE_CHANGES", "Save changes to %1?", {name}),
        desktop.ApplicationName(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return DoFileSave();
    case IDNO: return true;
    default: return false;
    }
}

bool CDocument::DoSave(const std::string& path, bool replace) {
    std::string name = path;
    if (name.empty()) {
        std::string suggested = m_pathName;
        if (suggested.empty()) {
            suggested = m_title;
            const std::string ext = GetDocString(filterExt);
            if (!suggested.empty() && suggested.find('.') == std::string::npos) suggested += ext;
        }
        const auto chosen = platform::TheDesktop().GetSaveFileName(suggested, GetFileFilter(),
                                                                   GetDocString(filterExt));
        if (!chosen || chosen->empty()) return false;
        name = *chosen;
    }
    if (!OnSaveDocument(name)) return false;
    if (replace) SetPathName(name);
    ++m_saveCount;
    return true;
}

bool CDocument::DoFileSave() { return DoSave(m_pathName); }

bool CDocument::DoFileNew() {
    if (!SaveModified()) return false;
    if (!OnNewDocument()) return false;
    UpdateAllViews(nullptr);
    return true;
}

bool CDocument::DoFileOpen(const std::string& path) {
    if (!SaveModified()) return false;
    if (!OnOpenDocument(path)) {
        UpdateAllViews(nullptr);
        return false;
    }
    SetPathName(path);
    UpdateAllViews(nullptr);
    return true;
}

bool CDocument::OnCmdMsg(UINT id) {
    switch (id) {
    case filecmd::kFileSave: DoFileSave(); return true;
    case filecmd::kFileSaveAs: DoSave({}); return true;
    default: return false;
    }
}
