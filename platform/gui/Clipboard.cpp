/*
 * Reads and writes the application's clipboard as text, giving an empty string when there is no
 * clipboard, and reports whether the focused widget is a QLineEdit.
 */
#include "platform/gui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace platform {

std::string GetClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

void SetClipboardText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
}

bool FocusIsTextBox() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }

}  // namespace platform
