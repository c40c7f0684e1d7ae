// Loads the device console in headless Chromium, presses a phone key and taps
// the screen with the mouse, and checks that the live screen shows the repaint
// of the keypad program that runs in the foreground; sets a wrong time and rate
// and sees the error beside the field; and a foreign Host and Origin refused.
//
// usage: node console.test.mjs CONSOLE_URL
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

  // A tap on the picture reaches the program as a tap at that screen point.
  const tapStamp = await stamp();
  const box = await screen.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.8);
  await page.waitForFunction(s => document.getElementById("screen").dataset.stamp !== s, tapStamp, { timeout: 5000 });
  await changedFrom(afterKey, "a tap");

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

  if (errors.length) fail("page errors: " + errors.join("; "));
  if (!process.exitCode) console.log("PASS: console key and tap repaint the live screen; clock errors shown; foreign Host and Origin refused");
} finally {
  await browser.close();
}
