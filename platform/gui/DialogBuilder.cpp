/*
 * Turns dialog templates into Qt widgets. CreateTemplateControls walks the items in order,
 * converts each position from dialog units to pixels, and asks CreateNativeControl for a widget of
 * a known class, falling back to CreateRegisteredWindow for other classes. Each native widget is
 * then wrapped in a matching CWnd object flagged for auto-deletion. Radio groups are tracked
 * through a property on the parent that every non-radio item clears, so grouping depends on
 * template order. Clicks, text changes, focus changes and selections return to the nearest CWnd
 * ancestor as WM_COMMAND notifications through Notify.
 */
#include "platform/gui/DialogBuilder.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <cmath>

#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/NativeControls.h"
#include "platform/gui/ProgressCtrl.h"
#include "platform/gui/Static.h"
#include "platform/gui/WindowClass.h"
#include "platform/gui/WndImpl.h"

namespace dlgbuild {

namespace {

// Holds the control id on widgets that have no CWnd object; ControlId reads it back.
constexpr const char* kIdProperty = "radvex.ctrlId";  // as the window core names it

// Falls back to 96 DPI when there is no primary screen, so the conversion factors below apply
// unscaled.
double LogicalDpiX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double LogicalDpiY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

// Watches a control's focus changes and reports them to the owner as notifications.
class FocusNotifier : public QObject {
public:
    FocusNotifier(QObject* parent, UINT setCode, UINT killCode)
        : QObject(parent), set_(setCode), kill_(killCode) {}
    // Always returns false, so the control still handles its focus events normally.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            auto* w = qobject_cast<QWidget*>(watched);
            const bool in = e->type() == QEvent::FocusIn;
            // A combo box's popup takes the focus while it is open and gives it back when it
            // closes; neither is the box losing or gaining it.
            auto* fe = static_cast<QFocusEvent*>(e);
            if (fe->reason() == Qt::PopupFocusReason) return false;
            if (w) Notify(w, in ? set_ : kill_);
        }
        return false;
    }

private:
    UINT set_, kill_;
};

// The current group lives in the parent's radvexRadioGroup property. A radio with WS_GROUP, or the
// first radio after the property was cleared, opens a new QButtonGroup owned by the parent.
// Example: radios A (WS_GROUP), B and C in a row share one group; a label after them clears it, so
// a later radio D starts another.
QButtonGroup* GroupFor(QWidget* parent, QRadioButton* button, bool startsGroup) {
    // Consecutive radio buttons form one group; WS_GROUP starts a new one.
    auto* last = parent->property("radvexRadioGroup").value<QObject*>();
    auto* group = qobject_cast<QButtonGroup*>(last);
    if (!group || startsGroup) {
        group = new QButtonGroup(parent);
        parent->setProperty("radvexRadioGroup", QVariant::fromValue<QObject*>(group));
    }
    group->addButton(button);
    return group;
}

// Called for every non-radio item, so radios separated by other controls never share a group.
void EndRadioGroup(QWidget* parent) {
    parent->setProperty("radvexRadioGroup", QVariant::fromValue<QObject*>(nullptr));
}

// Labels mark a mnemonic with '&' and write a literal one as "&&"; a label has no
// buddy to jump to here, so the marks are dropped.
QString StripMnemonicsImpl(const std::string& text) {
    // Example: Save &As becomes Save As, R&&D becomes R&D, and a trailing single '&' is dropped.
    QString out;
    const QString in = QString::fromStdString(text);
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += in[i];
    }
    return out;
}

}  // namespace

QString StripMnemonics(const std::string& text) { return StripMnemonicsImpl(text); }

// At 96 DPI a horizontal dialog unit is 1.5 pixels and a vertical one 1.625; both scale with
// logical DPI and are rounded. Example at 144 DPI: 40 units wide gives 40*1.5*1.5 = 90 pixels, and
// 16 units high gives 16*1.625*1.5 = 39.
int ToPixelsX(int du) { return int(std::lround(du * 1.5 * LogicalDpiX() / 96.0)); }
int ToPixelsY(int du) { return int(std::lround(du * 1.625 * LogicalDpiY() / 96.0)); }

// Right and bottom come from converting x+cx and y+cy rather than adding converted sizes, so
// controls that touch in dialog units also touch in pixels.
CRect ToPixels(int x, int y, int cx, int cy) {
    const int l = ToPixelsX(x), t = ToPixelsY(y);
    return {l, t, ToPixelsX(x + cx), ToPixelsY(y + cy)};
}

QFont DialogFont(const DialogTemplate& t) {
    // The templates were laid out for an 8-point sans serif with Latin metrics; Liberation Sans
    // has those metrics, and the CJK face carries the Chinese texts at a legible size.
    QFont font;
    font.setFamilies({"Liberation Sans", "Arial", "WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    font.setPointSizeF(t.pointSize);
    return font;
}

// A control with a CWnd object reports that object's id. A bare widget uses the property set at
// creation, and a widget without it gives 0.
UINT ControlId(QWidget* w) {
    if (!w) return 0;
    if (CWnd* wnd = CWnd::FromWidget(w)) return wnd->GetDlgCtrlID();
    return w->property(kIdProperty).toUInt();
}

// wParam carries the control's id and the code, and lParam carries its CWnd object or null. If no
// ancestor has a CWnd object, the notification is dropped.
void Notify(QWidget* control, UINT code) {
    if (!control) return;
    CWnd* self = CWnd::FromWidget(control);
    // Built-in controls notify their parent, whatever owner is set for other purposes.
    CWnd* target = nullptr;
    for (QWidget* p = control->parentWidget(); p && !target; p = p->parentWidget())
        target = CWnd::FromWidget(p);
    if (!target) return;
    const UINT id = ControlId(control);
    target->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(self));
}

// Sets autoDelete on the object's window implementation; an object without one is left unchanged.
void MarkStandIn(CWnd* wnd) {
    if (auto* impl = WndAccess::Of(wnd)) impl->autoDelete = true;
}

QWidget* CreateNativeControl(const std::string& className, const std::string& text, DWORD style,
                             const CRect& rect, QWidget* parent, UINT id) {
    QWidget* w = nullptr;
    const QString label = QString::fromStdString(text);
    if (className == kClassButton) {
        // Anything other than a group box, check box or radio button becomes a push button, which
        // is the default button only for BS_DEFPUSHBUTTON.
        const DWORD kind = style & BS_TYPEMASK;
        if (kind == BS_GROUPBOX) {
            auto* box = new QGroupBox(StripMnemonics(text), parent);
            // Group boxes take no focus unless WS_TABSTOP, handled below, gives them strong focus.
            box->setFocusPolicy(Qt::NoFocus);
            w = box;
        } else if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) {
            auto* box = new NativeCheckBox(label, parent);
            QObject::connect(box, &QAbstractButton::clicked, box, [box] { Notify(box, BN_CLICKED); });
            w = box;
        } else if (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON) {
            auto* radio = new NativeRadioButton(label, parent);
            // Auto-exclusivity is off, so exclusivity comes only from the QButtonGroup, which
            // spans exactly the template's group.
            radio->setAutoExclusive(false);
            GroupFor(parent, radio, (style & WS_GROUP) != 0);
            QObject::connect(radio, &QAbstractButton::clicked, radio,
                             [radio] { Notify(radio, BN_CLICKED); });
            w = radio;
        } else {
            auto* button = new QPushButton(label, parent);
            button->setDefault(kind == BS_DEFPUSHBUTTON);
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [button] { Notify(button, BN_CLICKED); });
            w = button;
        }
        // Every button kind other than a radio closes the current radio group.
        if (kind != BS_AUTORADIOBUTTON && kind != BS_RADIOBUTTON) EndRadioGroup(parent);
    } else if (className == kClassStatic) {
        EndRadioGroup(parent);
        auto* labelWidget = new QLabel(parent);
        const DWORD kind = style & SS_TYPEMASK;
        if (kind == SS_ICON) {
            // The text is the icon's resource number. The icon side is 20 dialog units capped at
            // 32 pixels, for example 30 pixels at 96 DPI.
            const std::string icon = FindIconResource(UINT(std::atoi(text.c_str())));
            const int side = ToPixelsX(20) < 32 ? ToPixelsX(20) : 32;
            labelWidget->setPixmap(QPixmap(QString::fromStdString(icon))
                                       .scaled(side, side, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation));
        } else {
            labelWidget->setProperty("radvexNoPrefix", (style & SS_NOPREFIX) != 0);
            labelWidget->setProperty("radvexRawText", label);
            labelWidget->setText((style & SS_NOPREFIX) ? label : StripMnemonics(text));
            // Plain text, so characters such as < are never read as markup.
            labelWidget->setTextFormat(Qt::PlainText);
            Qt::Alignment align = Qt::AlignTop;
            // Text is top-aligned. SS_RIGHT and SS_CENTER set the horizontal alignment; any other
            // kind is left-aligned.
            align |= kind == SS_RIGHT ? Qt::AlignRight : kind == SS_CENTER ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft;
            labelWidget->setAlignment(align);
        }
        w = labelWidget;
    } else if (className == kClassEdit) {
        EndRadioGroup(parent);
        auto* edit = new QLineEdit(label, parent);
        if (!(style & WS_BORDER)) edit->setFrame(false);
        edit->setReadOnly(style & ES_READONLY);
        if (style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (style & ES_CENTER) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // A fresh edit field holds at most 30000 characters until told otherwise.
        edit->setMaxLength(30000);
        // Each text change, whether typed or set from code, sends EN_UPDATE and then EN_CHANGE.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
            Notify(edit, EN_UPDATE);
            Notify(edit, EN_CHANGE);
        });
        edit->installEventFilter(new FocusNotifier(edit, EN_SETFOCUS, EN_KILLFOCUS));
        w = edit;
    } else if (className == kClassComboBox) {
        EndRadioGroup(parent);
        auto* combo = new NativeComboBox(parent, (style & CBS_SORT) != 0);
        combo->installEventFilter(new FocusNotifier(combo, CBN_SETFOCUS, CBN_KILLFOCUS));
        // Only activated, the user's choice, sends CBN_SELCHANGE; selections changed from code
        // send nothing here.
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [combo](int) {
            Notify(combo, CBN_SELCHANGE);
        });
        w = combo;
    } else if (className == kClassProgress) {
        EndRadioGroup(parent);
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        w = bar;
    } else if (className == kClassListView) {
        EndRadioGroup(parent);
        auto* list = new NativeListView(parent);
        if (!(style & WS_BORDER)) list->setFrameShape(QFrame::NoFrame);
        w = list;
    }
    // Unknown class names give null, so the caller can try a registered window class.
    if (!w) return nullptr;

    w->setProperty(kIdProperty, id);
    // WS_TABSTOP gives keyboard focus to widgets that have none. Without it, labels, progress bars
    // and tree widgets lose focus, and other widgets keep their Qt default.
    if (style & WS_TABSTOP) {
        if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
    } else if (qobject_cast<QLabel*>(w) || qobject_cast<QProgressBar*>(w) ||
               qobject_cast<QTreeWidget*>(w)) {
        w->setFocusPolicy(Qt::NoFocus);
    }
    int height = rect.Height();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A drop-down list's template height is that of the open list; the closed box keeps its
        // natural height, and the list shows as many rows as the template leaves room for.
        const int closed = combo->sizeHint().height();
        // Example: template height 100, closed height 24 and row height 18 give (100-24)/18 = 4
        // visible items. The max calls keep at least one row and avoid dividing by zero.
        const int row = combo->fontMetrics().height() + 2;
        combo->setMaxVisibleItems(std::max(1, (height - closed) / std::max(1, row)));
        height = closed;
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)) {
        // Negative template heights become zero for edit fields and push buttons.
        height = std::max(height, 0);
    }
    w->setGeometry(rect.left, rect.top, rect.Width(), height);
    w->setEnabled(!(style & WS_DISABLED));
    // Items without WS_VISIBLE start hidden.
    w->setVisible(style & WS_VISIBLE);
    return w;
}

// Returns false when the host has no widget. Otherwise it tries every item and returns false if
// any failed, while the other items are still built.
bool CreateTemplateControls(const DialogTemplate& t, CWnd* parent) {
    QWidget* host = parent ? parent->Widget() : nullptr;
    if (!host) return false;
    host->setFont(DialogFont(t));
    bool ok = true;
    for (const DialogItemTemplate& item : t.items) {
        const CRect rect = ToPixels(item.x, item.y, item.cx, item.cy);
        QWidget* w = CreateNativeControl(item.className, item.text, item.style, rect, host,
                                         item.id);
        if (!w) {
            // A registered window ends any radio group in progress, as a native non-radio control
            // does.
            EndRadioGroup(host);
            CWnd* custom = CreateRegisteredWindow(item.className, item.text, rect, parent,
                                                  item.id);
            if (!custom) {
                ok = false;
                continue;
            }
            if (QWidget* cw = custom->Widget()) {
                // Registered windows take their enabled and visible state from the template style,
                // as native controls do.
                cw->setEnabled(!(item.style & WS_DISABLED));
                cw->setVisible(item.style & WS_VISIBLE);
            }
            continue;
        }
        // Wraps the widget in the CWnd class that matches its window class, so helpers that
        // dynamic_cast to CButton or CComboBox find it. The final else covers the progress class,
        // the only class left.
        CWnd* standIn = nullptr;
        if (item.className == kClassButton) standIn = new CButton;
        else if (item.className == kClassStatic) standIn = new CStatic;
        else if (item.className == kClassEdit) standIn = new CEdit;
        else if (item.className == kClassComboBox) standIn = new CComboBox;
        else if (item.className == kClassListView) standIn = new CListCtrl;
        else standIn = new CProgressCtrl;
        standIn->Attach(w, item.id);
        MarkStandIn(standIn);
    }
    // Clears the group property, so a later build on the same host starts without an open group.
    EndRadioGroup(host);
    return ok;
}

}  // namespace dlgbuild
