#pragma once
// The library's exports that the host calls.
class CDynLinkLibrary;

namespace PANEKIT {
// Puts the library's resources and classes in MFC's chain: creates the CDynLinkLibrary into *dynLinkLibrary
// when that is still null (a later call changes nothing there) and sets the library's BCG options.
// Call once on the UI thread before any window of the library is made.
void InitializeUILib(CDynLinkLibrary** dynLinkLibrary);
} // namespace PANEKIT
