#pragma once

// Fonts and text drawing need a QGuiApplication. Programs without windows (the command line,
// tests, benchmarks) call EnsureExists before they draw.
namespace CWGuiApplication {

// Creates a QGuiApplication on the offscreen platform when the process has no application
// object yet; it lives until the program ends. The C library's locale is left as it was, so
// numbers keep being written with a decimal point. Safe to call from several threads at once.
void EnsureExists();

} // namespace CWGuiApplication
