// Loads the device console in headless Chromium, presses phone keys and taps
// the screen with the mouse, and checks that the live screen shows the repaint
// of the keypad program that runs in the foreground; sets a wrong time and rate
// and sees the error beside the field; a foreign Host and Origin refused; the
// event log growing without a line twice, and filtered; a radio switched; the
// keypad locked; the screen zoomed; a wrong address explained; and, when it is
// told how (EMUCTL and DEVICE), the page finding the device again after a
// restart of its host.
//
// usage: [EMUCTL=path DEVICE=dir] node console.test.mjs CONSOLE_URL
import { execFileSync } from "node:child_process";
import http from "node:http";
import { chromium } from "playwright-core";

const url = process.argv[2];
if (!url) {
  console.error("usage: node console.test.mjs CONSOLE_URL");
  process.exit(2);
}

const fail = message => { console.error("FAIL: " + message); process.exitCode = 1; };

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu"],
});
try {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", e => errors.push(e.message));
  await page.goto(url);

  const screen = page.locator("#screen");
  const stamp = () => screen.getAttribute("data-stamp");
  const pixels = () => screen.screenshot();
  // A new stamp means a new picture, but not yet the program's repaint: the host
  // also composes one when only the status bar changes. So the picture is taken
  // again until it differs, for up to five seconds.
  const changedFrom = async (previous, what) => {
    const end = Date.now() + 5000;
    for (;;) {
      const now = await pixels();
      if (!now.equals(previous)) return now;
      if (Date.now() > end) {
        fail("the screen did not change after " + what);
        return now;
      }
      await page.waitForTimeout(50);
    }
  };
  await page.waitForFunction(() => document.getElementById("screen").dataset.stamp, null, { timeout: 10000 });
  // The keypad program paints "no key yet" first; wait until that picture is up.
  const program = page.locator("#windows td", { hasText: "Keypad" });
  await program.first().waitFor({ timeout: 10000 });

  const before = await stamp();
  const beforePixels = await pixels();
  await page.locator("#keys button[data-key='action']").click();
  await page.waitForFunction(s => document.getElementById("screen").dataset.stamp !== s, before, { timeout: 5000 });
  const afterKey = await changedFrom(beforePixels, "the action key");

  // More of the phone's keys, each seen on the screen.
  let lastPixels = afterKey;
  for (const key of ["5", "star", "back", "soft1"]) {
    await page.locator("#keys button[data-key='" + key + "']").click();
    lastPixels = await changedFrom(lastPixels, "the key " + key);
  }

  // A tap on the picture reaches the program as a tap at that screen point.
  const tapStamp = await stamp();
  const box = await screen.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.8);
  await page.waitForFunction(s => document.getElementById("screen").dataset.stamp !== s, tapStamp, { timeout: 5000 });
  await changedFrom(lastPixels, "a tap");

  // The device panel fills in from the host.
  await page.waitForFunction(() => /\d{4}-\d\d-\d\d/.test(document.getElementById("time").textContent), null, { timeout: 5000 });
  const ringer = await page.locator("#ringer").textContent();
  if (ringer !== "normal") fail("the ringer shows '" + ringer + "', expected 'normal'");
  const services = await page.locator("#services").textContent();
  if (!services.includes("Phone radio") || !services.includes("SIM card"))
    fail("the radios and the SIM are not shown: " + services);

  // A wrong time or rate is refused beside its field, in emuctl's words, and the
  // message is still there after the panel's refreshes.
  const clockCases = [
    ["#newTime", "#setTime", "#timeError", "tomorrow", "expected 'YYYY-MM-DD HH:MM[:SS]', got 'tomorrow'"],
    ["#newTime", "#setTime", "#timeError", "2026-02-30 10:00",
     "'2026-02-30 10:00' is not a valid time (years 1970 to 2200)"],
    ["#newRate", "#setRate", "#rateError", "abc", "expected a number above 0 and at most 100000, got 'abc'"],
    ["#newRate", "#setRate", "#rateError", "-5", "expected a number above 0 and at most 100000, got '-5'"],
  ];
  for (const [input, button, shown, typed, says] of clockCases) {
    await page.fill(input, typed);
    await page.click(button);
    await page.waitForFunction(([id, text]) => document.querySelector(id).textContent === text,
                               [shown, says], { timeout: 5000 }).catch(() => {});
    const refreshes = await page.locator("#time").textContent();
    await page.waitForFunction(t => document.getElementById("time").textContent !== t, refreshes, { timeout: 5000 })
        .catch(() => fail("the panel did not refresh"));
    const still = await page.locator(shown).textContent();
    if (still !== says) fail("after setting '" + typed + "' the page shows '" + still + "', expected '" + says + "'");
  }
  // The server says the same when the page's own check is passed by.
  const server = await page.evaluate(async () =>
      (await (await fetch("api/time", {method: "POST", body: JSON.stringify({set: "2026-12-16 25:00"})})).json()).error);
  if (server !== "'2026-12-16 25:00' is not a valid time (years 1970 to 2200)")
    fail("the server says '" + server + "' for 25:00");
  // A good time clears the message.
  await page.fill("#newTime", "2027-05-01 08:30");
  await page.click("#setTime");
  await page.waitForFunction(() => document.getElementById("time").textContent.startsWith("2027-05-01 08:3"),
                             null, { timeout: 5000 }).catch(() => fail("the good time was not set"));
  if (await page.locator("#timeError").textContent() !== "") fail("the message stayed after a good time");

  // A page of another site that knows the address cannot change the clock: its
  // cross-origin POST comes with its own Origin and is refused.
  const other = await browser.newPage();
  await other.goto("data:text/html,<p>another site</p>");
  await other.evaluate(async target => {
    await fetch(target + "api/time", {method: "POST", mode: "no-cors", body: JSON.stringify({set: "2031-01-01 00:00"})})
        .catch(() => {});
  }, url);
  await other.close();
  const afterForeign = await page.evaluate(async () => (await (await fetch("api/status")).json()).deviceTime);
  if (afterForeign.startsWith("2031")) fail("a page of another site set the clock: " + afterForeign);
  // ... and a request to the console under another name is not answered.
  const port = new URL(url).port;
  const foreignHost = await new Promise(resolve => {
    http.get({host: "127.0.0.1", port, path: new URL(url).pathname, headers: {Host: "evil.example:" + port}},
             r => { r.resume(); resolve(r.statusCode); }).on("error", e => resolve(e.message));
  });
  if (foreignHost !== 403) fail("a request for Host evil.example was answered with " + foreignHost);

  // The zoom: the screen at twice its real size, and back.
  const natural = await screen.evaluate(img => img.naturalWidth);
  await page.click("#zoom button[data-zoom='2']");
  if ((await screen.boundingBox()).width !== 2 * natural) fail("2x does not show the screen twice as wide");
  await page.click("#zoom button[data-zoom='1']");
  if ((await screen.boundingBox()).width !== natural) fail("1x does not show the screen at its real size");

  // The event log grows by each entry once, however fast they come: 40 presses
  // of the key-lock key, each with its "keypad.lock" line, while the page
  // follows the log.
  const lockLines = () => page.evaluate(() =>
      [...document.querySelectorAll("#log div")].filter(d => d.querySelector(".kind").textContent === "keypad.lock").length);
  const locksBefore = await lockLines();
  await page.evaluate(async () => {
    for (let i = 0; i < 40; ++i)
      await fetch("api/key", {method: "POST", body: JSON.stringify({key: "0x85"})});
  });
  await page.waitForFunction(n => [...document.querySelectorAll("#log div")]
      .filter(d => d.querySelector(".kind").textContent === "keypad.lock").length >= n, locksBefore + 40, { timeout: 10000 })
      .catch(() => {});
  await page.waitForTimeout(2500);  // two more rounds of the log, which must add nothing twice
  const locksAfter = await lockLines();
  if (locksAfter !== locksBefore + 40) fail("the log shows " + (locksAfter - locksBefore) + " key-lock lines for 40 presses");
  const ids = await page.evaluate(() => [...document.querySelectorAll("#log div")].map(d => Number(d.dataset.id)));
  if (ids.some((id, i) => i > 0 && id <= ids[i - 1])) fail("the log has a line twice or out of order");
  // Filtered by kind, only that kind's lines; without the filter, all again.
  await page.selectOption("#logKind", "registry");
  await page.waitForFunction(() => document.querySelectorAll("#log div").length > 0, null, { timeout: 5000 })
      .catch(() => fail("the registry filter shows nothing"));
  const kinds = await page.evaluate(() => [...document.querySelectorAll("#log .kind")].map(k => k.textContent));
  if (kinds.some(k => !k.startsWith("registry."))) fail("the registry filter shows " + [...new Set(kinds)].join(", "));
  await page.selectOption("#logKind", "");
  await page.waitForFunction(() => [...document.querySelectorAll("#log .kind")].some(k => k.textContent === "keypad.lock"),
                             null, { timeout: 5000 }).catch(() => fail("the log did not come back without its filter"));

  // The key-lock button locks the keypad, and pressed again unlocks it.
  for (const [from, to] of [["Lock the keypad", "Unlock the keypad"], ["Unlock the keypad", "Lock the keypad"]]) {
    await page.waitForFunction(t => document.getElementById("keyLock").textContent === t, from, { timeout: 5000 })
        .catch(() => fail("the key-lock button does not say '" + from + "'"));
    await page.click("#keyLock");
    await page.waitForFunction(t => document.getElementById("keyLock").textContent === t, to, { timeout: 5000 })
        .catch(() => fail("after a press the key-lock button does not say '" + to + "'"));
  }

  // The Bluetooth switch switches the radio (after the device's radio delay).
  const bluetooth = page.locator("#radios label", { hasText: "Bluetooth" }).locator("input");
  await bluetooth.waitFor({ timeout: 5000 });
  if (!(await bluetooth.isChecked())) fail("Bluetooth starts off");
  await bluetooth.uncheck();
  await page.waitForFunction(() => [...document.querySelectorAll("#services tr")]
      .some(r => r.textContent === "Bluetooth radiooff"), null, { timeout: 10000 })
      .catch(async () => fail("the Bluetooth radio did not go off: " + await page.locator("#services").textContent()));

  // A wrong address gets a page that says what to do.
  const wrong = await browser.newPage();
  const answer = await wrong.goto(url.replace(/[0-9a-f]{32}/, "0".repeat(32)));
  if (answer.status() !== 404 || !(await wrong.textContent("body")).includes("emuctl console"))
    fail("a wrong token got " + answer.status() + ": " + await wrong.textContent("body"));
  await wrong.close();

  // A restart of the host: the page says the device does not answer, then
  // finds it again by itself and shows its screen.
  if (process.env.EMUCTL && process.env.DEVICE) {
    const emuctl = (...args) => execFileSync(process.env.EMUCTL, ["--device", process.env.DEVICE, ...args]);
    emuctl("stop");
    await page.waitForFunction(() => document.getElementById("connection").textContent.includes("does not answer"),
                               null, { timeout: 10000 }).catch(() => fail("the page did not notice the device go"));
    const stampAway = await stamp();
    emuctl("start");
    await page.waitForFunction(() => document.getElementById("connection").textContent === "", null, { timeout: 20000 })
        .catch(() => fail("the page did not find the device again"));
    await page.waitForFunction(s => document.getElementById("screen").dataset.stamp !== s, stampAway, { timeout: 10000 })
        .catch(() => fail("the screen did not come back after the restart"));
    await page.waitForFunction(() => /\d{4}-\d\d-\d\d/.test(document.getElementById("time").textContent), null,
                               { timeout: 10000 }).catch(() => fail("the device panel did not come back"));
  }

  if (errors.length) fail("page errors: " + errors.join("; "));
  if (!process.exitCode) console.log("PASS: console keys and taps repaint the live screen; clock errors shown; foreign Host and Origin " +
                                      "refused; log without duplicates and filtered; radio, key lock, zoom, wrong address, reconnection");
} finally {
  await browser.close();
}
