// The console's Timeline page on a device with the program and a small
// schedule (Wi-Fi on from 09:00 to 10:00 in slot 0, vibrate from 12:00 to 13:00
// in slot 1): asks for the next day, waits for the preview, and checks that the
// chart draws each task's bar in its own lane at its time, marks the current
// moment, and shows a bar's task when it is clicked.
//
// usage: node timeline.test.mjs CONSOLE_URL
import { chromium } from "playwright-core";

const url = process.argv[2];
if (!url) {
  console.error("usage: node timeline.test.mjs CONSOLE_URL");
  process.exit(2);
}

const fail = message => { console.error("FAIL: " + message); process.exitCode = 1; };

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  const errors = [];
  page.on("pageerror", e => errors.push(e.message));
  await page.goto(url);

  await page.locator("#timeline button[data-days='1']").click();
  // The preview runs the day on a scratch copy; its bars come when it is done.
  await page.waitForSelector("#timelineChart rect.bar", { timeout: 180000 });
  await page.waitForFunction(() => !/running/.test(document.getElementById("timelineState").textContent),
                             null, { timeout: 10000 });
  const state = await page.locator("#timelineState").textContent();
  if (state) fail("the page says '" + state + "' after the preview");

  // Each lane's label, and each bar with its slot, its lane (by its height on
  // the chart) and its place in time (by x).
  const chart = await page.evaluate(() => {
    const svg = document.getElementById("timelineChart");
    const lanes = [...svg.querySelectorAll("text")].filter(t => Number(t.getAttribute("x")) === 0)
      .map(t => ({ name: t.textContent, y: Number(t.getAttribute("y")) }));
    const bars = [...svg.querySelectorAll("rect.bar")].map(r => ({
      n: r.dataset.bar, slot: r.querySelector("title").textContent,
      x: Number(r.getAttribute("x")), y: Number(r.getAttribute("y")),
      width: Number(r.getAttribute("width")), height: Number(r.getAttribute("height")),
    }));
    return { lanes, bars, now: !!document.getElementById("timelineNow") };
  });
  const laneOf = bar => {
    const lane = chart.lanes.find(l => bar.y >= l.y - 16 && bar.y + bar.height <= l.y + 8);
    return lane ? lane.name : "no lane";
  };
  const expected = [
    { slot: "slot 0", lane: "Wi-Fi" },
    { slot: "slot 1", lane: "ring mode" },
  ];
  for (const e of expected) {
    const bars = chart.bars.filter(b => b.slot === e.slot);
    if (bars.length !== 1) fail(e.slot + " has " + bars.length + " bars, expected 1: " + JSON.stringify(chart.bars));
    else if (laneOf(bars[0]) !== e.lane) fail(e.slot + " is drawn in the lane '" + laneOf(bars[0]) + "', expected '" + e.lane + "'");
  }
  if (chart.bars.length !== expected.length) fail("the chart has " + chart.bars.length + " bars: " + JSON.stringify(chart.bars));
  const wifi = chart.bars.find(b => b.slot === "slot 0"), vibrate = chart.bars.find(b => b.slot === "slot 1");
  if (wifi && vibrate) {
    // Both windows last an hour and are three hours apart, on a chart of 24 hours.
    if (!(wifi.x < vibrate.x)) fail("the 09:00 bar is not left of the 12:00 bar");
    const hour = (vibrate.x - wifi.x) / 3;
    if (Math.abs(wifi.width - hour) > 2 || Math.abs(vibrate.width - hour) > 2)
      fail("the bars are " + wifi.width + " and " + vibrate.width + " wide, an hour is " + hour);
  }
  if (!chart.now) fail("the current moment is not marked");

  // A click on a bar shows its task.
  for (const [slot, text] of [["slot 1", "Slot 1: "], ["slot 0", "Slot 0: Wi-Fi, 09:00-10:00 daily"]]) {
    await page.locator("#timelineChart rect.bar", { has: page.locator("title", { hasText: slot }) }).click();
    const shown = await page.locator("#timelineTask").textContent();
    if (!shown.startsWith(text)) fail("a click on the bar of " + slot + " shows '" + shown + "'");
  }
  if (errors.length) fail("the page threw: " + errors.join("; "));
} finally {
  await browser.close();
}
