// The browser edition in headless Chromium: a local static server serves the page
// folder, the test presses keys as a user would and reads the rows of #screen. The pages
// are compared with what skymerion-print, built for this machine, prints for the same
// observation.
//
// Settings (the CTest registration gives them): SKY_PAGE_DIR, the page folder;
// SKY_PRINT, the native skymerion-print; SKY_CHROMIUM, the browser (else chromium on the
// PATH).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

// The driver is pinned in package-lock.json; `npm ci --prefix tests/web` installs it.
const { chromium } = await import('playwright-core').catch((e) => {
  throw new Error(`playwright-core is not installed: run npm ci --prefix tests/web (${e.message})`);
});

const pageDir = process.env.SKY_PAGE_DIR;
const printTool = process.env.SKY_PRINT;
const ROWS = 25;
const COLUMNS = 80;
const CONTINUE = '<Press Enter to Continue>';

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// ---- the static server: the folder as it is, nothing else

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

const withheld = new Set();  // files the server answers 404 for, as if not deployed

function serve(dir) {
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      const file = path.join(dir, path.normalize(name === '/' ? '/index.html' : name));
      if (!file.startsWith(dir + path.sep)) {
        response.writeHead(403).end();
        return;
      }
      fs.readFile(file, (error, data) => {
        if (error || withheld.has(path.basename(file))) {
          response.writeHead(404).end();
          return;
        }
        response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
        response.end(data);
      });
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ---- native pages

// skymerion-print's pages for an observation: each page its 25 rows.
function printedPages(args) {
  const text = execFileSync(printTool, [...args, '--format', 'pages'], { encoding: 'latin1' });
  return text.split('\f\n').map((page) => page.replace(/\n$/, '').split('\n'));
}

// ---- reading the page

let browser;
let server;
let origin;

before(async () => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'index.html')), `no page folder at ${pageDir}`);
  assert.ok(printTool && fs.existsSync(printTool), `no skymerion-print at ${printTool}`);
  const executablePath = process.env.SKY_CHROMIUM || onPath(['chromium', 'chromium-browser']);
  assert.ok(executablePath, 'no chromium found: set SKY_CHROMIUM');
  server = await serve(path.resolve(pageDir));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A fresh visitor: its own storage. Every request must go to the page's own server.
async function openPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.foreign = [];
  page.errors = [];
  page.on('request', (r) => { if (!r.url().startsWith(origin + '/')) page.foreign.push(r.url()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(origin + '/');
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.foreign, [], 'the page fetched from elsewhere');
  assert.deepEqual(page.errors, [], 'the page raised errors');
  await page.context().close();
}

// The rows of #screen; its text must be 25 rows of 80 characters, each ended by "\n".
async function screenRows(page) {
  const text = await page.evaluate(() => document.getElementById('screen').textContent);
  if (text === '') return null;  // before the program has drawn
  assert.ok(text.endsWith('\n'), 'the last row has its line end');
  const rows = text.slice(0, -1).split('\n');
  assert.equal(rows.length, ROWS, 'rows in #screen');
  for (const row of rows) assert.equal([...row].length, COLUMNS, `a row of 80 characters: "${row}"`);
  return rows;
}

// Columns are 1-based, as on the display.
function at(rows, row, column, length) {
  return [...rows[row - 1]].slice(column - 1, column - 1 + length).join('');
}

async function waitFor(page, ready, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  let rows = null;
  while (Date.now() < deadline) {
    rows = await screenRows(page);
    if (rows && ready(rows)) return rows;
    await new Promise((r) => setTimeout(r, 25));
  }
  assert.fail(`timed out waiting for ${what}; the screen shows:\n${rows ? rows.join('\n') : '(nothing)'}`);
}

function waitForText(page, text) {
  return waitFor(page, (rows) => rows.some((r) => r.includes(text)), `"${text}"`);
}

// Whether a screen row shows a printed line: from its first to its last non-blank
// character the row holds exactly the printed text, blanks included (the library screen
// behind the page shows only around what was printed).
function rowShows(row, line) {
  const first = line.search(/\S/);
  if (first < 0) return true;
  const last = line.trimEnd().length;
  return [...row].slice(first, last).join('') === line.slice(first, last);
}

// The page waits for Enter and shows every printed row.
function showsPage(rows, printed) {
  return rows.some((r) => r.includes(CONTINUE)) && printed.every((line, r) => rowShows(rows[r], line));
}

// The rows where the page and the printed page differ, for the failure message.
function pageDifference(rows, printed) {
  return printed.map((line, r) => [line, rows[r]])
    .filter(([line, row]) => !rowShows(row, line))
    .map(([line, row]) => `printed: ${line}\nscreen:  ${row}`).join('\n');
}

async function walkPages(page, printed, names) {
  for (let i = 0; i < printed.length; ++i) {
    let rows = null;
    try {
      rows = await waitFor(page, (r) => showsPage(r, printed[i]), `page ${names[i]}`);
    } catch (e) {
      rows = await screenRows(page);
      assert.fail(`page ${names[i]} differs from skymerion-print:\n${pageDifference(rows, printed[i])}`);
    }
    assert.ok(showsPage(rows, printed[i]));
    await page.keyboard.press('Enter');
  }
}

async function startToForm(page) {
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  await page.keyboard.press('Enter');
  await waitForText(page, 'An Astronomical Calculator');
  await page.keyboard.press('ArrowDown');  // any key, an extended one too
  return waitForText(page, 'Time zone number');
}

// Types an observation over the form, field by field (the year takes its last two
// digits only).
async function typeObservation(page, { zone, time, day, month, yearDigits, lat, long }) {
  const k = page.keyboard;
  await k.type(zone); await k.press('Enter');
  await k.type(time); await k.press('Enter');
  await k.type(day); await k.press('Enter');
  await k.type(month); await k.press('ArrowDown'); await k.press('ArrowLeft');
  await k.type(yearDigits); await k.press('Enter');
  await k.type(lat); await k.press('Enter');
  await k.type(long);
}

const SYDNEY = { zone: '1', time: '23.59', day: '31', month: '12', yearDigits: '99', lat: '-33.9', long: '-151.2' };
const SYDNEY_ARGS = ['--zone', '1', '--time', '23.59', '--date', '31/12/1999', '--lat', '-33.9', '--long', '-151.2'];
const PITTSBURGH = { zone: '2', time: '09.30', day: '19', month: '4', yearDigits: '90', lat: '40.4', long: '80' };
const PITTSBURGH_ARGS = ['--zone', '2', '--time', '9.30', '--date', '19/4/1990', '--lat', '40.4', '--long', '80'];

// ---- the tests

test('typed observation, Alt-C, option 2: the Sun page equals skymerion-print', async () => {
  const page = await openPage();
  const form = await startToForm(page);
  // The bundled observation.
  assert.equal(at(form, 14, 39, 5), '21.30');
  assert.equal(at(form, 17, 39, 4), '1994');

  await typeObservation(page, SYDNEY);
  const typed = await waitFor(page, (r) => at(r, 19, 39, 6) === '-151.2', 'the typed longitude');
  assert.equal(at(typed, 14, 39, 5), '23.59');
  assert.equal(at(typed, 17, 39, 4), '1999');
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');

  const printed = printedPages([...SYDNEY_ARGS, '--option', '2']);
  assert.equal(printed.length, 1);
  await walkPages(page, printed, ['sun']);
  await waitForText(page, 'Calculations completed for:');
  await closePage(page);
});

test('option 1 through every page, A, Alt-X; a reload shows the saved observation', async () => {
  const page = await openPage();
  await startToForm(page);
  await typeObservation(page, PITTSBURGH);
  await waitFor(page, (r) => at(r, 19, 39, 2) === '80' && at(r, 14, 39, 5) === '09.30', 'the typed observation');
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');

  const printed = printedPages([...PITTSBURGH_ARGS, '--option', '1']);
  assert.equal(printed.length, 18);
  const names = ['sun', 'moon'];
  for (const planet of ['Mercury', 'Venus', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto'])
    names.push(`helio ${planet}`, `geo ${planet}`);
  await walkPages(page, printed, names);

  const done = await waitForText(page, 'Calculations completed for:');
  assert.equal(at(done, 10, 35, 9), '19/4/1990');
  await page.keyboard.press('a');
  // The next pass shows what the completion screen saved, and the browser keeps it.
  const again = await waitForText(page, 'Time zone number');
  assert.equal(at(again, 14, 39, 5), '09.30');
  assert.equal(at(again, 15, 39, 2), '19');
  assert.equal(at(again, 17, 39, 4), '1990');
  const saved = await page.evaluate(() => window.localStorage.getItem('skymerion.skdata'));
  assert.deepEqual(saved.split('\r\n').map((t) => t.trimEnd()), ['2', '09.30', '19', '4', '1990', '40.4', '80', '']);

  // Alt-X saves and leaves: the cleared screen and a way to start again.
  await page.keyboard.press('Alt+x');
  await page.waitForFunction(() => document.body.dataset.ended === '0');
  const cleared = await screenRows(page);
  assert.ok(cleared.every((r) => r.trim() === ''), `the screen is cleared:\n${cleared.join('\n')}`);
  assert.ok(await page.isVisible('#again'));
  assert.equal(await page.textContent('#again'), 'Start again');
  assert.ok(!(await page.isVisible('#calculate')));

  await page.click('#again');
  const form = await startToForm(page);
  assert.equal(at(form, 14, 39, 5), '09.30');
  assert.equal(at(form, 15, 39, 2), '19');
  assert.equal(at(form, 16, 39, 2), '4 ');
  assert.equal(at(form, 17, 39, 4), '1990');
  await closePage(page);
});

test('zone 0 shows the error line; Escape then C works as Alt-C, and so does the button', async () => {
  const page = await openPage();
  await startToForm(page);
  const error = '***  Input data is incorrect. Press Enter to revise input. ***';
  await page.keyboard.type('0');
  await page.keyboard.press('Escape');
  await page.keyboard.press('c');
  const shown = await waitForText(page, error);
  assert.ok(at(shown, 24, 1, COLUMNS).includes(error));
  await page.keyboard.press('Enter');
  await waitFor(page, (r) => !r[23].includes(error), 'the error line to go');
  assert.equal(at(await screenRows(page), 13, 39, 1), '0');

  await page.keyboard.type('2');
  await page.keyboard.press('Escape');
  await page.keyboard.press('c');
  await waitForText(page, 'Output Options');

  // Choice 14 goes back to the form, where the button calculates.
  await page.keyboard.type('14');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Time zone number');
  await page.click('#calculate');
  await waitForText(page, 'Output Options');
  await closePage(page);
});

test("the title's push-up takes its 24 clock ticks", async (t) => {
  const page = await openPage();
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  // Every change of the screen, with the page's own clock.
  await page.evaluate(() => {
    const screen = document.getElementById('screen');
    window.frames_ = [];
    new MutationObserver(() => window.frames_.push({ time: performance.now(), text: screen.textContent }))
      .observe(screen, { childList: true, subtree: true, characterData: true });
  });
  await page.keyboard.press('Enter');
  await waitForText(page, 'An Astronomical Calculator');
  // The title stands once nothing has changed for a while (the push-up steps a tick apart).
  for (let count = -1; ;) {
    await new Promise((r) => setTimeout(r, 400));
    const now = await page.evaluate(() => window.frames_.length);
    if (now === count) break;
    count = now;
  }
  const frames = await page.evaluate(() => window.frames_);
  // The banner may still be exploding when the key comes: the push-up starts with the
  // first frame that shows only the title's top row, at the bottom of a cleared screen.
  const rowsOf = (f) => f.text.slice(0, -1).split('\n');
  const start = frames.findIndex((f) => {
    const rows = rowsOf(f);
    return rows.slice(0, ROWS - 1).every((r) => r.trim() === '') && rows[ROWS - 1].trim() !== '';
  });
  assert.ok(start >= 0, 'no frame shows the push-up starting');
  const final = frames[frames.length - 1].text;
  const end = frames.findIndex((f) => f.text === final);
  const seconds = (frames[end].time - frames[start].time) / 1000;
  const timeline = frames.map((f) => `${(f.time - frames[0].time).toFixed(1)} ms: ${rowsOf(f)[ROWS - 1].slice(0, 40)}`).join("\n");
  assert.ok(seconds >= 1.2 && seconds <= 1.45, `the push-up took ${seconds.toFixed(3)} s:\n${timeline}`);
  t.diagnostic(`push-up: ${end - start} steps in ${seconds.toFixed(3)} s`);
  // It moved one row a tick, not in one jump.
  assert.ok(end - start >= 20, `the push-up showed ${end - start} steps`);
  await closePage(page);
});

test('without the screen library the trap says which files are needed, then a new start', async () => {
  withheld.add('skymr1.slb');
  try {
    const page = await openPage();
    const trap = await waitForText(page, 'File not found. SKYMR1.SLB and SKDATA files must be in current');
    assert.ok(!trap.some((r) => r.includes('S  O  F  T  W  A  R  E')));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.ended === '1');
    assert.ok(await page.isVisible('#again'));
    assert.match(await page.textContent('#note'), /skymr1\.slb/);
    await closePage(page);
  } finally {
    withheld.clear();
  }
});
