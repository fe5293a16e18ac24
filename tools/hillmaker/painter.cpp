#include "painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace hillmaker {

namespace {

// The colours whose index the game draws with; every description names
// them. Other colour names get the indices from 16 up.
const std::map<std::string, std::uint8_t> kRoleColours = {
    {"panel", 1}, {"legs", 2},  {"kline", 6},  {"text", 7},
    {"skis", 10}, {"snow", 11}, {"trail", 12}, {"white", 15},
};
constexpr std::uint8_t kSky = 0;
constexpr std::uint8_t kFirstFreeColour = 16;

// A small deterministic generator, so that a description paints the same
// picture every time.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // lo … hi inclusive
  int Range(int lo, int hi) {
    return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  double Unit() { return (Next() & 0xffffff) / double(0x1000000); }

 private:
  std::uint32_t state_;
};

// Monotone cubic through the control points (no overshoot, so a surface
// that only falls between its points never rises).
class Spline {
 public:
  explicit Spline(std::vector<Point> p) : p_(std::move(p)), m_(p_.size(), 0.0) {
    const std::size_t n = p_.size();
    std::vector<double> d(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) d[i] = (p_[i + 1].y - p_[i].y) / (p_[i + 1].x - p_[i].x);
    m_[0] = d[0];
    m_[n - 1] = d[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) m_[i] = (d[i - 1] * d[i] <= 0) ? 0.0 : (d[i - 1] + d[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (d[i] == 0) {
        m_[i] = m_[i + 1] = 0;
        continue;
      }
      const double a = m_[i] / d[i], b = m_[i + 1] / d[i];
      const double s = a * a + b * b;
      if (s > 9) {
        const double t = 3 / std::sqrt(s);
        m_[i] = t * a * d[i];
        m_[i + 1] = t * b * d[i];
      }
    }
  }
  double operator()(double x) const {
    if (x <= p_.front().x) return p_.front().y;
    if (x >= p_.back().x) return p_.back().y;
    std::size_t i = 0;
    while (x > p_[i + 1].x) ++i;
    const double h = p_[i + 1].x - p_[i].x;
    const double t = (x - p_[i].x) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p_[i].y + (t3 - 2 * t2 + t) * h * m_[i] +
           (-2 * t3 + 3 * t2) * p_[i + 1].y + (t3 - t2) * h * m_[i + 1];
  }
  double Start() const { return p_.front().x; }

 private:
  std::vector<Point> p_;
  std::vector<double> m_;
};

class Painter {
 public:
  Painter(const Description& d, const HillPlace& g) : d_(d), out_(g) {
    out_.surface.fill(-1);
    out_.palette[kSky] = g.sky;
  }

  PaintedHill Run() {
    for (const Command& c : d_.commands) {
      cmd_ = &c;
      Do(c);
    }
    for (const auto& [name, index] : kRoleColours)
      if (!colours_.count(name))
        throw DescriptionError(d_.file.string() + ": the colour \"" + name + "\" is not given");
    return std::move(out_);
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { hillmaker::Fail(d_, *cmd_, message); }

  void Need(std::size_t lo, std::size_t hi = 0) const {
    const std::size_t n = cmd_->args.size();
    if (n < lo || n > std::max(lo, hi))
      Fail("takes " + std::to_string(lo) + (hi > lo ? " to " + std::to_string(hi) : std::string()) +
           " arguments, not " + std::to_string(n));
  }
  const std::string& Arg(std::size_t i) const { return cmd_->args.at(i); }

  double Number(const std::string& s) const {
    try {
      std::size_t used = 0;
      const double v = std::stod(s, &used);
      if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    Fail("\"" + s + "\" is not a number");
  }
  int Int(const std::string& s) const { return static_cast<int>(std::lround(Number(s))); }
  std::uint8_t Colour(const std::string& name) const {
    if (name == "sky") return kSky;
    const auto it = colours_.find(name);
    if (it == colours_.end()) Fail("no colour \"" + name + "\"");
    return it->second;
  }
  Point PointOf(const std::string& s) const {
    const auto comma = s.find(',');
    if (comma == std::string::npos) Fail("\"" + s + "\" is not a point x,y");
    return {Number(s.substr(0, comma)), Number(s.substr(comma + 1))};
  }
  std::vector<Point> Points(std::size_t from) const {
    std::vector<Point> p;
    for (std::size_t i = from; i < cmd_->args.size(); ++i) p.push_back(PointOf(Arg(i)));
    return p;
  }
  int SurfaceAt(int x) const {
    const int s = out_.surface[static_cast<std::size_t>(std::clamp(x, 0, kWidth - 1))];
    if (s < 0) Fail("column " + std::to_string(x) + " has no surface (give \"surface\" first)");
    return s;
  }
  // A row: a number, or "s", "s+N", "s-N" for N rows below or above the snow
  // surface in column x.
  int Row(const std::string& s, int x) const {
    if (!s.empty() && s[0] == 's') return SurfaceAt(x) + (s.size() > 1 ? Int(s.substr(1)) : 0);
    return Int(s);
  }
  // A row as above, or "ROW:N" for one of the N rows below ROW, at random.
  int Row(const std::string& s, int x, Rng& rng) const {
    const auto colon = s.find(':');
    if (colon == std::string::npos) return Row(s, x);
    return Row(s.substr(0, colon), x) + rng.Range(0, std::max(0, Int(s.substr(colon + 1)) - 1));
  }

  void Do(const Command& c) {
    static const std::map<std::string, void (Painter::*)()> kCommands = {
        {"colour", &Painter::DefineColour}, {"surface", &Painter::DefineSurface},
        {"rect", &Painter::DoRect},         {"poly", &Painter::DoPoly},
        {"line", &Painter::DoLine},         {"ellipse", &Painter::DoEllipse},
        {"band", &Painter::DoBand},         {"inrun", &Painter::DoInrun},
        {"trees", &Painter::DoTrees},       {"forest", &Painter::DoForest},
        {"ridge", &Painter::DoRidge},       {"stars", &Painter::DoStars},
        {"lights", &Painter::DoLights},     {"houses", &Painter::DoHouses},
        {"crowd", &Painter::DoCrowd},       {"fence", &Painter::DoFence},
        {"flags", &Painter::DoFlags},       {"ripples", &Painter::DoRipples},
        {"truss", &Painter::DoTruss},       {"cloud", &Painter::DoCloud},
        {"dots", &Painter::DoDots},         {"clip", &Painter::DoClip},
        {"curtain", &Painter::DoCurtain},   {"trestle", &Painter::DoTrestle},
    };
    const auto it = kCommands.find(c.name);
    if (it == kCommands.end()) Fail("no such command");
    (this->*(it->second))();
  }

  // colour NAME R G B — 6-bit levels 0 … 63, as the display takes them.
  void DefineColour() {
    Need(4);
    const std::string& name = Arg(0);
    if (name == "sky") Fail("the sky's colour is the game's own");
    if (colours_.count(name)) Fail("\"" + name + "\" is given twice");
    std::uint8_t index;
    if (const auto role = kRoleColours.find(name); role != kRoleColours.end()) {
      index = role->second;
    } else {
      if (next_ > 191) Fail("too many colours");
      index = static_cast<std::uint8_t>(next_++);
    }
    hop::Rgb6 rgb;
    std::uint8_t* level[3] = {&rgb.r, &rgb.g, &rgb.b};
    for (int i = 0; i < 3; ++i) {
      const int v = Int(Arg(static_cast<std::size_t>(i + 1)));
      if (v < 0 || v > 63) Fail("levels are 0 … 63");
      *level[i] = static_cast<std::uint8_t>(v);
    }
    colours_[name] = index;
    out_.palette[index] = rgb;
  }

  // surface x,y x,y … — the snow surface to the right edge of the picture,
  // a smooth curve through the points that only falls from the take-off
  // edge on.
  void DefineSurface() {
    const std::vector<Point> p = Points(0);
    if (p.size() < 2) Fail("needs at least two points");
    for (std::size_t i = 1; i < p.size(); ++i) {
      if (p[i].x <= p[i - 1].x) Fail("points must go from left to right");
      // Under the take-off table it may do as it likes; from the edge on
      // every jumper must slide down it.
      if (p[i].y < p[i - 1].y && p[i - 1].x >= out_.place.edgeX)
        Fail("the surface must not rise after the edge");
    }
    if (p.back().x < kWidth - 1) Fail("the surface must reach the right edge (x 319)");
    const Spline f(p);
    out_.surface.fill(-1);
    for (int x = static_cast<int>(std::ceil(p.front().x)); x < kWidth; ++x)
      out_.surface[static_cast<std::size_t>(x)] = static_cast<int>(std::lround(f(x)));
  }

  // rect C x1 y1 x2 y2
  void DoRect() {
    Need(5);
    out_.picture.Rect(Int(Arg(1)), Int(Arg(2)), Int(Arg(3)), Int(Arg(4)), Colour(Arg(0)));
  }
  // poly C x,y x,y x,y …
  void DoPoly() {
    const std::vector<Point> p = Points(1);
    if (p.size() < 3) Fail("needs at least three points");
    out_.picture.Polygon(p, Colour(Arg(0)));
  }
  // line C WIDTH x,y x,y … — a path
  void DoLine() {
    const std::vector<Point> p = Points(2);
    if (p.size() < 2) Fail("needs at least two points");
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      out_.picture.Line(p[i], p[i + 1], Int(Arg(1)), Colour(Arg(0)));
  }
  // ellipse C cx cy rx ry
  void DoEllipse() {
    Need(5);
    out_.picture.Ellipse(Number(Arg(1)), Number(Arg(2)), Number(Arg(3)), Number(Arg(4)), Colour(Arg(0)));
  }

  // band C FROM TO [x1 x2] — the rows FROM … TO−1 below the snow surface in
  // each column (TO may be "bottom").
  // band C FROM TO [x1 x2 [TAPER]] — with TAPER, the band goes on TAPER
  // columns left of x1, its lower edge rising evenly to FROM.
  void DoBand() {
    Need(3, 6);
    if (cmd_->args.size() == 4) Fail("takes both x1 and x2");
    const std::uint8_t colour = Colour(Arg(0));
    const int from = Int(Arg(1));
    const bool toBottom = Arg(2) == "bottom";
    const int to = toBottom ? 0 : Int(Arg(2));
    int x1 = 0, x2 = kWidth - 1, taper = 0;
    if (cmd_->args.size() >= 5) {
      x1 = Int(Arg(3));
      x2 = Int(Arg(4));
    }
    if (cmd_->args.size() == 6) taper = Int(Arg(5));
    if (taper < 0 || (taper > 0 && toBottom))
      Fail("a taper is a number of columns, on a band with a lower edge");
    for (int x = std::max(x1 - taper, 0); x <= std::min(x2, kWidth - 1); ++x) {
      const int s = out_.surface[static_cast<std::size_t>(x)];
      if (s < 0) continue;
      int bottom = toBottom ? kHeight : s + to;
      if (x < x1) bottom = s + from + (to - from) * (taper - (x1 - x)) / taper;
      for (int y = s + from; y < bottom; ++y) out_.picture.Plot(x, y, colour);
    }
  }

  // inrun TRACK TABLE DEPTH [FROM] — the end of the in-run: its track on the
  // in-run row from column FROM (default 0) to just before the take-off edge,
  // and the table under it, DEPTH rows deep.
  void DoInrun() {
    Need(3, 4);
    const HillPlace& g = out_.place;
    const int from = cmd_->args.size() == 4 ? Int(Arg(3)) : 0;
    out_.picture.Rect(from, g.inrunY, g.edgeX - 1, g.inrunY, Colour(Arg(0)));
    const int depth = Int(Arg(2));
    if (depth > 0) out_.picture.Rect(from, g.inrunY + 1, g.edgeX - 1, g.inrunY + depth, Colour(Arg(1)));
  }

  // One spruce: its bottom at (x, base), `height` rows tall, in tiers; the
  // top row of each tier in `snow` if given.
  void Spruce(int x, int base, int height, std::uint8_t colour, std::optional<std::uint8_t> snow) {
    const int tiers = std::max(2, height / 5);
    const int trunk = height >= 8 ? 1 : 0;
    const int crown = height - trunk;
    for (int r = 0; r < crown; ++r) {
      const double along = (r + 1.0) / crown;  // 0 at the tip, 1 at the bottom
      const double inTier = std::fmod(along * tiers, 1.0);
      const double half = crown * 0.30 * along * (0.55 + 0.45 * inTier);
      const int h = static_cast<int>(std::lround(half));
      const bool tierTop = inTier < 1.0 / std::max(1, crown / tiers) && r > 0;
      const std::uint8_t c = (snow && tierTop) ? *snow : colour;
      for (int dx = -h; dx <= h; ++dx) out_.picture.Plot(x + dx, base - height + 1 + r, c);
    }
    for (int r = 0; r < trunk; ++r) out_.picture.Plot(x, base - r, colour);
  }
  std::pair<std::uint8_t, std::optional<std::uint8_t>> TwoColours(const std::string& s) const {
    const auto slash = s.find('/');
    if (slash == std::string::npos) return {Colour(s), std::nullopt};
    return {Colour(s.substr(0, slash)), Colour(s.substr(slash + 1))};
  }

  // trees C[/SNOW] x1 x2 STEP H1 H2 SEED BASE — spruces from x1 to x2 about
  // STEP apart, H1 … H2 rows tall, standing on row BASE.
  void DoTrees() {
    Need(8);
    const auto [colour, snow] = TwoColours(Arg(0));
    const int x2 = Int(Arg(2)), step = std::max(1, Int(Arg(3)));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(6))));
    for (int x = Int(Arg(1)); x <= x2; x += step + rng.Range(0, step / 2)) {
      const int base = Row(Arg(7), x, rng);
      Spruce(x, base, rng.Range(Int(Arg(4)), Int(Arg(5))), colour, snow);
    }
  }

  // forest C x1 x2 BASE HEIGHT SEED — a dense wood seen from afar: a jagged
  // edge of treetops about HEIGHT rows above BASE, solid below.
  void DoForest() {
    Need(6);
    const std::uint8_t colour = Colour(Arg(0));
    const int x1 = Int(Arg(1)), x2 = Int(Arg(2)), height = Int(Arg(4));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(5))));
    std::vector<std::pair<int, int>> tips;  // x, height above the base
    for (int x = x1 - 4; x <= x2 + 4; x += rng.Range(3, 5))
      tips.push_back({x, height - rng.Range(0, std::max(1, height / 3))});
    for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1); ++x) {
      int top = 0;
      for (const auto& [tx, th] : tips) top = std::max(top, th - 2 * std::abs(x - tx));
      const int base = Row(Arg(3), x);
      for (int y = base - top; y <= base; ++y) out_.picture.Plot(x, y, colour);
    }
  }

  // ridge C x1 x2 BASE TOP SEED [CAP CAPROW] — hills or mountains between
  // rows TOP and BASE, rough as nature; above CAPROW in colour CAP (snow).
  // An end inside the picture sinks to the base.
  void DoRidge() {
    Need(6, 8);
    const std::uint8_t colour = Colour(Arg(0));
    const int x1 = Int(Arg(1)), x2 = Int(Arg(2)), top = Int(Arg(4));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(5))));
    const int n = std::max(1, x2 - x1);
    std::vector<double> h(static_cast<std::size_t>(n + 1));
    h.front() = rng.Unit();
    h.back() = rng.Unit();
    std::function<void(int, int, double)> split = [&](int a, int b, double amp) {
      if (b - a < 2) return;
      const int m = (a + b) / 2;
      h[static_cast<std::size_t>(m)] =
          (h[static_cast<std::size_t>(a)] + h[static_cast<std::size_t>(b)]) / 2 + (rng.Unit() - 0.5) * amp;
      split(a, m, amp * 0.5);
      split(m, b, amp * 0.5);
    };
    split(0, n, 1.5);
    // Stretch the heights so that the highest peak reaches TOP and the
    // lowest dip BASE.
    const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    const double low = *lo, range = std::max(1e-9, *hi - *lo);
    for (std::size_t i = 0; i < h.size(); ++i) {
      const double t = double(i) / n;
      const double fromLeft = x1 > 0 ? t : 1, fromRight = x2 < kWidth - 1 ? 1 - t : 1;
      const double w = std::pow(std::min(1.0, 5 * std::min(fromLeft, fromRight)), 0.6);
      const double height = (1 - (h[i] - low) / range) * w;
      const int base = Row(Arg(3), x1 + static_cast<int>(i));
      h[i] = base - height * (base - top);
    }
    std::optional<std::uint8_t> cap;
    int capRow = 0;
    if (cmd_->args.size() == 8) {
      cap = Colour(Arg(6));
      capRow = Int(Arg(7));
    }
    for (int i = 0; i <= n; ++i) {
      const int base = Row(Arg(3), x1 + i);
      const int y0 = static_cast<int>(
          std::lround(std::clamp(h[static_cast<std::size_t>(i)], double(top), double(base))));
      for (int y = y0; y <= base; ++y) out_.picture.Plot(x1 + i, y, (cap && y < capRow) ? *cap : colour);
    }
  }

  // stars C N SEED x1 y1 x2 y2 — N single pixels on the sky in the box.
  void DoStars() { Dots(kSky); }
  // lights C N SEED x1 y1 x2 y2 ON — N single pixels on colour ON in the box.
  void DoLights() {
    Need(8);
    Dots(Colour(Arg(7)));
  }
  void Dots(std::uint8_t on) {
    if (cmd_->args.size() < 7) Need(7);
    const std::uint8_t colour = Colour(Arg(0));
    const int n = Int(Arg(1));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(2))));
    const int x1 = Int(Arg(3)), y1 = Int(Arg(4)), x2 = Int(Arg(5)), y2 = Int(Arg(6));
    for (int i = 0, tries = 0; i < n && tries < 100 * n; ++tries) {
      const int x = rng.Range(x1, x2), y = rng.Range(y1, y2);
      if (out_.picture.Inside(x, y) && out_.picture.At(x, y) == on) {
        out_.picture.Plot(x, y, colour);
        ++i;
      }
    }
  }

  // houses WALL ROOF x1 x2 BASE SEED [WINDOW] — a row of small houses with
  // pitched roofs standing on row BASE, lit windows if WINDOW is given.
  void DoHouses() {
    Need(6, 7);
    const std::uint8_t wall = Colour(Arg(0)), roof = Colour(Arg(1));
    const int x2 = Int(Arg(3));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(5))));
    const std::optional<std::uint8_t> window =
        cmd_->args.size() == 7 ? std::optional<std::uint8_t>(Colour(Arg(6))) : std::nullopt;
    for (int x = Int(Arg(2)); x <= x2;) {
      const int w = rng.Range(5, 10), hgt = rng.Range(3, 6), base = Row(Arg(4), x);
      out_.picture.Rect(x, base - hgt + 1, x + w - 1, base, wall);
      const int peak = (w + 1) / 2;
      for (int r = 0; r < peak; ++r)
        out_.picture.Rect(x + peak - 1 - r, base - hgt - peak + 1 + r, x + w - peak + r,
                          base - hgt - peak + 1 + r, roof);
      if (window) {
        out_.picture.Plot(x + 1 + rng.Range(0, w / 2 - 1), base - hgt + 2, *window);
        if (rng.Range(0, 1)) out_.picture.Plot(x + w - 2, base - 1, *window);
      }
      x += w + rng.Range(1, 4);
    }
  }

  // crowd x1 x2 BASE SEED HEADS C1 C2 … — spectators side by side, their
  // feet on row BASE, heads in HEADS, coats in the other colours.
  void DoCrowd() {
    if (cmd_->args.size() < 6) Need(6);
    const int x2 = Int(Arg(1));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(3))));
    const std::uint8_t heads = Colour(Arg(4));
    std::vector<std::uint8_t> coats;
    for (std::size_t i = 5; i < cmd_->args.size(); ++i) coats.push_back(Colour(Arg(i)));
    for (int x = Int(Arg(0)); x <= x2; x += rng.Range(2, 3)) {
      const int base = Row(Arg(2), x), tall = rng.Range(3, 4);
      const std::uint8_t coat =
          coats[static_cast<std::size_t>(rng.Range(0, static_cast<int>(coats.size()) - 1))];
      out_.picture.Rect(x, base - tall + 2, x, base, coat);
      out_.picture.Plot(x, base - tall + 1, heads);
    }
  }

  // fence C x1 x2 OFFSET SPACING — a rail OFFSET rows below the snow
  // surface, with a post every SPACING columns.
  void DoFence() {
    Need(5);
    const std::uint8_t colour = Colour(Arg(0));
    const int x1 = Int(Arg(1)), x2 = Int(Arg(2)), offset = Int(Arg(3)), spacing = std::max(1, Int(Arg(4)));
    for (int x = x1; x <= x2; ++x) {
      const int y = SurfaceAt(x) + offset;
      out_.picture.Plot(x, y, colour);
      if ((x - x1) % spacing == 0) out_.picture.Rect(x, y, x, y + 3, colour);
    }
  }

  // flags x1 x2 BASE SPACING POLE C1 C2 … — flag poles 9 rows tall on row
  // BASE with flags in turn in C1, C2, …
  void DoFlags() {
    if (cmd_->args.size() < 6) Need(6);
    const int x2 = Int(Arg(1)), spacing = std::max(1, Int(Arg(3)));
    const std::uint8_t pole = Colour(Arg(4));
    std::size_t k = 0;
    for (int x = Int(Arg(0)); x <= x2; x += spacing, ++k) {
      const int base = Row(Arg(2), x);
      out_.picture.Rect(x, base - 8, x, base, pole);
      out_.picture.Rect(x + 1, base - 8, x + 4, base - 6, Colour(Arg(5 + k % (cmd_->args.size() - 5))));
    }
  }

  // ripples C N SEED x1 y1 x2 y2 — short level strokes on water.
  void DoRipples() {
    Need(7);
    const std::uint8_t colour = Colour(Arg(0));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(2))));
    const int n = Int(Arg(1)), x1 = Int(Arg(3)), y1 = Int(Arg(4)), x2 = Int(Arg(5)), y2 = Int(Arg(6));
    for (int i = 0; i < n; ++i) {
      const int x = rng.Range(x1, x2), y = rng.Range(y1, y2), len = rng.Range(3, 9);
      out_.picture.Rect(x, y, std::min(x + len, x2), y, colour);
    }
  }

  // truss C WIDTH x1,y1 x2,y2 x3,y3 x4,y4 BAYS — a steel frame: the four
  // corners top left, top right, bottom right, bottom left, BAYS bays of
  // crossed braces.
  void DoTruss() {
    Need(7);
    const std::uint8_t colour = Colour(Arg(0));
    const int width = Int(Arg(1));
    const Point tl = PointOf(Arg(2)), tr = PointOf(Arg(3)), br = PointOf(Arg(4)), bl = PointOf(Arg(5));
    const int bays = std::max(1, Int(Arg(6)));
    auto lerp = [](Point a, Point b, double t) {
      return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    out_.picture.Line(tl, bl, width, colour);
    out_.picture.Line(tr, br, width, colour);
    for (int i = 0; i <= bays; ++i) {
      const double t = double(i) / bays;
      out_.picture.Line(lerp(tl, bl, t), lerp(tr, br, t), 1, colour);
      if (i < bays) {
        const double u = double(i + 1) / bays;
        out_.picture.Line(lerp(tl, bl, t), lerp(tr, br, u), 1, colour);
        out_.picture.Line(lerp(tr, br, t), lerp(tl, bl, u), 1, colour);
      }
    }
  }

  // cloud C cx cy WIDTH HEIGHT SEED — a heap of rounded puffs on a flat
  // bottom row cy.
  void DoCloud() {
    Need(6);
    const std::uint8_t colour = Colour(Arg(0));
    const double cx = Number(Arg(1)), cy = Number(Arg(2)), w = Number(Arg(3)), hgt = Number(Arg(4));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(5))));
    const int puffs = std::max(2, static_cast<int>(w / 6));
    for (int i = 0; i < puffs; ++i) {
      const double t = (i + 0.5) / puffs;
      const double px = cx - w / 2 + t * w;
      const double ry = hgt * (0.45 + 0.55 * std::sin(t * 3.14159)) * (0.7 + 0.3 * rng.Unit());
      const double rx = std::max(2.0, w / puffs * (0.8 + 0.6 * rng.Unit()));
      out_.picture.Ellipse(px, cy - ry / 2, rx, ry, colour, static_cast<int>(cy));
    }
  }

  // clip below N | clip off — from here on paint only on and below the row
  // N below the snow surface (where the surface is), so that scenery on the
  // hill stays out of the sky; or everywhere again.
  void DoClip() {
    if (cmd_->args.size() == 1 && Arg(0) == "off") {
      out_.picture.NoClip();
      return;
    }
    Need(2);
    if (Arg(0) != "below") Fail("is \"clip below N\" or \"clip off\"");
    const int n = Int(Arg(1));
    std::array<int, kWidth> top{};
    for (int x = 0; x < kWidth; ++x) {
      const int s = out_.surface[static_cast<std::size_t>(x)];
      top[static_cast<std::size_t>(x)] = s < 0 ? 0 : s + n;
    }
    out_.picture.ClipAbove(top);
  }

  // curtain C[/EDGE] x1 x2 TOP SWAY LENGTH SEED — northern lights: a
  // curtain hanging from a line that sways SWAY rows about row TOP, its
  // folds reaching down about LENGTH rows, its upper edge in EDGE.
  void DoCurtain() {
    Need(7);
    const auto [colour, edge] = TwoColours(Arg(0));
    const int x1 = Int(Arg(1)), x2 = Int(Arg(2)), top = Int(Arg(3));
    const double sway = Number(Arg(4)), length = Number(Arg(5));
    Rng rng(static_cast<std::uint32_t>(Int(Arg(6))));
    const double p1 = rng.Unit() * 6.28, p2 = rng.Unit() * 6.28, p3 = rng.Unit() * 6.28;
    for (int x = x1; x <= x2; ++x) {
      const double u = double(x - x1) / std::max(1, x2 - x1);
      const double y0 = top + sway * std::sin(u * 7.0 + p1);
      const double fold = 0.5 + 0.3 * std::sin(u * 23.0 + p2) + 0.2 * std::sin(u * 57.0 + p3);
      const double taper = std::min(1.0, 6 * std::min(u, 1 - u));
      const int from = static_cast<int>(std::lround(y0));
      const int to = from + static_cast<int>(std::lround(length * fold * taper));
      for (int y = from; y <= to; ++y) out_.picture.Plot(x, y, (edge && y < from + 2) ? *edge : colour);
    }
  }

  // trestle C x1 x2 TOP SPACING — a timber or steel trestle from row TOP
  // down to the ground (the surface): posts SPACING apart, crossed braces.
  void DoTrestle() {
    Need(5);
    const std::uint8_t colour = Colour(Arg(0));
    const int x1 = Int(Arg(1)), x2 = Int(Arg(2)), top = Int(Arg(3)), spacing = std::max(2, Int(Arg(4)));
    std::vector<int> posts;
    for (int x = x1; x < x2; x += spacing) posts.push_back(x);
    posts.push_back(x2);
    auto ground = [&](int x) { return static_cast<double>(SurfaceAt(x) - 1); };
    for (std::size_t i = 0; i < posts.size(); ++i) {
      const double x = posts[i];
      out_.picture.Line({x, double(top)}, {x, ground(posts[i])}, 1, colour);
      if (i + 1 == posts.size()) break;
      const double next = posts[i + 1];
      out_.picture.Line({x, double(top)}, {next, ground(posts[i + 1])}, 1, colour);
      out_.picture.Line({next, double(top)}, {x, ground(posts[i])}, 1, colour);
    }
  }

  // dots C x1 y1 x2 y2 STEP — single pixels every STEP columns and rows.
  void DoDots() {
    Need(6);
    const std::uint8_t colour = Colour(Arg(0));
    const int step = std::max(1, Int(Arg(5)));
    for (int y = Int(Arg(2)); y <= Int(Arg(4)); y += step)
      for (int x = Int(Arg(1)); x <= Int(Arg(3)); x += step) out_.picture.Plot(x, y, colour);
  }

  const Description& d_;
  const Command* cmd_ = nullptr;
  PaintedHill out_;
  std::map<std::string, std::uint8_t> colours_;
  int next_ = kFirstFreeColour;
};

}  // namespace

PaintedHill PaintHill(const Description& description, const HillPlace& place) {
  return Painter(description, place).Run();
}

}  // namespace hillmaker
