#pragma once
// The save file "topten.ski": the top ten, the hill records and the settings,
// 63 lines. Read once at start-up, written once when the player leaves.
#include <string>

namespace hop {

void LoadSaveFile();
void WriteSaveFile();
// True once LoadSaveFile has read the file (closing the window then saves it).
bool SaveFileWasRead();
// Back to the start: the file not read yet.
void ForgetSaveFile();

// The file's text as WriteSaveFile writes it (CR LF line ends).
std::string SaveFileText();
// Reads the file's bytes into the tables; fileName names the file in error
// messages.
void ParseSaveFile(const std::string& bytes, const std::string& fileName);

}  // namespace hop
