// Every "{n}" placeholder in the library's dialogs and menus has text n of that dialog or menu in the shipped
// language file, and every tooltip string "{n}" has UI text n: no window of the library shows a raw placeholder.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>
#include "Settler.h"

namespace {
HMODULE Library()
{
    return GetModuleHandleW(L"Panekit.dll");
}

// Collects the numeric ids of one resource type. The enumeration finishes before the call returns,
// so handing it the address of a local vector is sound.
std::vector<int> ResourceIds(LPCWSTR type)
{
    std::vector<int> ids;
    EnumResourceNamesW(
        Library(), type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            // For a numeric id the name argument is the number itself and not a pointer. Resources
            // with a string name are skipped.
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<int>*>(param)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

// Returns null for a missing resource and then leaves size unset. The data belongs to the loaded
// module and must not be freed.
const BYTE* ResourceData(LPCWSTR type, int id, DWORD* size)
{
    HRSRC found = FindResourceW(Library(), MAKEINTRESOURCEW(id), type);
    if (!found)
        return nullptr;
    *size = SizeofResource(Library(), found);
    return static_cast<const BYTE*>(LockResource(LoadResource(Library(), found)));
}

// Reads a "sz_Or_Ord" field: an ordinal (0xFFFF, id), an empty string or a string.
std::wstring ReadSzOrOrd(const WORD*& p)
{
    // An ordinal takes two words, the marker and the id, and is returned as an empty text. An
    // empty string takes one word, its terminator. In each case p ends just behind the field,
    // which the caller relies on to find the next one.
    if (*p == 0xFFFF) {
        p += 2;
        return std::wstring();
    }
    std::wstring text(reinterpret_cast<const wchar_t*>(p));
    p += text.size() + 1;
    return text;
}

// Rounds up to a multiple of four bytes, counted from the start of the template: offset 26 becomes
// 29 & ~3 = 28, and 28 stays 28.
const WORD* AlignDword(const WORD* p, const BYTE* base)
{
    size_t offset = reinterpret_cast<const BYTE*>(p) - base;
    return reinterpret_cast<const WORD*>(base + ((offset + 3) & ~size_t(3)));
}

// The caption and the item texts of a dialog template (DLGTEMPLATEEX or DLGTEMPLATE).
std::vector<std::wstring> DialogTexts(const BYTE* data)
{
    std::vector<std::wstring> texts;
    const WORD* p = reinterpret_cast<const WORD*>(data);
    // An extended template starts with version 1 and the signature 0xFFFF. The older form starts
    // with its style there, so the two layouts are told apart before anything else is read.
    bool extended = p[0] == 1 && p[1] == 0xFFFF;
    DWORD style;
    WORD count;
    if (extended) {
        // Offsets are in words. Version, signature, help id and extended style fill words 0 to 5,
        // the style 6 and 7, the item count 8, and position and size 9 to 12, so the menu field
        // starts at 13.
        style = *reinterpret_cast<const DWORD*>(p + 6);
        count = p[8];
        p += 13;
    } else {
        // The older header has the style in words 0 and 1, the extended style in 2 and 3, the item
        // count in 4, and position and size in 5 to 8.
        style = *reinterpret_cast<const DWORD*>(p);
        count = p[4];
        p += 9;
    }
    // These fields have variable length, so each must be read in this order even when its text is
    // not wanted.
    ReadSzOrOrd(p);                 // menu
    ReadSzOrOrd(p);                 // class
    texts.push_back(ReadSzOrOrd(p)); // caption
    // The font fields exist only with this style. The extended form has size, weight and a word
    // for italic and character set before the font name; the older form has only the size.
    // Skipping them wrongly would shift every item after them.
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        p += extended ? 3 : 1;
        ReadSzOrOrd(p);
    }
    for (WORD i = 0; i < count; ++i) {
        // Each item starts on a four-byte boundary. Its fixed part is 12 words in the extended
        // form, with a help id and a 32-bit control id, and 9 words in the older one.
        p = AlignDword(p, data);
        p += extended ? 12 : 9;
        ReadSzOrOrd(p); // class
        texts.push_back(ReadSzOrOrd(p));
        // The creation data is counted in bytes, so p is moved as a byte pointer. The next round
        // aligns it again.
        WORD extra = *p++;
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    }
    return texts;
}

// Adds the text of each item and then goes down into its submenu, so nested menus are covered at
// any depth. Separators add empty texts, which hold no placeholder.
void CollectMenuTexts(HMENU menu, std::vector<std::wstring>& texts)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t buffer[512] = {};
        GetMenuStringW(menu, i, buffer, 512, MF_BYPOSITION);
        texts.push_back(buffer);
        if (HMENU sub = GetSubMenu(menu, i))
            CollectMenuTexts(sub, texts);
    }
}

// Returns the numbers in order of appearance, so "{2} of {3}" gives 2 and 3. Braces around
// anything but digits are ignored.
std::vector<int> Placeholders(const std::wstring& text)
{
    static const std::wregex placeholder(L"\\{(\\d+)\\}");
    std::vector<int> numbers;
    for (std::wsregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        numbers.push_back(std::stoi((*it)[1].str()));
    return numbers;
}

boost::shared_ptr<RES::ILanguageMgr> Language()
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    return language;
}
} // namespace

TEST(ResourceTexts, EveryDialogPlaceholderHasATextOfItsDialog)
{
    // A null module would make the resource functions look in the test program instead, and the
    // loop below might then find nothing to check and still pass.
    ASSERT_TRUE(Library());
    boost::shared_ptr<RES::ILanguageMgr> language = Language();
    ASSERT_TRUE(language);
    // The progress dialog is always there, with placeholders in its buttons and texts.
    DWORD progressSize = 0;
    // One known dialog is parsed first. If DialogTexts lost its place in the template, the loop
    // could see no placeholders and pass without checking anything.
    const BYTE* progress = ResourceData(RT_DIALOG, 3521, &progressSize);
    ASSERT_TRUE(progress);
    std::vector<std::wstring> progressTexts = DialogTexts(progress);
    EXPECT_NE(progressTexts.end(), std::find(progressTexts.begin(), progressTexts.end(), L"{1}"));
    for (int id : ResourceIds(RT_DIALOG)) {
        DWORD size = 0;
        const BYTE* data = ResourceData(RT_DIALOG, id, &size);
        ASSERT_TRUE(data) << id;
        for (const std::wstring& text : DialogTexts(data))
            for (int number : Placeholders(text))
                EXPECT_NE(nullptr, language->GetDialogText(id, number, -99)) << "dialog " << id << " text " << number;
    }
}

TEST(ResourceTexts, EveryMenuPlaceholderHasATextOfItsMenu)
{
    boost::shared_ptr<RES::ILanguageMgr> language = Language();
    ASSERT_TRUE(language);
    for (int id : ResourceIds(RT_MENU)) {
        HMENU menu = LoadMenuW(Library(), MAKEINTRESOURCEW(id));
        ASSERT_TRUE(menu) << id;
        std::vector<std::wstring> texts;
        // The texts are copied out, so the menu can be destroyed before the checks. It belongs to
        // no window and would not be freed otherwise.
        CollectMenuTexts(menu, texts);
        DestroyMenu(menu);
        for (const std::wstring& text : texts)
            for (int number : Placeholders(text))
                EXPECT_NE(nullptr, language->GetDialogText(id, number, -99)) << "menu " << id << " text " << number;
    }
}

TEST(ResourceTexts, EveryTooltipPlaceholderHasAUiText)
{
    boost::shared_ptr<RES::ILanguageMgr> language = Language();
    ASSERT_TRUE(language);
    // String resources are stored in blocks of 16, and the enumeration gives block numbers. Block
    // n holds the ids from (n - 1) * 16 on, so block 3 holds 32 to 47.
    for (int block : ResourceIds(RT_STRING)) {
        for (int i = 0; i < 16; ++i) {
            int id = (block - 1) * 16 + i;
            wchar_t buffer[1024] = {};
            // Slots of a block that hold no string give length 0 and are passed over.
            if (LoadStringW(Library(), id, buffer, 1024) <= 0)
                continue;
            for (int number : Placeholders(buffer))
                EXPECT_NE(nullptr, language->GetText(number)) << "string " << id << " text " << number;
        }
    }
}
