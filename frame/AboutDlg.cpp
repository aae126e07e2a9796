/*
 * Builds the About dialog from IDD_ABOUTBOX and translates its controls after the base dialog
 * initialises.
 */
#include "frame/AboutDlg.h"

#include "lang/TranslateWindow.h"
#include "res/Resource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_ABOUTBOX);
    return true;
}
