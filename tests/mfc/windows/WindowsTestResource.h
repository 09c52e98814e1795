#pragma once
// Resource ids of the windows tests: the program's own and those of the test extension library.

// the test program
#define IDD_DDX 100
#define IDD_SIMPLE 101
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_UNSIGNED 1003
#define IDC_LONG 1004
#define IDC_CHECK 1005
#define IDC_RADIO1 1006
#define IDC_RADIO2 1007
#define IDC_RADIO3 1008
#define IDC_COMBO 1009
#define IDC_COMBOEDIT 1010
#define IDC_DWORD 1011
#define IDC_AFTER_RADIOS 1012
#define IDS_PROGRAM_STRING 2001

// the test extension library (MfcWindowsTestExt.dll)
#define IDD_EXT_DIALOG 8001
#define IDR_EXT_MENU 8002
#define IDS_EXT_STRING 8003
#define IDB_EXT_BITMAP 8004
#define IDC_EXT_CURSOR 8005
#define IDI_EXT_ICON 8006
#define IDR_EXT_PNG 8007
#define IDR_EXT_DATA 8008
#define IDC_EXT_EDIT 8101
#define ID_EXT_COMMAND 8201
