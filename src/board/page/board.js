// The board's page: a tab per hill and one for the best seasons, and the
// form that sends a replay. Every name is put in as text, never as markup.
"use strict";

let hills = [];
let current = 0;  // a hill's number, or "seasons"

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
  a.textContent = "uusinta";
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
  add("Parhaat kaudet", "seasons");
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
    title.textContent = "Parhaat kaudet";
    subtitle.textContent = "Kokonaiset 15 osakilpailun kaudet cup-pisteiden mukaan";
    table(["Sija", "Nimi", "Pisteet", "Cup-sija", "Päivä", ""], data.seasons,
      (s) => [[s.place + ".", true], [s.name], [s.points, true], [s.cup_place + ".", true], [day(s.date)]]);
    return;
  }
  const data = await getJson("/api/hills/" + current + "/records?limit=50");
  title.textContent = data.name;
  subtitle.textContent = "K-piste " + data.k_point + " m";
  table(["Sija", "Nimi", "Pituus", "Pisteet", "Päivä", ""], data.records,
    (r) => [[r.place + ".", true], [r.name], [r.distance + " m", true], [tenths(r.points), true], [day(r.date)]]);
}

function describe(status, body) {
  if (status === 201 || status === 200) {
    const made = body.entries.filter((e) => e.new);
    if (status === 200) return "Tämä uusinta on jo taululla.";
    if (made.length === 0) return "Uusinta tarkistettiin, mutta siinä ei ollut tuloksia taululle.";
    const lines = made.map((e) => e.kind === "jump"
      ? e.name + ": " + hills[e.hill].name + " " + e.distance + " m"
      : e.name + ": kausi, " + e.points + " pistettä");
    return "Taululle tuli:\n" + lines.join("\n");
  }
  const why = body && body.error ? body.error : "";
  if (status === 413) return "Tiedosto on liian suuri uusinnaksi.";
  if (status === 429) return "Liian monta lähetystä; yritä hetken päästä uudelleen.";
  if (status === 503) return "Taulu on juuri nyt kiireinen; yritä hetken päästä uudelleen.";
  if (status === 400) return "Tämä ei ole uusintatiedosto (" + why + ").";
  if (status === 422) return "Uusinta ei anna sitä, mitä se väittää:\n" + why;
  return "Ei otettu taululle: " + why;
}

async function send(event) {
  event.preventDefault();
  const answer = document.getElementById("answer");
  const file = document.getElementById("file").files[0];
  if (!file) { answer.textContent = "Valitse ensin uusintatiedosto."; return; }
  answer.textContent = "Tarkistetaan...";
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
    answer.textContent = "Lähetys epäonnistui: " + e.message;
  }
}

async function start() {
  document.getElementById("upload").addEventListener("submit", send);
  hills = (await getJson("/api/hills")).hills;
  await show();
}

start();
