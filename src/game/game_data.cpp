/*
 * Holds the built-in field of jumpers and the built-in hills, plus GameData's builders that copy
 * them into owned strings for the game's tables. Jumper numbers index the roster from 1 and hill
 * indexes the hill arrays from 0. Game is the single global GameData record.
 */
#include "game/game_data.h"

#include "core/cp437.h"

namespace hop {

// The field of a season: a lower number is a stronger jumper. Entries 47 to
// 50 are the player slots' built-in names, entry 51 the free-practice jumper.
const std::array<std::string_view, 52> kBuiltInRoster = {
    ""_cp,
    "Arvo Kotkamaa"_cp,
    "Hans Brettlauer"_cp,
    "Jarl Fjellvik"_cp,
    "Kenji Yukimura"_cp,
    "Sepp Gamsleiter"_cp,
    "Ola Skarsheim"_cp,
    "Pavel Drozdik"_cp,
    "Urs Schneeberg"_cp,
    "Mika Lumivaara"_cp,
    "Franz Adlerhof"_cp,
    "Lars Hoppestad"_cp,
    "Toni Kalliosuo"_cp,
    "Jure Vrhovnik"_cp,
    "Dieter Sprungl"_cp,
    "Esa Myrskylä"_cp,
    "Knut Bakkeli"_cp,
    "Ivo Zavrsnik"_cp,
    "Markus Windegg"_cp,
    "Taisto Rinne"_cp,
    "Heikki Liitola"_cp,
    "Anders Lyngmo"_cp,
    "Jiri Skokan"_cp,
    "Rudi Schanzer"_cp,
    "Petteri Kaarre"_cp,
    "Viktor Ljungdal"_cp,
    "Gregor Kovacic"_cp,
    "Hiroshi Ozora"_cp,
    "Kalle Pudotus"_cp,
    "Stefan Aufwind"_cp,
    "Erkki Ilmanen"_cp,
    "Tor Vingeland"_cp,
    "Marek Lotny"_cp,
    "Joe Highwood"_cp,
    "Pierre Envol"_cp,
    "Aki Keulaniemi"_cp,
    "Uwe Telemarker"_cp,
    "Sven Hoppsjö"_cp,
    "Otto Kiitola"_cp,
    "Ludvik Strmina"_cp,
    "Raimo Nousu"_cp,
    "Gunnar Flyvik"_cp,
    "Boris Poletov"_cp,
    "Jussi Ponnari"_cp,
    "Claude Sautier"_cp,
    "Manne Mäkkylä"_cp,
    "Timo Tönkkö"_cp,
    "Onni Onnekas"_cp,
    "Lassi Liito"_cp,
    "Ville Vauhti"_cp,
    "Pekka Pemmari"_cp,
    "Mäkihyppääjä"_cp,
};

// Index h is the hill index; SetUpCompetition sets HillIndex to the competition number minus one,
// so competition 1 uses index 0.
const std::array<std::string_view, kHills> kHillNames = {
    "Pemmariv."_cp,  "Niipperi"_cp, "Lepsämä"_cp, "Rinnekoti"_cp, "Kalajärvi"_cp,
    "Punametsä"_cp,  "Luukki"_cp,   "Lahnus"_cp,  "Pakis"_cp,     "Perusmäki"_cp,
    "Juvanmalmi"_cp, "Vanhis"_cp,   "Röylä"_cp,   "Odilampi"_cp,  "Metsämaa"_cp,
};

// Index for index with kHillNames: hill 1, Niipperi, has 90.
const std::array<std::int16_t, kHills> kHillKPoints = {121, 90, 181, 145, 130, 165, 78, 110,
                                                       125, 70, 176, 101, 86,  136, 150};

std::array<std::string, 52> GameData::BuiltInRoster() {
  std::array<std::string, 52> roster;
  // Slot 0 copies the empty name, so jumper numbers index the roster directly.
  for (std::size_t i = 0; i < roster.size(); ++i) roster[i] = std::string(kBuiltInRoster[i]);
  return roster;
}

std::array<Hill, kHills> GameData::BuiltInHills() {
  std::array<Hill, kHills> hills;
  for (std::size_t h = 0; h < hills.size(); ++h)
    hills[h] = Hill{std::string(kHillNames[h]), kHillKPoints[h], 0, {}};
  return hills;
}

GameData Game;

}  // namespace hop
