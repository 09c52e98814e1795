#pragma once
// The application message box of every window of the library, and the limiter of its texts.
#include <windows.h>
#include <string>

// Shows text (shortened) in a themed, task-modal exclamation box owned like MFC's own boxes, logs it,
// and returns the button that closed it. extraStyle adds MB_ button and default bits.
int ShowAppMessageBox(const std::wstring& text, UINT extraStyle = 0);
// A text of more than 2000 characters becomes its first 1000, "\r\n...\r\n" and its last 1000.
std::wstring ShortenMessageText(const std::wstring& text);
