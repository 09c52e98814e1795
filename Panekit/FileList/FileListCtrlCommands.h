// The file list grid's context menus, commands and the host's messages: members of CFileListCtrl, declared
// inside its class body (FileListCtrl.h includes this file there). The message-map entries are in
// FileListCtrlCommands.inl; the bodies in FileListCtrlCommands.cpp.
public:
    enum {
        kHeaderMenuId = 3548,
        kColumnOptionsCommand = 32954,
        kOpenCommand = 32773,
        kDeleteCommand = 32829,
        kRenameCommand = 32834,
        kFrameCommand = 32826,
        kViewCommandOn = 32852,
        kViewCommandOff = 32847,
        kShellCommandFirst = 32783,  // shell command 1
        kShellCommandSecond = 32772, // shell command 2
        kShellCommandThird = 32771,  // shell command 3
        kShellCopyCommand = 5,
        // The reflected notification after which the list window lays the grid out again.
        kLayoutNotification = 0xFF4B,
    };

    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnColumnOptions();

protected:
    // Tells the list window that the user dragged a column to a new place.
    void NotifyColumnOrderChanged();
    void ShowHeaderMenu(CPoint screenPoint);

    afx_msg LRESULT OnShowFilterBarMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFrameCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPostViewCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectItemMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectAllMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRenameItemMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemsMoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCurrentItemsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActivateItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuInitPopup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuDrawItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuMeasureItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuCharMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEndLabelEditReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginLabelEditReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClickReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginRightDragReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginDragReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnClickReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnLayoutReflect(NMHDR* header, LRESULT* result);
    afx_msg void OnOpenCommand();
    afx_msg void OnCancelCommand();
    afx_msg void OnDeleteCommand();
    afx_msg void OnUpdateDeleteCommand(CCmdUI* cmdUI);
    afx_msg void OnCopyCommand();
    afx_msg void OnShellCommand(UINT id);
    afx_msg void OnCutCommand();
    afx_msg void OnUpdateCutCommand(CCmdUI* cmdUI);
    afx_msg void OnRenameCommand();
    afx_msg void OnUpdateRenameCommand(CCmdUI* cmdUI);

protected:
