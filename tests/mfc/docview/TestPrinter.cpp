/*
 * Installs a PostScript printer under a fixed name, makes it the default and takes it away again
 * when the object dies. The constructor saves the earlier default before Install changes it;
 * Install then writes the PPD, registers the driver, adds the printer on a file port and sets the
 * default, each step relying on those before it. The first failure is kept in m_error and ends the
 * installation. Print jobs land in the file named by m_output, which ReadOutput reads back. The
 * printer name is shared by the whole machine and Install first deletes any printer that has it,
 * so only one object should be alive at a time.
 */
#include "TestPrinter.h"
#include <winspool.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace DocviewTest {

const wchar_t* const TestPrinter::kName = L"Panekit Test Printer";

namespace {

const wchar_t kDriverName[] = L"Panekit Test PostScript";
// The PPD text written to this file measures in points, 72 to the inch. Its imageable area of 18
// 36 594 756 is 576 by 720 points, which at 300 dpi gives 2400 by 3000 pixels, with edges of 75
// pixels at the sides and 150 at top and bottom.
const wchar_t kPpdName[] = L"panekit-test.ppd";

// US Letter at 300 dpi with quarter- and half-inch unprintable edges.
const char kPpd[] = "*PPD-Adobe: \"4.3\"\n"
                    "*FormatVersion: \"4.3\"\n"
                    "*FileVersion: \"1.0\"\n"
                    "*LanguageVersion: English\n"
                    "*LanguageEncoding: ISOLatin1\n"
                    "*PCFileName: \"PANEKIT.PPD\"\n"
                    "*Manufacturer: \"Panekit\"\n"
                    "*Product: \"(Panekit Test Printer)\"\n"
                    "*ModelName: \"Panekit Test Printer\"\n"
                    "*ShortNickName: \"Panekit Test Printer\"\n"
                    "*NickName: \"Panekit Test Printer\"\n"
                    "*PSVersion: \"(3010.000) 0\"\n"
                    "*LanguageLevel: \"3\"\n"
                    "*ColorDevice: True\n"
                    "*DefaultColorSpace: RGB\n"
                    "*FileSystem: False\n"
                    "*Throughput: \"1\"\n"
                    "*LandscapeOrientation: Plus90\n"
                    "*TTRasterizer: Type42\n"
                    "*OpenUI *Resolution: PickOne\n"
                    "*DefaultResolution: 300dpi\n"
                    "*Resolution 300dpi: \"<</HWResolution[300 300]>>setpagedevice\"\n"
                    "*CloseUI: *Resolution\n"
                    "*OpenUI *PageSize: PickOne\n"
                    "*DefaultPageSize: Letter\n"
                    "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
                    "*CloseUI: *PageSize\n"
                    "*OpenUI *PageRegion: PickOne\n"
                    "*DefaultPageRegion: Letter\n"
                    "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
                    "*CloseUI: *PageRegion\n"
                    "*DefaultImageableArea: Letter\n"
                    "*ImageableArea Letter/US Letter: \"18 36 594 756\"\n"
                    "*DefaultPaperDimension: Letter\n"
                    "*PaperDimension Letter/US Letter: \"612 792\"\n"
                    "*DefaultFont: Courier\n"
                    "*Font Courier: Standard \"(002.004S)\" Standard ROM\n"
                    "*Font Helvetica: Standard \"(001.006S)\" Standard ROM\n";

// Reads the thread's last error itself, so call it before another API call can replace the code.
std::string Failed(const char* what) {
    return std::string(what) + " failed, error " + std::to_string(::GetLastError());
}

}  // namespace

TestPrinter::TestPrinter() {
    WCHAR name[256];
    DWORD len = 256;
    if (::GetDefaultPrinterW(name, &len)) m_previousDefault = name;
    // A failure can come after the printer was added, so it is removed here too. The object stays
    // usable for Error().
    if (!Install()) Remove();
}

TestPrinter::~TestPrinter() {
    Remove();
    // Comes after Remove, so the saved name has the last word on the default. With no earlier
    // default nothing is set.
    if (!m_previousDefault.empty()) ::SetDefaultPrinterW(m_previousDefault.c_str());
    if (!m_output.empty()) ::DeleteFileW(m_output.c_str());
}

bool TestPrinter::Install() {
    Remove();  // a printer left by a test that did not end
    WCHAR dir[MAX_PATH];
    DWORD len = 0;
    if (!::GetPrinterDriverDirectoryW(NULL, NULL, 1, (BYTE*)dir, sizeof(dir), &len)) {
        m_error = Failed("GetPrinterDriverDirectory");
        return false;
    }
    // the driver reads its PPD from the driver folder
    std::wstring ppd = std::wstring(dir) + L"\\" + kPpdName;
    HANDLE hFile = ::CreateFileW(ppd.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    // One byte less than the array, to keep the string's terminating zero out of the file.
    bool ppdOk = hFile != INVALID_HANDLE_VALUE && ::WriteFile(hFile, kPpd, sizeof(kPpd) - 1, &written, NULL);
    if (hFile != INVALID_HANDLE_VALUE) ::CloseHandle(hFile);
    if (!ppdOk) {
        m_error = Failed("writing the PPD");
        return false;
    }
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = (LPWSTR)kDriverName;
    driver.pDriverPath = (LPWSTR)L"wineps.drv";
    driver.pDataFile = (LPWSTR)ppd.c_str();
    driver.pConfigFile = (LPWSTR)L"wineps.drv";
    // Remove deletes the printer but not the driver, so a later installation can find the driver
    // already registered; that counts as success.
    if (!::AddPrinterDriverExW(NULL, 3, (BYTE*)&driver, APD_COPY_NEW_FILES) &&
        ::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
        m_error = Failed("AddPrinterDriverEx");
        return false;
    }
    WCHAR temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps the output of test programs running at once apart. An old file of the
    // same name is deleted so that its contents are not taken for a new job.
    m_output = std::wstring(temp) + L"panekit-print-" + std::to_wstring(::GetCurrentProcessId()) + L".ps";
    ::DeleteFileW(m_output.c_str());
    PRINTER_INFO_2W info = {};
    info.pPrinterName = (LPWSTR)kName;
    info.pPortName = (LPWSTR)m_output.c_str();  // a port that is a file name: the spooler writes the job there
    info.pDriverName = (LPWSTR)kDriverName;
    info.pPrintProcessor = (LPWSTR)L"WinPrint";
    info.pDatatype = (LPWSTR)L"RAW";
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE hPrinter = ::AddPrinterW(NULL, 2, (BYTE*)&info);
    if (hPrinter == NULL) {
        m_error = Failed("AddPrinter");
        return false;
    }
    ::ClosePrinter(hPrinter);
    if (!::SetDefaultPrinterW(kName)) {
        m_error = Failed("SetDefaultPrinter");
        return false;
    }
    return true;
}

// Finds the printer by name rather than by a kept handle, so it also removes one left by an
// earlier run. When there is none, OpenPrinterW fails and nothing happens. Deleting needs more
// than the default access, hence PRINTER_ALL_ACCESS.
void TestPrinter::Remove() {
    HANDLE hPrinter = NULL;
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (::OpenPrinterW((LPWSTR)kName, &hPrinter, &access)) {
        ::DeletePrinter(hPrinter);
        ::ClosePrinter(hPrinter);
    }
}

// Binary mode keeps the job's bytes as written. A file that cannot be opened gives an empty
// string, so callers can poll until the job appears.
std::string TestPrinter::ReadOutput() const {
    std::ifstream in(m_output.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace DocviewTest
