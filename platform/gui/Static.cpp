/*
 * Creates a label control through the dialog builder and keeps its text as given in the
 * radvexRawText property, while the label shows it with mnemonic markers stripped unless its
 * radvexNoPrefix property is set. Widgets that are not labels fall back to the CWnd text calls.
 */
#include "platform/gui/Static.h"

#include <QLabel>

#include "platform/gui/DialogBuilder.h"

bool CStatic::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                     UINT id) {
    if (!parent || !parent->Widget()) return false;
    QWidget* w = dlgbuild::CreateNativeControl(kClassStatic, text, style | WS_CHILD, rect,
                                               parent->Widget(), id);
    if (!w) return false;
    Attach(w, id);
    return true;
}

void CStatic::SetWindowText(const std::string& text) {
    auto* label = qobject_cast<QLabel*>(Widget());
    if (!label) return CWnd::SetWindowText(text);
    label->setProperty("radvexRawText", QString::fromStdString(text));
    // An icon keeps showing its picture; the text is kept for whoever asks for it.
    if (!label->pixmap().isNull()) return;
    label->setText(label->property("radvexNoPrefix").toBool()
                       ? QString::fromStdString(text)
                       : dlgbuild::StripMnemonics(text));
}

std::string CStatic::GetWindowText() const {
    auto* label = qobject_cast<QLabel*>(Widget());
    if (!label) return CWnd::GetWindowText();
    const QVariant raw = label->property("radvexRawText");
    // A label whose text was never set here reports what the widget shows.
    return (raw.isValid() ? raw.toString() : label->text()).toStdString();
}
