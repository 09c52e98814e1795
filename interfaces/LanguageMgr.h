#pragma once
// The texts of the current language, by number. Texts are owned by the manager and stay valid while it lives;
// a null text means the manager has none (callers then use their own fallback).

namespace RES {

class ILanguageMgr
{
public:
    virtual ~ILanguageMgr() {}
    // An indexed text of a dialog (reserved: -99).
    virtual const wchar_t* GetDialogText(int dialogId, int index, int reserved) = 0;
    // The source text with each "{n}" placeholder replaced by text n (context: -1, reserved: -99).
    virtual const wchar_t* TranslateText(int context, const wchar_t* source, int reserved) = 0;
    // A dialog's setting for this language; setting 1 is a decimal number: low 16 bits width, high 16 bits height.
    virtual const wchar_t* GetDialogSetting(int dialogId, int setting) = 0;
    // A UI text.
    virtual const wchar_t* GetText(int number) = 0;
    // The caption of application message boxes.
    virtual const wchar_t* GetMessageCaption() = 0;
};

} // namespace RES
