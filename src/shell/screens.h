#pragma once
// The screens the main menu hands control to.

namespace hop {

void RunCup();              // 1 - PemmariCup
void FreePractice();        // 2 - Vapaa harjoitus
void RegisterPlayers();     // 3 - Ilmoita pelaajat
void RecordsAndSettings();  // 4 - Asetukset & ME:t

}  // namespace hop
