/*
 * Turns a CoachReport into the coach's words, in two lines: the take-off line picks one saying by
 * where takeoffFrames falls against the good span around the best frame, then adds the body angle
 * when it differs from the best one; the landing line picks one by the landing key, the posture
 * and the safe landing, then adds a drawn fall, the gusts and whether chance outweighed the keys.
 * Say reads the game's language on each call and fills in the numbers.
 */
#include "jump/coach_words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "jump/coach.h"
#include "pc/input_context.h"

namespace hop {

namespace {

// Each saying in both languages, Finnish first.
struct Saying {
  const char* fi;
  const char* en;
};

constexpr Saying kNoTakeoff{"Ei ponnistusta: paina Ylös merkityllä kohdalla (%d m).",
                            "No take-off: press Up in the marked span (%d m)."};
constexpr Saying kRefused{"Ylös %d ruutua liian aikaisin: ei käy ennen merkittyä kohtaa (%d m).",
                          "Up %d frames too early: refused before the marked span (%d m)."};
constexpr Saying kEarly{"Ponnistus %d ruutua liian aikaisin: %d m, parhaalla hetkellä %d m.",
                        "Take-off %d frames early: %d m; at the best frame %d m."};
constexpr Saying kLate{"Ponnistus %d ruutua myöhässä: %d m, parhaalla hetkellä %d m.",
                       "Take-off %d frames late: %d m; at the best frame %d m."};
constexpr Saying kGood{"Hyvä ponnistus (%+d): %d m, parhaalla hetkellä %d m.",
                       "Good take-off (%+d): %d m; at the best frame %d m."};
constexpr Saying kBest{"Paras ponnistus: %d m.", "The best take-off: %d m."};
constexpr Saying kBody{" Kulma %d°, pisimmälle kantaa %d°.", " Body %d°; %d° carries furthest."};
constexpr Saying kBodyRight{" (Oikea nuoli %d kertaa reunan jälkeen.)", " (Right %d times after the edge.)"};
constexpr Saying kBodyLeft{" (Vasen nuoli %d kertaa reunan jälkeen.)", " (Left %d times after the edge.)"};
constexpr Saying kNoLandingKey{"Ei alastulonäppäintä ennen maata: kaatuminen.",
                               "No landing key before touch-down: a fall."};
constexpr Saying kLandingLate{"Alastulo liian myöhään (%d ruutua ennen maata): kaatuminen.",
                              "Landing key too late (%d frames before touch-down): a fall."};
constexpr Saying kLandingEarly{"Alastulo %d ruutua ennen maata: myöhemmin jopa %d m.",
                               "Landing key %d frames before touch-down: later gives up to %d m."};
constexpr Saying kLandingGood{"Alastulo %d ruutua ennen maata: hyvä ajoitus.",
                              "Landing key %d frames before touch-down: well timed."};
constexpr Saying kDrawnFall{" Kaatui arvonnassa (riski %d/1000).", " The fall was drawn (risk %d in 1000)."};
constexpr Saying kGusts{" Puuskat: %+d m.", " Gusts: %+d m."};
constexpr Saying kChance{" Sattuma painoi enemmän kuin näppäimet.", " Chance weighed more than the keys."};

// Every number passed to Say is an int, matching the %d and %+d of its saying; snprintf cuts a
// text longer than 255 bytes.
template <typename... Numbers>
std::string Say(const Saying& saying, Numbers... numbers) {
  const char* text = CurrentLanguage() == Language::English ? saying.en : saying.fi;
  // With no numbers the text is returned as it stands, so a % in it is never read as a conversion.
  if constexpr (sizeof...(numbers) == 0) {
    return text;
  } else {
    char buf[256];
    std::snprintf(buf, sizeof buf, text, numbers...);
    return buf;
  }
}

std::string TakeoffLine(const CoachReport& r) {
  const PlayedJump& p = r.played;
  std::string line;
  // A refused Up counts only when no take-off was taken. With first−best = −2 and last−best = 3:
  // −3 is early ("3 frames"), 4 is late, 2 is good (+2), 0 is the best.
  if (!r.takeoffFrames && r.refusedFrames)
    line = Say(kRefused, -*r.refusedFrames, r.bestDistance);
  else if (!r.takeoffFrames)
    line = Say(kNoTakeoff, r.bestDistance);
  else if (*r.takeoffFrames < r.span.first - r.span.best)
    line = Say(kEarly, -*r.takeoffFrames, p.distance, r.bestDistance);
  else if (*r.takeoffFrames > r.span.last - r.span.best)
    line = Say(kLate, *r.takeoffFrames, p.distance, r.bestDistance);
  else if (*r.takeoffFrames != 0)
    line = Say(kGood, *r.takeoffFrames, p.distance, r.bestDistance);
  else
    line = Say(kBest, p.distance);
  // Both angles are rounded to whole degrees first: 12.4° against 12.6° reads 12° and 13°, so it
  // is said; it is said only when the jumper passed the edge.
  const int angle = static_cast<int>(std::lround(p.bodyAngle));
  const int best = static_cast<int>(std::lround(r.bestBodyAngle));
  if (p.edgeFrame && angle != best) {
    line += Say(kBody, angle, best);
    // Zero presses leave the angle to the words alone, with no arrow hint.
    if (r.bestBodyPresses > 0) line += Say(kBodyRight, r.bestBodyPresses);
    if (r.bestBodyPresses < 0) line += Say(kBodyLeft, -r.bestBodyPresses);
  }
  return line;
}

std::string LandingLine(const CoachReport& r) {
  const PlayedJump& p = r.played;
  std::string line;
  // landingFrames exists only when the landing key came and the loop ended on the ground, so
  // either gap reads as no landing key.
  if (!p.landingKey || !r.landingFrames)
    line = Say(kNoLandingKey);
  else if (!p.posture)
    line = Say(kLandingLate, *r.landingFrames);
  else if (r.safeLandingDistance && *r.safeLandingDistance > p.distance)
    line = Say(kLandingEarly, *r.landingFrames, *r.safeLandingDistance);
  else
    line = Say(kLandingGood, *r.landingFrames);
  // The posture was enough, yet the fall came from the random draw; the risk is capped at 1000 to
  // read as "in 1000".
  const bool drawnFall = p.posture && p.fallen;
  if (drawnFall) line += Say(kDrawnFall, static_cast<int>(std::min<long long>(p.fallRisk, 1000)));
  const int gusts = p.distance - r.calmDistance;
  if (gusts != 0) line += Say(kGusts, gusts);
  // What the keys cost against what chance gave or took.
  const int keys = (r.bestDistance - p.distance) + (r.safeLandingDistance.value_or(p.distance) - p.distance);
  if (drawnFall || std::abs(gusts) > std::abs(keys)) line += Say(kChance);
  return line;
}

}  // namespace

std::vector<std::string> CoachLines(const CoachReport& report) {
  // A cancelled jump has no words at all.
  if (report.played.cancelled) return {};
  return {TakeoffLine(report), LandingLine(report)};
}

}  // namespace hop
