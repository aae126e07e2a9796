#pragma once
// The document half of the document/view arrangement, without windows. The windowed layer's
// application object drives it for File > New, Open, Save and Save As (DoFileNew, DoFileOpen,
// DoFileSave, DoSave) and routes the document's commands to OnCmdMsg; radvex-cli and the tests
// drive it directly.
#include <string>
#include <vector>

#include "platform/core/DocumentView.h"
#include "platform/core/WinTypes.h"

class CArchive;

class CDocument {
public:
    // Fields of the document string, in the order they are separated by line breaks.
    enum DocStringIndex {
        windowTitle = 0,
        docName = 1,
        fileNewName = 2,
        filterName = 3,
        filterExt = 4,
        regFileTypeId = 5,
        regFileTypeName = 6,
    };

    CDocument() = default;
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const std::string& GetPathName() const { return m_pathName; }
    // Also sets the title to the file's name.
    virtual void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::string& title);

    // The document string: "window title\ndoc name\nfile-new name\nfilter name\n.ext\n..."
    void SetDocString(const std::string& docString);
    std::string GetDocString(DocStringIndex index) const;
    // "Name(*.ext)|*.ext||", empty when the document string names no file type.
    std::string GetFileFilter() const;

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const std::vector<DocumentView*>& GetViews() const { return m_views; }
    // Calls OnUpdate of every view except sender.
    void UpdateAllViews(DocumentView* sender, LPARAM hint = 0);

    // The steps the framework runs; derived documents override them.
    virtual bool OnNewDocument();                       // DeleteContents, no path, not modified
    virtual bool OnOpenDocument(const std::string& path);  // load; reports failures itself
    virtual bool OnSaveDocument(const std::string& path);  // atomic store; reports failures
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& archive) {}

    // The save-changes question. Yes saves (true only if the save succeeded), No discards
    // (true), Cancel aborts (false). An unmodified document is not asked about.
    virtual bool SaveModified();
    // Saves under path, or asks for a name with the save dialog when path is empty. With
    // replace the document takes the new path name. False when cancelled or failed.
    bool DoSave(const std::string& path, bool replace = true);
    bool DoFileSave();  // DoSave under the current path name (asks when there is none)
    // Counts the saves that succeeded, so a caller that routed a save command to the document
    // can tell whether it wrote the file (the command answers only that it was handled).
    unsigned GetSaveCount() const { return m_saveCount; }

    // File > New and File > Open as the single-document framework runs them: the save-changes
    // question, then the new or open step; on success the path and title are set and every
    // view updated. False when the user cancelled or the step failed; a failed open has
    // already been reported.
    bool DoFileNew();
    bool DoFileOpen(const std::string& path);

    // Answers a command routed to the document; false when it is not the document's.
    virtual bool OnCmdMsg(UINT id);

protected:
    // The framework's own messages (failed open, read or save), through the desktop, in the
    // program's language; error is the errno, 0 for none.
    enum class FileStep { kOpen, kRead, kSave };
    void ReportFileError(FileStep step, const std::string& path, int error) const;
    void ReportFileError(FileStep step, const std::string& path, const std::string& reason) const;
    void SetDefaultTitle();

private:
    // The save into a FIFO or character device: written straight into it, nothing replaced.
    bool SaveIntoStream(const std::string& path, const std::string& target, bool fifo);

    bool m_modified = false;
    std::string m_pathName;
    std::string m_title;
    std::string m_docString;
    std::vector<DocumentView*> m_views;
    unsigned m_saveCount = 0;
};
