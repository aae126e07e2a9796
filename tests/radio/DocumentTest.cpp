/*
 * Exercises the document base class through a minimal text subclass: view registration and
 * broadcast, document-string fields and titles, and the save-changes prompt. The recording View
 * lets a test change the view list while a broadcast is running. SaveModified cases script
 * message-box and save-dialog answers on a FakeDesktop and check the file in a fresh
 * ProgramFolder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Archive.h"
#include "platform/core/Document.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

class TextDocument : public CDocument {
public:
    std::string text;
    void DeleteContents() override { text.clear(); }
    // Storing writes the raw characters with no length prefix, so loading sizes the string to the
    // whole archive length and then shrinks it to the count Read returned.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.Write(text.data(), static_cast<UINT>(text.size()));
        } else {
            text.resize(static_cast<std::size_t>(ar.GetLength()));
            text.resize(ar.Read(text.data(), static_cast<UINT>(text.size())));
        }
    }
};

struct View : DocumentView {
    std::vector<DocumentView*> senders;
    std::function<void()> onUpdate;
    // Records the sender before running the hook, so a hook that removes views still has its own
    // call counted.
    void OnUpdate(DocumentView* sender, LPARAM) override {
        senders.push_back(sender);
        if (onUpdate) onUpdate();
    }
};

TEST(Document, UpdateAllViewsSkipsTheSenderAndSurvivesViewsLeaving) {
    TextDocument doc;
    View a, b, c;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    // Expected to be ignored: a then receives one update from the broadcast below, not two.
    doc.AddView(&a);  // once only
    doc.UpdateAllViews(&b);
    EXPECT_EQ(a.senders.size(), 1u);
    EXPECT_TRUE(b.senders.empty());
    EXPECT_EQ(c.senders, std::vector<DocumentView*>{&b});

    // A view that removes itself and the next one while it is updated.
    a.onUpdate = [&] {
        doc.RemoveView(&a);
        doc.RemoveView(&b);
    };
    // Trace: a is updated (its second call) and removes itself and b, so b is never reached, c
    // still gets its second call, and only c remains registered.
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.senders.size(), 2u);
    EXPECT_TRUE(b.senders.empty());
    EXPECT_EQ(c.senders.size(), 2u);
    EXPECT_EQ(doc.GetViews(), std::vector<DocumentView*>{&c});
}

TEST(Document, PathNameGivesTheTitleAndANewDocumentTheDocumentName) {
    TextDocument doc;
    // Newline-separated fields; the test expects the fifth as the filter extension, the seventh as
    // the file-type name, the fourth and fifth joined into the filter string, and the second as a
    // new document's title.
    doc.SetDocString("PC Software\nItem\n\nData Files(*.dat)\n.dat\ndat\nData");
    EXPECT_EQ(doc.GetDocString(CDocument::filterExt), ".dat");
    EXPECT_EQ(doc.GetDocString(CDocument::regFileTypeName), "Data");
    EXPECT_EQ(doc.GetFileFilter(), "Data Files(*.dat)|*.dat||");
    doc.SetPathName("/some/folder/radio.dat");
    EXPECT_EQ(doc.GetTitle(), "radio.dat");
    doc.text = "x";
    doc.SetModifiedFlag(true);
    // Expected to empty the text through DeleteContents, drop the path and clear the modified
    // flag.
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), "Item");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.text, "");
    EXPECT_FALSE(doc.IsModified());
}

TEST(Document, SaveChangesQuestion) {
    struct Case {
        const char* name;
        bool modified;
        bool hasPath;
        std::optional<std::string> dialogAnswer;
        int answer;
        bool result;
        bool written;
    } cases[] = {
        {"unmodified: not asked", false, true, {}, 0, true, false},
        {"yes saves", true, true, {}, IDYES, true, true},
        {"yes, then the name dialog cancelled", true, false, std::nullopt, IDYES, false, false},
        {"yes, then a name", true, false, "named.dat", IDYES, true, true},
        {"no discards", true, true, {}, IDNO, true, false},
        {"cancel aborts", true, true, {}, IDCANCEL, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        FakeDesktop desktop;
        TextDocument doc;
        doc.text = "changed";
        doc.SetModifiedFlag(c.modified);
        // The file starts as "saved", so reading "changed" afterwards proves SaveModified wrote
        // it.
        const std::string path = folder.Write("doc.dat", "saved");
        if (c.hasPath) doc.SetPathName(path);
        // Zero means no answer is scripted; the unmodified case expects no box at all.
        if (c.answer) desktop.answers = {c.answer};
        // Without a path the save dialog runs; a null answer cancels it.
        if (!c.hasPath) desktop.saveAnswers = {c.dialogAnswer ? std::optional(folder.File(*c.dialogAnswer)) : std::nullopt};

        EXPECT_EQ(doc.SaveModified(), c.result);

        EXPECT_EQ(desktop.boxes.size(), c.modified ? 1u : 0u);
        EXPECT_EQ(desktop.unanswered, 0);
        // When the dialog was cancelled the target is a file named "none" that nothing writes, so
        // it reads as not written.
        const std::string target = c.hasPath ? path : folder.File(c.dialogAnswer.value_or("none"));
        EXPECT_EQ(ProgramFolder::Read(target) == "changed", c.written);
        if (c.written) {
            EXPECT_FALSE(doc.IsModified());
        }
    }
}

}  // namespace
