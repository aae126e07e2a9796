/*
 * Implements the platform desktop services on Qt: message boxes, open and save dialogs, and
 * opening files, web addresses and help. Dialogs are parented by OwnerWidget, which prefers the
 * given window, then the active modal dialog, then the active window. Filters in the
 * pipe-separated form are converted by FilterForFileDialog before any file dialog sees them. Help
 * calls are handed straight to HelpWindow.
 */
#include "platform/gui/QtDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "platform/core/FrameworkText.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/Wnd.h"

namespace {

QWidget* OwnerWidget(CWnd* owner) {
    if (owner && owner->Widget()) return owner->Widget();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

int QtDesktop::MessageBox(const std::string& text, const std::string& caption, unsigned type,
                          CWnd* owner) {
    QMessageBox box(OwnerWidget(owner));
    // An empty caption shows the application name instead.
    box.setWindowTitle(Q(caption.empty() ? ApplicationName() : caption));
    box.setText(Q(text));
    // The high nibble of type selects the icon and the low nibble the buttons; any other icon
    // value leaves the box without one.
    switch (type & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    // Each entry pairs a Qt standard button with the result code returned when it is clicked; an
    // unknown button set falls back to a single OK.
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                       {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices) buttons |= c.button;
    box.setStandardButtons(buttons);
    // The first choice of each set, OK or Yes, is the default; MB_YESNO has no Cancel button, so
    // below it gets no escape button.
    box.setDefaultButton(choices.front().button);
    // Closing the box without a button counts as its cancelling answer.
    if (choices.size() > 1 && (type & 0x0F) != MB_YESNO) box.setEscapeButton(QMessageBox::Cancel);
    const int clicked = box.exec();
    for (const Choice& c : choices)
        if (clicked == c.button) return c.result;
    // Reached when exec returns a value matching no choice; OK-only boxes report IDOK, Yes/No
    // boxes IDNO, and the rest IDCANCEL.
    return (type & 0x0F) == MB_OK ? IDOK : ((type & 0x0F) == MB_YESNO ? IDNO : IDCANCEL);
}

// Splits filter at each '|' and reads the pieces as name/pattern pairs, stopping at the first
// empty name, which "||" produces at the end. Example: "Text(*.txt)|*.txt;*.log||" splits into
// "Text(*.txt)", "*.txt;*.log" and "", giving "Text(*.txt) (*.txt *.log)".
std::string FilterForFileDialog(const std::string& filter) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // A last piece with no closing '|' still counts.
    if (!current.empty()) parts.push_back(current);
    std::string result;
    // A name without a pattern after it is dropped, since the loop needs both i and i + 1.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        std::string patterns = parts[i + 1];
        // Qt separates patterns with spaces where the input uses ';'.
        for (char& c : patterns)
            if (c == ';') c = ' ';
        if (!result.empty()) result += ";;";
        result += parts[i] + " (" + patterns + ")";
    }
    return result;
}

std::optional<std::string> QtDesktop::GetOpenFileName(const std::string& filter,
                                                      const std::string& defaultExtension) {
    const QString path = QFileDialog::getOpenFileName(OwnerWidget(nullptr), QString(), QString(),
                                                      Q(FilterForFileDialog(filter)));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDesktop::GetOpenFileNameIn(const std::string& folder,
                                                        const std::string& filter,
                                                        const std::string& defaultExtension) {
    const QString path = QFileDialog::getOpenFileName(OwnerWidget(nullptr), QString(), Q(folder),
                                                      Q(FilterForFileDialog(filter)));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDesktop::GetSaveFileName(const std::string& suggestedPath,
                                                      const std::string& filter,
                                                      const std::string& defaultExtension) {
    QFileDialog dialog(OwnerWidget(nullptr), QString(), Q(suggestedPath),
                       Q(FilterForFileDialog(filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    std::string ext = defaultExtension;
    // The suffix goes to Qt without a leading dot, so ".txt" and "txt" both set "txt", which Qt
    // appends to a typed name that has no suffix.
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (!ext.empty()) dialog.setDefaultSuffix(Q(ext));
    // Returns nothing when the dialog is cancelled or no file was chosen; otherwise the first
    // selected file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

bool QtDesktop::OpenWithDefaultProgram(const std::string& path) {
    // The opener of most desktops fails silently on a missing file; say so, so the user knows
    // why nothing appeared. (Help has its own window and its own messages.)
    if (!QFileInfo::exists(Q(path))) {
        QMessageBox::warning(OwnerWidget(nullptr), Q(ApplicationName()),
                             Q(platform::FrameworkText("IDS_FILE_CANNOT_OPEN",
                                                       "Cannot open \"%1\".", {path}) +
                               "\n" + platform::ErrorText(ENOENT)));
        return false;
    }
    // fromLocalFile turns the path into a file URL for the desktop opener.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

bool QtDesktop::OpenUrl(const std::string& url) {
    // In strict mode a malformed address is not repaired but leaves the URL invalid.
    return QDesktopServices::openUrl(QUrl(Q(url), QUrl::StrictMode));
}

bool QtDesktop::ShowHelp(const std::string& chmPath, const std::string& topic) {
    return HelpWindow::Show(chmPath, topic);
}

void QtDesktop::FollowHelpLanguage(const std::string& chmPath) {
    HelpWindow::FollowLanguage(chmPath);
}
