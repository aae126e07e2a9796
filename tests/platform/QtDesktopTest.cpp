// The windowed desktop: message box buttons and answers, and file-dialog filters.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/gui/QtDesktop.h"

// Each pair is "name|patterns", and a double pipe ends the list. A pair becomes "name (patterns)",
// semicolons between patterns become spaces, and pairs are joined by ";;". A name with no pattern
// gives an empty filter.
TEST(QtDesktopFilter, BecomesTheFileDialogsForm) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Radio Program Data Files(*.qmd)|*.qmd||",
         "Radio Program Data Files(*.qmd) (*.qmd)"},
        {"Data(*.qmd)|*.qmd|All(*.*)|*.*||", "Data(*.qmd) (*.qmd);;All(*.*) (*.*)"},
        {"Both|*.a;*.b||", "Both (*.a *.b)"},
        {"", ""},
        {"Name without pattern", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterForFileDialog(c.in), c.out) << c.in;
}

namespace {

// Presses the button with that role in the next message box, or closes it with Esc.
void Answer(QMessageBox::StandardButton button, QString* seenText = nullptr,
            QMessageBox::Icon* seenIcon = nullptr, int* seenButtons = nullptr) {
    // A zero-delay timer fires only once the event loop runs, which is the box's own modal loop.
    // The MessageBox call after Answer therefore blocks until this lambda answers it, so the
    // captured out-pointers are still valid when it writes through them.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Nothing is recorded or pressed unless the active modal widget is a message box.
        if (!box) return;
        if (seenText) *seenText = box->text();
        if (seenIcon) *seenIcon = box->icon();
        if (seenButtons) *seenButtons = int(box->buttons().size());
        // NoButton stands for closing the box with Esc rather than pressing a button.
        if (button == QMessageBox::NoButton) QTest::keyClick(box, Qt::Key_Escape);
        else box->button(button)->click();
    });
}

}  // namespace

TEST(QtDesktopMessageBox, AnswersWithTheButtonPressed) {
    struct Case {
        unsigned type;
        QMessageBox::StandardButton press;  // NoButton: Esc
        int expected;
        int buttons;
    };
    // Esc yields IDCANCEL when the box has a cancel answer, and IDOK for an OK-only box. The last
    // field is how many buttons the box showed for that type.
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK, 1},
        {MB_OK, QMessageBox::NoButton, IDOK, 1},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK, 2},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL, 2},
        {MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL, 2},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES, 3},
        {MB_YESNOCANCEL, QMessageBox::No, IDNO, 3},
        {MB_YESNOCANCEL, QMessageBox::NoButton, IDCANCEL, 3},
        {MB_YESNO, QMessageBox::No, IDNO, 2},
    };
    QtDesktop desktop;
    for (const Case& c : cases) {
        int buttons = 0;
        Answer(c.press, nullptr, nullptr, &buttons);
        // MessageBox returns the ID of the answer, not the Qt button.
        EXPECT_EQ(desktop.MessageBox("text", "caption", c.type), c.expected) << c.type;
        EXPECT_EQ(buttons, c.buttons) << c.type;
    }
}

TEST(QtDesktopMessageBox, ShowsTheTextWithTheIconOfItsType) {
    QtDesktop desktop;
    // Each icon flag is combined with MB_OK below and must select the matching Qt icon.
    const std::pair<unsigned, QMessageBox::Icon> icons[] = {
        {MB_ICONERROR, QMessageBox::Critical},
        {MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_ICONQUESTION, QMessageBox::Question},
        {MB_ICONINFORMATION, QMessageBox::Information},
    };
    for (const auto& [type, icon] : icons) {
        QString text;
        QMessageBox::Icon seen = QMessageBox::NoIcon;
        Answer(QMessageBox::Ok, &text, &seen);
        desktop.MessageBox("Can not find the file setting.ini!", "Radvex", MB_OK | type);
        // The text must arrive unchanged, whatever icon flag is used.
        EXPECT_EQ(text.toStdString(), "Can not find the file setting.ini!");
        EXPECT_EQ(seen, icon) << type;
    }
}
