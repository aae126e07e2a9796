/*
 * Builds the child-window template of the main form once and returns it: a model group with the
 * frequency-range list, then the squelch, transmit-timeout, voice and scan-mode lists, a
 * battery-save box, the hidden settings, the channel grid and its editors. FindDialogTemplate
 * returns it for IDD_RADVEX_FORM. The vector's order is the tab order. The function-local static
 * is built on the first call and lives until the program ends, so the returned reference stays
 * valid.
 */
#include "res/Resource.h"
#include "res/ResourceData.h"

// The form: radio-wide settings above the channel grid. Settings this model does not expose are
// created hidden and disabled; they are still filled from the document and printed. The three
// in-place editors come last, so that they lie above the grid when they are shown over a cell.
const DialogTemplate& FormTemplate() {
    // Every item starts from one of these two bases. Hidden items leave out WS_VISIBLE and add
    // WS_DISABLED, so they are neither drawn nor able to take input.
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kHidden = WS_CHILD | WS_DISABLED;
    // CBS_DROPDOWNLIST (3) lets the user only pick an entry and never type one. A combo's cy here
    // (52 to 143 units, against 8 for a label) spans its dropped list, which scrolls once the
    // entries outgrow it.
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // BS_AUTOCHECKBOX flips its own check on each click, so the form only has to read the state.
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    // ES_AUTOHSCROLL lets a text longer than the field scroll sideways instead of being refused.
    constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // The template is 569 by 366 units and styled WS_CHILD with no caption, so it is embedded
    // rather than popped up. The grid spans x 10 to 540, and the hidden settings sit at x 478 to
    // 569, the right strip of that width.
    static const DialogTemplate t{
        IDD_RADVEX_FORM,
        "",
        WS_CHILD,
        569,
        366,
        "MS Sans Serif",
        8,
        {
            {IDC_MODEL_GROUP, kClassButton, "机型信息", kShown | BS_GROUPBOX, 9, 9, 179, 49},
            {IDC_FREQ_RANGE_LABEL, kClassStatic, "频率范围", kShown | SS_LEFT, 19, 32, 52, 8},
            {IDC_FREQ_RANGE, kClassComboBox, "", kShown | kList, 74, 30, 106, 101},
            {IDC_SQUELCH_LABEL, kClassStatic, "静噪等级", kShown | SS_LEFT, 211, 14, 55, 8},
            {IDC_SQUELCH, kClassComboBox, "", kShown | kList, 273, 12, 84, 123},
            {IDC_TXTIMEOUT_LABEL, kClassStatic, "发射限时[秒]", kShown | SS_LEFT, 210, 39, 58, 8},
            {IDC_TXTIMEOUT, kClassComboBox, "", kShown | kList, 274, 37, 84, 123},
            {IDC_VOICE_LABEL, kClassStatic, "语音提示", kShown | SS_LEFT, 210, 67, 58, 8},
            {IDC_VOICE, kClassComboBox, "", kShown | kList, 273, 64, 84, 52},
            {IDC_SCANMODE_LABEL, kClassStatic, "扫描模式", kShown | SS_LEFT, 387, 17, 48, 8},
            {IDC_SCANMODE, kClassComboBox, "", kShown | kList, 439, 13, 84, 90},
            {IDC_BATTERY_SAVE, kClassButton, "省电", kShown | kCheck, 389, 39, 98, 10},
            {IDC_SIDEKEY1_LABEL, kClassStatic, "侧键1", kHidden | SS_LEFT, 525, 8, 35, 8},
            {IDC_SIDEKEY1, kClassComboBox, "", kHidden | kList, 485, 28, 84, 123},
            {IDC_SIDEKEY2_LABEL, kClassStatic, "侧键2", kHidden | SS_LEFT, 543, 241, 24, 8},
            {IDC_SIDEKEY2, kClassComboBox, "", kHidden | kList, 483, 260, 84, 123},
            {IDC_BEEP, kClassButton, "按键音", kHidden | kCheck, 485, 53, 63, 10},
            {IDC_FMFREQ_LABEL, kClassStatic, "收音频率", kHidden | SS_LEFT, 541, 152, 19, 8},
            {IDC_FMFREQ, kClassComboBox, "", kHidden | kList, 478, 163, 89, 123},
            {IDC_VOXLEVEL_LABEL, kClassStatic, "声控等级", kHidden | SS_LEFT, 483, 76, 52, 8},
            {IDC_VOXLEVEL, kClassComboBox, "", kHidden | kList, 484, 84, 74, 123},
            {IDC_VOX, kClassButton, "声控发射", kHidden | kCheck, 486, 64, 63, 10},
            {IDC_VOICE_FUNCTION, kClassButton, "语音功能", kHidden | kCheck, 390, 81, 83, 10},
            {IDC_SCAN_FUNCTION, kClassButton, "扫描功能", kHidden | kCheck, 487, 41, 67, 10},
            {IDC_FM_RADIO, kClassButton, "收音机功能", kHidden | kCheck, 483, 102, 59, 10},
            {IDC_DTMF_LABEL, kClassStatic, "DTMF码", kHidden | SS_LEFT, 544, 201, 23, 8},
            {IDC_DTMF, kClassEdit, "", kHidden | kEdit, 478, 214, 89, 14},
            {IDC_GRID, "MFCGridCtrl", "", kShown | WS_TABSTOP | WS_BORDER, 10, 117, 530, 246},
            {IDC_FREQ_EDIT, kClassEdit, "", kHidden | kEdit, 28, 128, 34, 12},
            {IDC_TONE_COMBO, kClassComboBox, "", kHidden | kList, 69, 127, 34, 143},
            {IDC_OPTION_COMBO, kClassComboBox, "", kHidden | kList, 110, 128, 30, 90},
        }};
    // FindDialogTemplate hands out the address of this static, so every caller sees the same
    // object.
    return t;
}
