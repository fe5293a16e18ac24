// The board's page: a tab per hill and one for the best seasons, and the
// form that sends a replay, in Finnish or English (the choice kept in the
// browser, shared with the game's page on the same site). Every name is
// put in as text, never as markup.
"use strict";

const texts = {
  fi: {
    title: "Pemmari Hoplaus - ennätystaulu",
    other: "English",
    proof: "Jokainen tulos on tarkistettu: taulu on pelannut uusinnan itse.",
    play: "Pelaa selaimessa",
    sendTitle: "Lähetä uusinta",
    where: "Peli tallentaa mäkiennätysten ja TopTen-kausien uusinnat kansioon",
    send: "Lähetä",
    replay: "uusinta",
    seasons: "Parhaat kaudet",
    seasonsNote: "Kokonaiset 15 osakilpailun kaudet cup-pisteiden mukaan",
    seasonHeads: ["Sija", "Nimi", "Pisteet", "Cup-sija", "Päivä", ""],
    kPoint: (k) => "K-piste " + k + " m",
    recordHeads: ["Sija", "Nimi", "Pituus", "Pisteet", "Päivä", ""],
    kept: "Tämä uusinta on jo taululla.",
    nothing: "Uusinta tarkistettiin, mutta siinä ei ollut tuloksia taululle.",
    season: (points) => "kausi, " + points + " pistettä",
    made: "Taululle tuli:",
    tooLarge: "Tiedosto on liian suuri uusinnaksi.",
    tooMany: "Liian monta lähetystä; yritä hetken päästä uudelleen.",
    busy: "Taulu on juuri nyt kiireinen; yritä hetken päästä uudelleen.",
    notReplay: (why) => "Tämä ei ole uusintatiedosto (" + why + ").",
    differs: "Uusinta ei anna sitä, mitä se väittää:",
    refused: "Ei otettu taululle: ",
    choose: "Valitse ensin uusintatiedosto.",
    checking: "Tarkistetaan...",
    failed: "Lähetys epäonnistui: ",
  },
  en: {
    title: "Pemmari Hoplaus - record board",
    other: "Suomeksi",
    proof: "Every result has been checked: the board has played the replay itself.",
    play: "Play in the browser",
    sendTitle: "Send a replay",
    where: "The game keeps the replays of hill records and top-ten seasons in the folder",
    send: "Send",
    replay: "replay",
    seasons: "Best seasons",
    seasonsNote: "Whole seasons of 15 competitions, by cup points",
    seasonHeads: ["Place", "Name", "Points", "Cup place", "Date", ""],
    kPoint: (k) => "K-point " + k + " m",
    recordHeads: ["Place", "Name", "Distance", "Points", "Date", ""],
    kept: "This replay is on the board already.",
    nothing: "The replay was checked, but it had no results for the board.",
    season: (points) => "season, " + points + " points",
    made: "New on the board:",
    tooLarge: "The file is too large for a replay.",
    tooMany: "Too many replays sent; try again in a moment.",
    busy: "The board is busy just now; try again in a moment.",
    notReplay: (why) => "This is not a replay file (" + why + ").",
    differs: "The replay does not give what it claims:",
    refused: "Not taken on the board: ",
    choose: "Choose a replay file first.",
    checking: "Checking...",
    failed: "Sending failed: ",
  },
};

function stored(key, fallback) {
  try { return localStorage.getItem(key) || fallback; } catch (e) { return fallback; }
}
function store(key, value) {
  try { localStorage.setItem(key, value); } catch (e) { /* a browser that keeps nothing */ }
}

let language = stored("hoplaus-lang", "fi") === "en" ? "en" : "fi";
let t = texts[language];
let hills = [];
let current = 0;  // a hill's number, or "seasons"

// The page's own words in the chosen language.
function words() {
  t = texts[language];
  document.documentElement.lang = language;
  document.title = t.title;
  const set = (id, text) => { document.getElementById(id).textContent = text; };
  set("heading", t.title);
  set("proof", t.proof);
  set("play-link", t.play);
  set("send-title", t.sendTitle);
  set("where", t.where);
  set("send", t.send);
  const lang = document.getElementById("lang");
  lang.textContent = t.other;
  lang.lang = language === "fi" ? "en" : "fi";
}

function cell(row, text, numeric) {
  const td = document.createElement("td");
  td.textContent = text;
  if (numeric) td.className = "n";
  row.appendChild(td);
  return td;
}

function heads(names) {
  const head = document.getElementById("head");
  head.replaceChildren();
  const tr = document.createElement("tr");
  for (const n of names) {
    const th = document.createElement("th");
    th.textContent = n;
    tr.appendChild(th);
  }
  head.appendChild(tr);
}

function tenths(p) { return p === null ? "-" : (p / 10).toFixed(1); }
function day(date) { return date.slice(0, 10); }

function download(row, replay) {
  const td = cell(row, "");
  const a = document.createElement("a");
  a.href = "/replays/" + replay + ".replay";
  a.textContent = t.replay;
  a.setAttribute("download", "");
  td.appendChild(a);
}

async function getJson(url) {
  const r = await fetch(url);
  if (!r.ok) throw new Error(url + ": " + r.status);
  return r.json();
}

function tabs() {
  const nav = document.getElementById("tabs");
  nav.replaceChildren();
  const add = (label, key) => {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.dataset.tab = String(key);
    b.setAttribute("aria-selected", String(key === current));
    b.addEventListener("click", () => { current = key; show(); });
    nav.appendChild(b);
  };
  for (const h of hills) add(h.name + " K" + h.k_point, h.hill);
  add(t.seasons, "seasons");
}

// The table: its column heads, and a row of cells for each entry.
function table(names, entries, cells) {
  heads(names);
  const rows = document.getElementById("rows");
  rows.replaceChildren();
  for (const e of entries) {
    const tr = document.createElement("tr");
    for (const [text, numeric] of cells(e)) cell(tr, text, numeric);
    download(tr, e.replay);
    rows.appendChild(tr);
  }
}

async function show() {
  tabs();
  const title = document.getElementById("title");
  const subtitle = document.getElementById("subtitle");
  if (current === "seasons") {
    const data = await getJson("/api/seasons?limit=50");
    title.textContent = t.seasons;
    subtitle.textContent = t.seasonsNote;
    table(t.seasonHeads, data.seasons,
      (s) => [[s.place + ".", true], [s.name], [s.points, true], [s.cup_place + ".", true], [day(s.date)]]);
    return;
  }
  const data = await getJson("/api/hills/" + current + "/records?limit=50");
  title.textContent = data.name;
  subtitle.textContent = t.kPoint(data.k_point);
  table(t.recordHeads, data.records,
    (r) => [[r.place + ".", true], [r.name], [r.distance + " m", true], [tenths(r.points), true], [day(r.date)]]);
}

function describe(status, body) {
  if (status === 201 || status === 200) {
    const made = body.entries.filter((e) => e.new);
    if (status === 200) return t.kept;
    if (made.length === 0) return t.nothing;
    const lines = made.map((e) => e.kind === "jump"
      ? e.name + ": " + hills[e.hill].name + " " + e.distance + " m"
      : e.name + ": " + t.season(e.points));
    return t.made + "\n" + lines.join("\n");
  }
  const why = body && body.error ? body.error : "";
  if (status === 413) return t.tooLarge;
  if (status === 429) return t.tooMany;
  if (status === 503) return t.busy;
  if (status === 400) return t.notReplay(why);
  if (status === 422) return t.differs + "\n" + why;
  return t.refused + why;
}

async function send(event) {
  event.preventDefault();
  const answer = document.getElementById("answer");
  const file = document.getElementById("file").files[0];
  if (!file) { answer.textContent = t.choose; return; }
  answer.textContent = t.checking;
  try {
    const r = await fetch("/api/replays", { method: "POST", body: await file.arrayBuffer(),
                                            headers: { "Content-Type": "text/plain" } });
    let body = null;
    try { body = await r.json(); } catch (e) { body = null; }
    answer.textContent = describe(r.status, body);
    if (r.status === 201 && body) {
      const jump = body.entries.find((e) => e.new && e.kind === "jump");
      if (jump) current = jump.hill;
    }
    await show();
  } catch (e) {
    answer.textContent = t.failed + e.message;
  }
}

async function start() {
  words();
  document.getElementById("upload").addEventListener("submit", send);
  document.getElementById("lang").addEventListener("click", () => {
    language = language === "fi" ? "en" : "fi";
    store("hoplaus-lang", language);
    words();
    document.getElementById("answer").textContent = "";
    show();
  });
  hills = (await getJson("/api/hills")).hills;
  await show();
}

start();
