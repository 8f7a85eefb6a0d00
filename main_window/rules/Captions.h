#pragma once

#include "main_window/rules/Texts.h"

// The window's captions, the same in both windows, as source texts for Tr.
namespace main_window::captions {

/* TRANSLATORS: The label in front of the panel that shows the game's System folder. */
inline constexpr const char* kPath = TrNoop("System Path:");
/* TRANSLATORS: The label of the list of client files (KorboClient*.ini); & marks the access key. */
inline constexpr const char* kFiles = TrNoop("&File to copy:");
/* TRANSLATORS: The label of the field holding the version to create, a three-digit number such as 223. */
inline constexpr const char* kVersion = TrNoop("&Version to create:");
/* TRANSLATORS: The label of the panel that shows the name of the file to create, then that it was created. */
inline constexpr const char* kResult = TrNoop("Result:");
/* TRANSLATORS: Button: removes the chosen client file (after a question). */
inline constexpr const char* kRemove = TrNoop("&Remove");
/* TRANSLATORS: Button: creates the client file for the chosen version from the chosen file. */
inline constexpr const char* kCopy = TrNoop("&Copy");
/* TRANSLATORS: Button: closes the window (Esc); it has no access key. */
inline constexpr const char* kClose = TrNoop("Close");

// What a screen reader calls the controls that the labels name.
/* TRANSLATORS: Name for screen readers of the System folder panel. */
inline constexpr const char* kPathName = TrNoop("System Path");
/* TRANSLATORS: Name for screen readers of the list of client files. */
inline constexpr const char* kFilesName = TrNoop("File to copy");
/* TRANSLATORS: Name for screen readers of the version field. */
inline constexpr const char* kVersionName = TrNoop("Version to create");
/* TRANSLATORS: Name for screen readers of the result panel. */
inline constexpr const char* kResultName = TrNoop("Result");

/* TRANSLATORS: Title of the question box before overwriting or removing a file. */
inline constexpr const char* kConfirm = TrNoop("Confirm");
/* TRANSLATORS: Button of the question box; & marks the access key, which must differ from No's. */
inline constexpr const char* kYes = TrNoop("&Yes");
/* TRANSLATORS: Button of the question box; & marks the access key, which must differ from Yes's. */
inline constexpr const char* kNo = TrNoop("&No");

} // namespace main_window::captions
