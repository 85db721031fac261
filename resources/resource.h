// Resource numbers of both desktop programs' dialogs, controls, icon, command and string: the
// one list the Windows resource script, the Windows code and the Qt code take them from.
#pragma once

// Dialog templates (resources/qt/*.ui for the Qt program, resources/win32/pelkor.rc for the
// Windows program).
#define IDD_ABOUTBOX 100
#define IDD_MAIN 102
#define IDD_LISTVIEW 129
#define IDD_DIRPICK 1536

// The program icon (drawn from resources/icons/pelkor.svg).
#define IDR_MAINFRAME 128

// Controls.
#define IDC_BROWSE 1000
#define IDC_SHOW 1001
#define IDC_INSTALL_DIR 1002
#define IDC_LIST_TEXT 1003
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The About item of the system menu (of the context menu in the Qt program).
#define IDM_ABOUTBOX 0x0010

// String table.
#define IDS_ABOUTBOX 101
