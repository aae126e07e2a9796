#pragma once
// Resource ids: templates, menu, toolbar, strings, controls and command ids. The values are part
// of the language files' contract (section Resource is keyed by these numbers) and of the
// application's command routing, so they never change.
#include "platform/core/WinTypes.h"

// One id names the main menu, toolbar, accelerator table, main icon and the document string.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDS_PORT_PANE = 129;  // "COMX": sizes the port pane of the status bar

// Dialog templates.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_RADVEX_FORM = 101;
constexpr UINT IDD_PORT = 130;
constexpr UINT IDD_LANGUAGE = 131;
constexpr UINT IDD_TRANSFER = 132;
constexpr UINT IDD_FLEET = 140;

// Controls shared by every dialog.
constexpr UINT IDC_STATIC = 65535;  // controls without an id of their own

// Port dialog.
constexpr UINT IDC_COM1 = 1001;  // COM1 .. COM8 are 1001 .. 1008
constexpr UINT IDC_COM8 = 1008;
constexpr UINT IDC_PROGRESS = 1009;
constexpr UINT IDC_STATUS = 1010;
constexpr UINT IDC_PORT_GROUP = 1011;
constexpr UINT IDC_SEARCHCOM = 1012;

// Language dialog.
constexpr UINT IDC_LANGUAGE_LABEL = 1013;
constexpr UINT IDC_LANGUAGE = 1014;

// About box.
constexpr UINT IDC_PRODUCT = 1015;

// Form view.
constexpr UINT IDC_GRID = 1016;
constexpr UINT IDC_FREQ_EDIT = 1017;
constexpr UINT IDC_OPTION_COMBO = 1018;
constexpr UINT IDC_TONE_COMBO = 1019;
constexpr UINT IDC_MODEL_GROUP = 1020;
constexpr UINT IDC_FREQ_RANGE_LABEL = 1021;
constexpr UINT IDC_FREQ_RANGE = 1022;
constexpr UINT IDC_BEEP = 1023;
constexpr UINT IDC_BATTERY_SAVE = 1024;
constexpr UINT IDC_VOICE_LABEL = 1025;
constexpr UINT IDC_VOICE = 1026;
constexpr UINT IDC_VOX = 1027;
constexpr UINT IDC_VOICE_FUNCTION = 1028;
constexpr UINT IDC_SCAN_FUNCTION = 1029;
constexpr UINT IDC_FM_RADIO = 1030;
constexpr UINT IDC_SQUELCH_LABEL = 1031;
constexpr UINT IDC_SQUELCH = 1032;
constexpr UINT IDC_SIDEKEY1_LABEL = 1033;
constexpr UINT IDC_SIDEKEY1 = 1034;
constexpr UINT IDC_TXTIMEOUT_LABEL = 1035;
constexpr UINT IDC_TXTIMEOUT = 1036;
constexpr UINT IDC_DTMF_LABEL = 1039;
constexpr UINT IDC_DTMF = 1040;
constexpr UINT IDC_VOXLEVEL_LABEL = 1041;
constexpr UINT IDC_VOXLEVEL = 1042;
constexpr UINT IDC_SIDEKEY2_LABEL = 1043;
constexpr UINT IDC_SIDEKEY2 = 1044;
constexpr UINT IDC_FMFREQ_LABEL = 1045;
constexpr UINT IDC_FMFREQ = 1046;
constexpr UINT IDC_SCANMODE_LABEL = 1047;
constexpr UINT IDC_SCANMODE = 1048;

// The window that programs several radios.
constexpr UINT IDC_FLEET_PLAN = 1100;
constexpr UINT IDC_FLEET_LIST = 1101;
constexpr UINT IDC_FLEET_SAFETY = 1102;
constexpr UINT IDC_FLEET_ANYBAND = 1103;
constexpr UINT IDC_FLEET_ONPLUG = 1104;
constexpr UINT IDC_FLEET_TOTALS = 1105;
constexpr UINT IDC_FLEET_START = 1106;
constexpr UINT IDC_FLEET_STOP = 1107;
constexpr UINT IDC_FLEET_NEXT = 1108;
constexpr UINT IDC_FLEET_LOG = 1109;

// Framework commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;  // the recent files are 57616 .. 57631
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_PANE_FIRST = 59648;  // the frame's one view

// The program's own commands.
constexpr UINT ID_PROGRAM_READDATA = 32771;
constexpr UINT ID_PROGRAM_WRITEDATA = 32772;
constexpr UINT ID_SETTING_PORT = 32773;
constexpr UINT ID_SETTING_LANGUAGE = 32774;
constexpr UINT ID_HELP_HELP = 32775;
// Safe writing: the backups folder and the two switches of the Setting menu.
constexpr UINT ID_FILE_OPEN_BACKUP = 32790;
constexpr UINT ID_SETTING_BACKUP = 32791;
constexpr UINT ID_SETTING_VERIFY = 32792;
// Channels as a CSV file.
constexpr UINT ID_FILE_EXPORT_CHANNELS = 32793;
constexpr UINT ID_FILE_IMPORT_CHANNELS = 32794;
// One plan into several radios at once.
constexpr UINT ID_PROGRAM_FLEET = 32810;
