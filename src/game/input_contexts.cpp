/*
 * Builds the static table of input contexts, one row per Ctx value, each with a name token, a
 * Finnish and an English description, and a list of keys with labels in both languages. Screens
 * that take the same keys share one key list, and the two accessors hand out the table whole or
 * one row by Ctx.
 */
#include "game/input_contexts.h"

#include <array>

namespace hop {

namespace {

// clang-format off
// The keys of each screen: the token types the key, the label says what it does.
constexpr StripKey kMainMenuKeys[] = {
    {"1", {"PemmariCup", "PemmariCup"}},
    {"2", {"Vapaa harjoitus", "Free practice"}},
    {"3", {"Ilmoita pelaajat", "Register players"}},
    {"4", {"Asetukset & ME:t", "Settings & records"}},
    {"5", {"Lopetus", "Quit"}},
    {"<Enter>", {"Valitse", "Choose"}},
    {"<Backspace>", {"Pyyhi", "Erase"}},
};
// Used by the registration row; the driver-path list below repeats these keys with another Enter
// label.
constexpr StripKey kNameKeys[] = {
    {"<Enter>", {"Nimi valmis (tyhjä lopettaa)", "Name done (empty: no more)"}},
    {"<Backspace>", {"Pyyhi merkki", "Erase a letter"}},
    {"<Esc>", {"Pyyhi rivi", "Erase the line"}},
};
// Space both picks and drops, so one key toggles a hill in or out of the practice set.
constexpr StripKey kPracticeHillKeys[] = {
    {"<Up>", {"Ylös", "Move up"}},
    {"<Down>", {"Alas", "Move down"}},
    {"<Space>", {"Valitse / poista", "Pick / drop"}},
    {"<Enter>", {"Hyppäämään", "Start jumping"}},
    {"<Esc>", {"Takaisin", "Back"}},
    {"<Home>", {"Ensimmäinen", "First"}},
    {"<End>", {"Viimeinen", "Last"}},
};
// Enter does two things here: after a typed number it switches that setting, alone it goes back.
constexpr StripKey kSettingsKeys[] = {
    {"1", {"Vana", "Trail"}},
    {"2", {"Äänimerkki", "Early beep"}},
    {"3", {"Koekierros", "Trial round"}},
    {"<Enter>", {"Vaihda / takaisin", "Switch / back"}},
};
// Only Space is shown, though the description lets any key but Up start; Up appears on the in-run
// strip, where it takes off.
constexpr StripKey kStartKeys[] = {
    {"<Space>", {"Liikkeelle", "Go"}},
    {"<Esc>", {"Peru hyppy", "Cancel jump"}},
};
// The arrows hold the body on the in-run too, and so change its speed.
constexpr StripKey kInRunKeys[] = {
    {"<Up>", {"Ponnista", "Take off"}},
    {"<Left>", {"Nosta vartaloa", "Raise body"}},
    {"<Right>", {"Laske vartaloa", "Lower body"}},
    {"<Esc>", {"Peru hyppy", "Cancel jump"}},
};
// The landing keys are lowercase letters in both languages.
constexpr StripKey kFlightKeys[] = {
    {"<Left>", {"Nosta vartaloa", "Raise body"}},
    {"<Right>", {"Laske vartaloa", "Lower body"}},
    {"t", {"Telemark-alastulo", "Telemark landing"}},
    {"r", {"Tasajalka-alastulo", "Both-feet landing"}},
    {"<Esc>", {"Peru hyppy", "Cancel jump"}},
};
constexpr StripKey kOutRunKeys[] = {
    {"<Enter>", {"Ohita", "Skip"}},
};
// Space goes on to the next practice jump, and Esc leaves practice.
constexpr StripKey kAfterPracticeKeys[] = {
    {"<Space>", {"Seuraava hyppy", "Next jump"}},
    {"<Esc>", {"Lopeta harjoitus", "End practice"}},
};
// One Space key, shared by after_cup_jump, results, statistics, final_standings and top_ten.
constexpr StripKey kContinueKeys[] = {
    {"<Space>", {"Jatka", "Continue"}},
};
// The standings add the statistics key and the way out of the cup to the plain Continue strip.
constexpr StripKey kStandingsKeys[] = {
    {"<Space>", {"Jatka", "Continue"}},
    {"t", {"Tilastot", "Statistics"}},
    {"<Esc>", {"Lopeta cup", "Quit the cup"}},
};
// The answer letters stay Finnish (k, e) in both languages; Enter confirms the typed answer.
constexpr StripKey kQuitKeys[] = {
    {"k", {"Kyllä", "Yes"}},
    {"e", {"Ei", "No"}},
    {"<Enter>", {"Vastaa", "Answer"}},
};
constexpr StripKey kErrorKeys[] = {
    {"<Space>", {"Lopeta", "Quit"}},
};
// Ctrl-Break, the way out, is no key of the strip: the description names it.
constexpr StripKey kDriverPathKeys[] = {
    {"<Enter>", {"Yritä tällä polulla", "Try this path"}},
    {"<Backspace>", {"Pyyhi merkki", "Erase a letter"}},
    {"<Esc>", {"Pyyhi rivi", "Erase the line"}},
};

// Rows are looked up by Ctx value, so they must keep the enum's order; a context added to the enum
// but left out here still builds, leaving the array's last entry empty. The trailing true is set
// only on the registration and driver_prompt rows.
constexpr std::array<InputContext, static_cast<std::size_t>(Ctx::Count)> kContexts{{
    {"main_menu", {"Päävalikko: kirjoita numero ja paina Enter",
                   "Main menu: type a number and press Enter"}, kMainMenuKeys},
    {"registration", {"Kirjoita pelaajan nimi (enintään 15 merkkiä) ja Enter",
                      "Type a player's name (up to 15 letters) and press Enter"}, kNameKeys, true},
    {"practice_hills", {"Valitse harjoitusmäet välilyönnillä, Enter kun valmis",
                        "Pick the practice hills with Space, Enter when ready"}, kPracticeHillKeys},
    {"settings", {"Asetukset: numero ja Enter vaihtaa, pelkkä Enter palaa",
                  "Settings: a number and Enter switches, Enter alone goes back"}, kSettingsKeys},
    {"start_prompt", {"Mikä tahansa näppäin paitsi Ylös lähtee vauhtimäkeen",
                      "Any key but Up starts down the in-run"}, kStartKeys},
    {"in_run", {"Vauhtimäki: ponnista Ylös-nuolella nokalla",
                "In-run: press Up at the edge of the table to take off"}, kInRunKeys},
    {"flight", {"Lento: nuolet asennolle, alastulo t:llä tai r:llä ennen lunta",
                "Flight: arrows hold the body, land with t or r before the snow"}, kFlightKeys},
    {"out_run", {"Alastulomäki", "Out-run"}, kOutRunKeys},
    {"after_practice_jump", {"Hyppy tehty: Esc lopettaa harjoituksen",
                             "Jump done: Esc ends the practice"}, kAfterPracticeKeys},
    {"after_cup_jump", {"Hyppy tehty", "Jump done"}, kContinueKeys},
    {"results", {"Tulostaulu: kierroksen tulokset", "Results board of the round"}, kContinueKeys},
    {"standings", {"Cupin tilanne: T tilastot, Esc lopettaa cupin",
                   "Cup standings: T statistics, Esc quits the cup"}, kStandingsKeys},
    {"quit_prompt", {"Lopetetaanko cup? k = kyllä, e = ei, sitten Enter",
                     "Quit the cup? k = yes, e = no, then Enter"}, kQuitKeys},
    {"statistics", {"Cupin tilastot osakilpailuittain", "Cup statistics, event by event"}, kContinueKeys},
    {"final_standings", {"Cupin lopputilanne", "Final standings of the cup"}, kContinueKeys},
    {"top_ten", {"Kymmenen parasta kautta", "The ten best seasons"}, kContinueKeys},
    {"error", {"Virhe: peli loppuu", "Error: the game ends"}, kErrorKeys},
    {"driver_prompt", {"Grafiikka-ajuri puuttuu: kirjoita sen polku ja Enter, Ctrl-Break lopettaa",
                       "The graphics driver is missing: type its path and Enter, Ctrl-Break quits"},
     kDriverPathKeys, true},
}};
// clang-format on

}  // namespace

// The span covers all Count rows and stays valid for the whole run.
std::span<const InputContext> InputContexts() { return kContexts; }

// No range check: ctx must be a real context, never Count.
const InputContext& ContextOf(Ctx ctx) { return kContexts[static_cast<std::size_t>(ctx)]; }

}  // namespace hop
