// Resource ids of the library's own resources: dialog templates, their controls, strings and image strips.
#pragma once

// Action progress dialog.
#define IDD_ACTION_PROGRESS 3521
#define IDC_ACTION_PROGRESS_BAR 3036
#define IDC_ACTION_PROGRESS_STATUS 3037

// Column options dialog.
#define IDD_COLUMN_OPTIONS 3566
#define IDC_COLUMN_OPTIONS_LIST 3044
#define IDC_COLUMN_OPTIONS_SEPARATOR 3046
#define IDC_COLUMN_OPTIONS_HINT 3048

// Tooltip placeholders, under the id of the control that shows them.
#define IDS_TIP_EDITBOX_COPY 3009
#define IDS_TIP_EDITBOX_CLEAR 3011
#define IDS_TIP_FIND_CHECK_3014 3014
#define IDS_TIP_FIND_CHECK_3023 3023
#define IDS_TIP_EDITBOX_OPEN 3055
#define IDS_TIP_EDITBOX_SAVE 3057
#define IDS_TIP_FIND_BUTTON_3084 3084
#define IDS_TIP_FIND_BUTTON_3085 3085

// Application image strips (PNG): 36 square images in one row, by screen DPI.
#define IDB_APP_IMAGES_16 3550
#define IDB_APP_IMAGES_24 3551
#define IDB_APP_IMAGES_32 3552
#define IDB_APP_IMAGES_48 3553
