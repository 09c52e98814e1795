/*
 * Gives the tests and their resources one set of numbers; ID_TB_RUN and ID_TB_STOP also key the
 * message map of the test host, so a changed value needs everything that uses it rebuilt.
 */
#pragma once
// Resource and command ids of the BCG tests and their resource DLL.
#define IDR_TEST_TOOLBAR 7100
#define IDB_TEST_STRIP 7101
#define IDR_TEST_MENU 7102
#define ID_TB_RUN 7201
#define ID_TB_STOP 7202
#define ID_TB_LABEL 7203
#define ID_TB_MENU 7204
#define ID_MENU_FIRST 7211
#define ID_MENU_SECOND 7212
#define IDD_TEST_DIALOG 7300
#define IDC_T_CHECK1 7301
#define IDC_T_CHECK2 7302
#define IDC_T_PUSH 7303
#define IDC_T_LABEL 7304
#define IDC_T_EDIT 7305
#define IDC_T_COMBO 7306
#define IDC_T_LIST 7307
#define IDC_T_PROGRESS 7308
#define IDC_T_COLOR 7309
#define IDC_T_LINK 7310
#define IDC_T_TOGGLE 7311
#define IDC_T_SEARCH 7312
#define IDD_TEST_FORM 7320
#define IDC_F_CHECK 7321
#define IDC_F_EDIT 7322
