#pragma once
// Steps of the library's load and unload that several files take part in.

namespace PANEKIT {
// Registers the serialisable toolbar button classes with MFC, so that BCG can recreate such buttons.
void RegisterLoadTimeClasses();
// Takes them out of MFC's registry again before the library's code goes away.
void UnregisterLoadTimeClasses();
} // namespace PANEKIT
