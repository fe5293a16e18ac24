#pragma once
// The screens the main menu hands control to (the cup's RunCup is in
// cup/cup_driver.h).

namespace hop {

void FreePractice();        // 2 - Vapaa harjoitus
void RegisterPlayers();     // 3 - Ilmoita pelaajat
void RecordsAndSettings();  // 4 - Asetukset & ME:t

}  // namespace hop
