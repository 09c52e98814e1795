#pragma once
// A printer that a test installs for its own lifetime: Wine's PostScript driver with a small PPD of our own,
// its port a file, made the default printer. Removing it gives the machine back its earlier default (or none).
#include <windows.h>
#include <string>

namespace DocviewTest {

class TestPrinter {
public:
    static const wchar_t* const kName;

    TestPrinter();
    ~TestPrinter();
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    // Empty when the printer is installed; else what failed, with the system's error.
    const std::string& Error() const { return m_error; }
    // The file the printer's port writes the jobs to.
    const std::wstring& OutputPath() const { return m_output; }
    // The file's contents (empty until a job has ended).
    std::string ReadOutput() const;

private:
    bool Install();
    static void Remove();

    std::string m_error;
    std::wstring m_output;
    std::wstring m_previousDefault;
};

}  // namespace DocviewTest
