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
      // A server that has stopped answering: it takes the request and says nothing.
      if (server.hung) return;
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
        if (replaced.has(path.basename(file))) data = replaced.get(path.basename(file));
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
  return waitForForm(page);
}

// The form of either edition: the extended one names its zone field for names and offsets.
function waitForForm(page) {
  return waitFor(page, (rows) => rows.some((r) => r.includes('Time zone number') || r.includes('Zone number, name or offset')),
                 'the form');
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

// ---- the page as a web application

const LONDON_SHORTEST = { query: '?zone=8&date=21/12/1999&time=20.00&lat=52.5&long=-13.4',
  args: ['--zone', '8', '--time', '20.00', '--date', '21/12/1999', '--lat', '52.5', '--long', '-13.4'] };

async function openAt(pathAndQuery, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  page.foreign = [];
  page.errors = [];
  page.on('request', (r) => { if (!/^(http:\/\/127\.0\.0\.1:\d+|file:)\//.test(r.url())) page.foreign.push(r.url()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(origin + pathAndQuery);
  return page;
}

function formFields(rows) {
  return {
    zone: at(rows, 13, 39, 1), time: at(rows, 14, 39, 5).trimEnd(), day: at(rows, 15, 39, 2).trimEnd(),
    month: at(rows, 16, 39, 2).trimEnd(), year: at(rows, 17, 39, 4), lat: at(rows, 18, 39, 5).trimEnd(),
    long: at(rows, 19, 39, 6).trimEnd(),
  };
}

const visibleButtons = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#controls button')].filter((b) => !b.hidden).map((b) => b.id));

test('the address holds the observation: opened with it, the form shows it; a calculation puts it back', async () => {
  const page = await openAt('/' + LONDON_SHORTEST.query.replace('time=20.00', 'time=09.30'));
  const historyLength = await page.evaluate(() => window.history.length);
  const form = await startToForm(page);
  assert.deepEqual(formFields(form),
                   { zone: '8', time: '09.30', day: '21', month: '12', year: '1999', lat: '52.5', long: '-13.4' });
  assert.equal(await page.textContent('#note'), '');
  // Typed over: 20.00, and the address follows the accepted observation.
  await page.keyboard.press('Enter');
  await page.keyboard.type('20.00');
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  assert.equal(new URL(page.url()).search, LONDON_SHORTEST.query);
  assert.equal(await page.evaluate(() => window.history.length), historyLength + 1,
               'a history entry for the new observation');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  await walkPages(page, printedPages([...LONDON_SHORTEST.args, '--option', '2']), ['sun']);
  await closePage(page);

  // The copied address opens the same observation for another visitor.
  const other = await openAt('/' + LONDON_SHORTEST.query);
  assert.equal(formFields(await startToForm(other)).time, '20.00');
  await closePage(other);
});

test('an address the form would refuse is named in a note and the saved observation stays', async () => {
  const cases = [
    { query: '?zone=0&lat=52.5', note: /zone "0" is out of range: the zone must be 1 to 9/ },
    { query: '?date=1/1/2026', note: /year "2026" is out of range.*add extended/ },
    { query: '?date=21-12-1999&time=20.00', note: /date "21-12-1999" is not of the form D\/M\/YYYY/ },
    { query: '?lat=north', note: /latitude "north" \(lat\) is not a number/ },
    { query: '?lat=52,5', note: /latitude "52,5" \(lat\) is not a number: a point marks the decimals/ },
  ];
  for (const c of cases) {
    const page = await openAt('/' + c.query);
    const form = await startToForm(page);
    assert.deepEqual(formFields(form),
                     { zone: '2', time: '21.30', day: '4', month: '7', year: '1994', lat: '40.4', long: '80' }, c.query);
    const note = await page.textContent('#note');
    assert.match(note, c.note, c.query);
    assert.match(note, /^The address's observation is not used: .*\.$/);
    assert.ok(await page.isVisible('#note'));
    await closePage(page);
  }
  // extended opens the years 1600 to 2400: the form accepts 2026 and calculates.
  const page = await openAt('/?extended&date=1/1/2026&zone=1');
  const form = await startToForm(page);
  assert.equal(formFields(form).year, '2026');
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  assert.match(page.url(), /\?extended&zone=1&date=1\/1\/2026&/);
  await closePage(page);
});

test('an accepted calculation is stored at once; each step shows only the buttons that act there', async () => {
  const page = await openPage();
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  assert.deepEqual(await visibleButtons(page), ['continue']);
  await startToForm(page);
  assert.deepEqual(await visibleButtons(page), ['calculate', 'locate', 'leave']);
  // The error line waits for Enter: Continue is its button.
  await page.keyboard.type('0');
  await page.click('#calculate');
  await waitForText(page, 'Input data is incorrect');
  assert.deepEqual(await visibleButtons(page), ['continue']);
  await page.click('#continue');
  await waitFor(page, (r) => !r[23].includes('Input data is incorrect'), 'the error line to go');
  assert.deepEqual(await visibleButtons(page), ['calculate', 'locate', 'leave']);
  await page.keyboard.type('8');
  await page.keyboard.press('Enter');
  await page.keyboard.type('06.15');
  await page.click('#calculate');
  await waitForText(page, 'Output Options');
  assert.deepEqual(await visibleButtons(page), []);
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  await waitForText(page, CONTINUE);
  assert.deepEqual(await visibleButtons(page), ['continue', 'chart']);
  await page.click('#continue');
  await waitForText(page, 'Calculations completed for:');
  assert.deepEqual(await visibleButtons(page), ['another', 'quit', 'chart']);

  // Left here, on the completion screen: a visit without the address finds it stored.
  const again = await page.context().newPage();
  await again.goto(origin + '/');
  const form = await startToForm(again);
  assert.equal(formFields(form).zone, '8');
  assert.equal(formFields(form).time, '06.15');
  await again.close();

  // The completion screen's buttons are its keys: Another goes back to the form.
  await page.click('#another');
  await waitForText(page, 'Time zone number');
  assert.equal(formFields(await screenRows(page)).time, '06.15');
  await page.click('#leave');
  await page.waitForFunction(() => document.body.dataset.ended === '0');
  assert.deepEqual(await visibleButtons(page), ['again']);
  // Keys are the browser's again: Tab reaches Start again, Enter starts again.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  await closePage(page);
});

// Presses Tab until the element with the id has the focus.
async function tabTo(page, id) {
  for (let i = 0; i < 12 && (await page.evaluate(() => document.activeElement.id)) !== id; ++i)
    await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), id, `Tab reaches #${id}`);
}

test('a focused button takes Enter and Space as the browser does; the screen shows its focus', async () => {
  const page = await openPage();
  await startToForm(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('frame')).outlineStyle), 'solid');
  for (const key of ['Space', 'Enter']) {
    await tabTo(page, 'calculate');
    await page.keyboard.press(key);
    await waitForText(page, 'Output Options');
    // The calculation ran with the form as it was: no blank typed into the time.
    assert.equal(new URL(page.url()).searchParams.get('time'), '21.30', key);
    // The button has gone with its step; the keys are the screen's again.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', key);
    await page.keyboard.type('14');
    await page.keyboard.press('Enter');
    assert.equal(formFields(await waitForForm(page)).time, '21.30', key);
  }
  // Enter on a focused link follows it.
  await tabTo(page, 'edition');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  assert.equal(new URL(page.url()).search, '?extended');
  await closePage(page);
});

// Where the cursor is drawn, as a row and a column of the screen.
const cursorCell = (page) => page.evaluate(() => {
  const c = document.getElementById('cursor');
  if (c.hidden) return null;
  const s = document.getElementById('screen').getBoundingClientRect();
  const r = c.getBoundingClientRect();
  const cell = s.width / 80;
  return { row: Math.round((r.top - s.top) / r.height) + 1, column: Math.round((r.left - s.left) / cell) + 1 };
});

async function clickCell(page, row, column) {
  const s = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, cell: r.width / 80,
             pitch: document.querySelector('#screen .row').getBoundingClientRect().height };
  });
  await page.mouse.click(s.left + (column - 0.5) * s.cell, s.top + (row - 0.5) * s.pitch);
}

test('the whole calculation by mouse clicks alone, from the banner to the completion screen', async (t) => {
  const page = await openPage();
  let clicks = 0;
  const click = async (selector) => { await page.click(selector); clicks += 1; };
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  await click('#continue');
  await waitForText(page, 'An Astronomical Calculator');
  await click('#continue');
  await waitForForm(page);
  // A click on a field's cell puts the cursor there, down to another field and back up.
  for (const [row, column] of [[18, 41], [14, 40], [19, 39]]) {
    await clickCell(page, row, column);
    clicks += 1;
    await page.waitForFunction(([r, c]) => {
      const e = document.getElementById('cursor');
      const s = document.getElementById('screen').getBoundingClientRect();
      const b = e.getBoundingClientRect();
      return !e.hidden && Math.round((b.top - s.top) / b.height) + 1 === r &&
             Math.round((b.left - s.left) / (s.width / 80)) + 1 === c;
    }, [row, column], { timeout: 5000 }).catch(async () => {
      assert.fail(`the click on ${row}:${column} left the cursor at ${JSON.stringify(await cursorCell(page))}`);
    });
  }
  // Beyond a field's end the cursor stays on its last cell.
  await clickCell(page, 13, 60);
  await page.waitForFunction(() => document.getElementById('cursor').style.top !== '');
  await new Promise((r) => setTimeout(r, 400));
  assert.deepEqual(await cursorCell(page), { row: 13, column: 39 });
  await click('#calculate');
  await waitForText(page, 'Output Options');
  assert.ok(await page.isHidden('#choices [data-choice="15"]'), 'the classic edition has no almanac option');
  await click('#choices [data-choice="2"]');
  const printed = printedPages(['--zone', '2', '--time', '21.30', '--date', '4/7/1994', '--lat', '40.4', '--long', '80',
                                '--option', '2']);
  await waitFor(page, (r) => showsPage(r, printed[0]), 'the Sun page');
  await click('#continue');
  await waitForText(page, 'Calculations completed for:');
  await click('#quit');
  await page.waitForFunction(() => document.body.dataset.ended === '0');
  t.diagnostic(`the banner to the end in ${clicks + 1} clicks`);
  await closePage(page);
});

test('only the keys the program reads are kept from the browser', async () => {
  const page = await openPage();
  await startToForm(page);
  const kept = await page.evaluate(() => {
    const cases = [['F1'], ['F5'], ['F10'], ['Tab'], ['Home'], ['PageDown'], ['Delete'], ['f', { altKey: true }],
                   ['a'], ['Enter'], ['Backspace'], ['Escape'], ['ArrowUp'], ['c', { altKey: true, code: 'KeyC' }],
                   ['x', { altKey: true, code: 'KeyX' }]];
    return cases.map(([key, extra]) => {
      const event = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...(extra || {}) });
      document.body.dispatchEvent(event);
      return `${extra && extra.altKey ? 'Alt+' : ''}${key}: ${event.defaultPrevented ? 'kept' : 'browser'}`;
    });
  });
  assert.deepEqual(kept, ['F1: browser', 'F5: browser', 'F10: browser', 'Tab: browser', 'Home: browser',
                          'PageDown: browser', 'Delete: browser', 'Alt+f: browser', 'a: kept', 'Enter: kept',
                          'Backspace: kept', 'Escape: kept', 'ArrowUp: kept', 'Alt+c: kept', 'Alt+x: kept']);
  await closePage(page);
});

// An image (an address `page` may load) as RGBA: { width, height, data }.
async function imagePixels(page, src) {
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, data: Array.from(g.getImageData(0, 0, image.width, image.height).data) };
  }, src);
}

// A screenshot of `clip` read back as RGBA in a page of a context of its own, whose
// ratio does not scale the image: { width, height, data }.
async function clipPixels(page, clip, options = {}) {
  const png = await page.screenshot({ clip, ...options });
  const reader = await page.context().browser().newPage();
  const pixels = await imagePixels(reader, 'data:image/png;base64,' + png.toString('base64'));
  await reader.close();
  return pixels;
}

// The pixels of a part of the page's screenshot: a function of x and y (page
// coordinates) giving [r, g, b].
async function screenshotPixels(page, clip) {
  const pixels = await clipPixels(page, clip);
  return (x, y) => {
    const i = ((y - clip.y) * pixels.width + (x - clip.x)) * 4;
    return pixels.data.slice(i, i + 3);
  };
}

test('box lines join without gaps: whole-pixel rows and cells at every width', async (t) => {
  const page = await openPage();
  await startToForm(page);
  for (const width of [640, 800, 1024, 1280, 1366, 1600, 1920]) {
    await page.setViewportSize({ width, height: width === 1280 ? 800 : Math.round(width * 0.6) });
    await page.waitForTimeout(100);
    const grid = await page.evaluate(() => {
      const rows = [...document.querySelectorAll('#screen .row')].map((r) => r.getBoundingClientRect());
      const screen = document.getElementById('screen').getBoundingClientRect();
      return { tops: rows.map((r) => r.top), heights: rows.map((r) => r.height), width: screen.width, left: screen.left };
    });
    const pitch = grid.heights[0];
    assert.ok(Number.isInteger(pitch), `rows ${pitch} px high at ${width}`);
    assert.ok(Number.isInteger(grid.width / COLUMNS), `cells ${grid.width / COLUMNS} px wide at ${width}`);
    grid.tops.forEach((top, i) => assert.equal(top, grid.tops[0] + i * pitch, `row ${i + 1} at ${width}`));
    assert.ok(grid.width <= width && grid.left >= 0);
    if (width === 1280) t.diagnostic(`1280x800: cells ${grid.width / COLUMNS} x ${pitch} px`);
  }

  // Down the form's left frame (the double line of ║ and ╟ from row 2 to row 24): every
  // pixel of each of its two lines, row boundaries included, is drawn in the line's
  // colour.
  for (const width of [640, 1280, 1920]) {
    await page.setViewportSize({ width, height: width === 1280 ? 800 : Math.round(width * 0.6) });
    await page.waitForTimeout(100);
    const rows = await screenRows(page);
    for (let r = 2; r <= 24; ++r) assert.match(at(rows, r, 1, 1), /[\u2551\u255f]/, `row ${r} starts with a double line`);
    const box = await page.evaluate(() => {
      const s = document.getElementById('screen').getBoundingClientRect();
      const row = document.querySelectorAll('#screen .row')[0].getBoundingClientRect();
      const cell = document.querySelector('#screen .row:nth-child(4) > span');
      return { left: s.left, top: s.top, cell: s.width / 80, pitch: row.height,
               background: getComputedStyle(cell).backgroundColor };
    });
    // The first cell's column, from the screen's top to its bottom.
    const clip = { x: Math.round(box.left), y: Math.round(box.top), width: Math.round(box.cell),
                   height: Math.round(25 * box.pitch) };
    const px = await screenshotPixels(page, clip);
    const [br, bg, bb] = box.background.match(/\d+/g).map(Number);
    const isBackground = ([r, g, b]) => Math.abs(r - br) + Math.abs(g - bg) + Math.abs(b - bb) < 60;
    // The line's columns: the pixels across the cell that are not background in the
    // middle of row 10.
    const middle = Math.round(box.top + 9.5 * box.pitch);
    const lineColumns = [];
    for (let x = Math.round(box.left); x < Math.round(box.left + box.cell); ++x)
      if (!isBackground(px(x, middle))) lineColumns.push(x);
    assert.ok(lineColumns.length >= 2, `no double line found at ${width}`);
    // The two lines' central columns.
    const strokes = [lineColumns[0], lineColumns[lineColumns.length - 1]];
    for (const x of strokes) {
      const gaps = [];
      for (let y = Math.round(box.top + 1 * box.pitch); y < Math.round(box.top + 24 * box.pitch); ++y)
        if (isBackground(px(x, y))) gaps.push(y);
      assert.deepEqual(gaps, [], `background pixels on the line at x=${x}, width ${width}`);
    }
  }
  await closePage(page);
});

// The pixels of a part of the page in device pixels: a function of x and y counted in
// device pixels from the clip's corner.
async function devicePixels(page, clip) {
  const pixels = await clipPixels(page, clip, { scale: 'device' });
  const at = (x, y) => pixels.data.slice((y * pixels.width + x) * 4, (y * pixels.width + x) * 4 + 3);
  return { at, width: pixels.width, height: pixels.height };
}

test('at device-pixel ratios 1, 2, 2.625 and 3 the cells are whole device pixels and the double frame has no gap', async (t) => {
  const cases = [
    { deviceScaleFactor: 1, viewport: { width: 1280, height: 800 } },
    { deviceScaleFactor: 2, viewport: { width: 1280, height: 800 } },
    { deviceScaleFactor: 2.625, viewport: { width: 412, height: 915 }, isMobile: true, hasTouch: true },
    { deviceScaleFactor: 3, viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
    { deviceScaleFactor: 3, viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true },
  ];
  for (const c of cases) {
    const what = `ratio ${c.deviceScaleFactor} at ${c.viewport.width}x${c.viewport.height}`;
    const context = await browser.newContext(c);
    const page = await context.newPage();
    await page.goto(origin + '/');
    await startToForm(page);
    const box = await page.evaluate(() => {
      const s = document.getElementById('screen').getBoundingClientRect();
      const rows = [...document.querySelectorAll('#screen .row')].map((r) => r.getBoundingClientRect().top);
      const cell = document.querySelector('#screen .row:nth-child(4) > span');
      return { left: s.left + window.scrollX, top: s.top + window.scrollY, width: s.width, rows,
               background: getComputedStyle(cell).backgroundColor };
    });
    const ratio = c.deviceScaleFactor;
    const cell = (box.width / COLUMNS) * ratio;
    const pitch = (box.rows[1] - box.rows[0]) * ratio;
    assert.ok(Math.abs(cell - Math.round(cell)) < 1e-3, `${what}: cells ${cell} device px wide`);
    assert.ok(Math.abs(pitch - Math.round(pitch)) < 1e-3, `${what}: rows ${pitch} device px high`);
    box.rows.forEach((top, i) => assert.ok(Math.abs((top - box.rows[0]) * ratio - i * Math.round(pitch)) < 1e-3,
                                           `${what}: row ${i + 1} at ${(top - box.rows[0]) * ratio} device px`));
    t.diagnostic(`${what}: cells ${Math.round(cell)} x ${Math.round(pitch)} device px`);
    // The first column, rows 2 to 24: the two lines of ║ each drawn down every device pixel.
    const px = await devicePixels(page, { x: box.left, y: box.top, width: box.width / COLUMNS, height: box.rows[24] - box.rows[0] + (box.rows[1] - box.rows[0]) });
    const [br, bg, bb] = box.background.match(/\d+/g).map(Number);
    const isBackground = ([r, g, b]) => Math.abs(r - br) + Math.abs(g - bg) + Math.abs(b - bb) < 60;
    const middle = Math.round(9.5 * pitch);
    const lineColumns = [];
    for (let x = 0; x < px.width; ++x) if (!isBackground(px.at(x, middle))) lineColumns.push(x);
    assert.ok(lineColumns.length >= 2, `${what}: no double line found`);
    for (const x of [lineColumns[0], lineColumns[lineColumns.length - 1]]) {
      const gaps = [];
      for (let y = Math.round(pitch); y < Math.round(24 * pitch) && y < px.height; ++y)
        if (isBackground(px.at(x, y))) gaps.push(y);
      assert.deepEqual(gaps, [], `${what}: background pixels down the line at x=${x}`);
    }
    await context.close();
  }
});

test('an idle page is idle: the blinking cursor costs next to nothing', async (t) => {
  const page = await openPage();
  await startToForm(page);
  // The cursor is shown (it may be in the off half of its blink).
  assert.equal(await page.evaluate(() => document.getElementById('cursor').hidden), false);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // The cursor goes on blinking meanwhile: its changes are counted.
  await page.evaluate(() => {
    window.blinks_ = 0;
    new MutationObserver(() => { window.blinks_ += 1; })
      .observe(document.getElementById('cursor'), { attributes: true, attributeFilter: ['class'] });
  });
  const before = await busy();
  const start = Date.now();
  await new Promise((r) => setTimeout(r, 10000));
  const share = (await busy() - before) / ((Date.now() - start) / 1000);
  const blinks = await page.evaluate(() => window.blinks_);
  t.diagnostic(`main thread busy ${(share * 100).toFixed(2)} % of 10 idle seconds`);
  assert.ok(share < 0.03, `the idle page kept the main thread ${(share * 100).toFixed(1)} % busy`);
  assert.ok(blinks >= 30 && blinks <= 45, `the cursor changed ${blinks} times in 10 s`);
  await closePage(page);
});

test('on a phone: the screen fits the width on every load, taps bring the keyboard, on-screen keys', async () => {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const context = await browser.newContext(phone);
  for (let load = 0; load < 20; ++load) {
    const page = await context.newPage();
    await page.goto(origin + '/');
    await waitForText(page, 'S  O  F  T  W  A  R  E');
    const fit = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      let leftmost = Infinity, rightmost = -Infinity;
      for (const e of document.querySelectorAll('body *')) {
        const b = e.getBoundingClientRect();
        if (b.width === 0 && b.height === 0) continue;
        leftmost = Math.min(leftmost, b.left);
        rightmost = Math.max(rightmost, b.right);
      }
      return { scrollWidth: document.documentElement.scrollWidth, innerWidth: window.innerWidth,
               left: r.left, right: r.right, leftmost, rightmost };
    });
    assert.ok(fit.scrollWidth <= fit.innerWidth, `load ${load}: ${JSON.stringify(fit)}`);
    assert.ok(fit.left >= 0 && fit.right <= fit.innerWidth, `load ${load}: ${JSON.stringify(fit)}`);
    assert.ok(fit.leftmost >= 0 && fit.rightmost <= fit.innerWidth, `load ${load}: ${JSON.stringify(fit)}`);
    assert.ok(fit.right - fit.left >= fit.innerWidth * 0.8, `load ${load}: the screen is narrow: ${JSON.stringify(fit)}`);
    if (load < 19) await page.close();
  }
  const [page] = context.pages();
  assert.ok(await page.isVisible('#keypad'));
  // A tap on the screen focuses the field the phone's keyboard types into.
  await page.tap('#screen');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await page.tap('#keypad button:text-is("Enter")');
  await waitForText(page, 'An Astronomical Calculator');
  await page.tap('#keypad [aria-label="Down"]');
  await waitForText(page, 'Time zone number');
  // What the keyboard types arrives as input events.
  await page.keyboard.insertText('7');
  await waitFor(page, (r) => at(r, 13, 39, 1) === '7', 'the typed zone');
  await page.tap('#keypad button:text-is("Enter")');
  await page.keyboard.insertText('08.45');
  await waitFor(page, (r) => at(r, 14, 39, 5) === '08.45', 'the typed time');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await page.tap('#keypad button:text-is("Alt-C")');
  await waitForText(page, 'Output Options');
  // Backspace as a phone's keyboard sends it, an input event that deleted the field's
  // content: 3 is taken back, and 2 shows the Sun.
  await page.keyboard.insertText('3');
  await page.evaluate(() => {
    const typing = document.getElementById('typing');
    typing.value = '';
    typing.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
  });
  await page.keyboard.insertText('2');
  await page.tap('#keypad button:text-is("Enter")');
  await waitForText(page, 'Data for the Sun');
  // On its side the screen fills the width.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(100);
  const wide = await page.evaluate(() => ({ w: document.getElementById('screen').getBoundingClientRect().width,
                                            scroll: document.documentElement.scrollWidth, inner: window.innerWidth }));
  assert.ok(wide.w >= wide.inner - 20 && wide.scroll <= wide.inner, JSON.stringify(wide));
  await context.close();
});

test('a second visit works offline', async () => {
  // A server of its own, stopped for the second visit.
  const own = await serve(path.resolve(pageDir));
  const ownOrigin = `http://127.0.0.1:${own.address().port}`;
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const page = await context.newPage();
    await page.goto(ownOrigin + '/?zone=3');
    await waitForText(page, 'S  O  F  T  W  A  R  E');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const cache = (await caches.keys()).find((k) => k.startsWith('skymerion-'));
      return cache && (await (await caches.open(cache)).keys()).length >= 12;
    });
    own.closeAllConnections();
    await new Promise((resolve) => own.close(resolve));
    await context.setOffline(true);
    await page.reload();
    const form = await startToForm(page);
    assert.equal(at(form, 13, 39, 1), '3');
    assert.deepEqual(await page.evaluate(() => document.body.dataset.failed || ''), '');
  } finally {
    await context.close();
    own.close();
  }
});

// ---- when the page cannot start

const replaced = new Map();  // files the server answers with other bytes, as if damaged

test('a missing or damaged file is named with what to do; a slow one shows a loading note', async () => {
  const cases = [
    { file: 'skymerion.wasm', withhold: true, says: /skymerion\.wasm is missing from the server \(HTTP 404\)/ },
    { file: 'skymerion.wasm', bytes: Buffer.from('not a WebAssembly module'),
      says: /skymerion\.wasm is damaged or belongs to another build/ },
    { file: 'skymerion.js', withhold: true, says: /skymerion\.js is missing from the server \(HTTP 404\)/ },
    { file: 'skymerion.js', bytes: Buffer.from('var Module = Module || {}; this is not a script ('),
      says: /skymerion\.js is damaged or belongs to another build/ },
    { file: 'page.js', withhold: true, says: /page\.js is missing from the server/ },
  ];
  for (const c of cases) {
    if (c.withhold) withheld.add(c.file);
    if (c.bytes) replaced.set(c.file, c.bytes);
    try {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
      const page = await context.newPage();
      await page.goto(origin + '/');
      await page.waitForFunction(() => document.body.dataset.failed === '1');
      const text = await page.textContent('#message');
      assert.match(text, c.says, `${c.file}: ${text}`);
      assert.match(text, /Copy the whole page folder/);
      assert.ok(await page.isVisible('#message'));
      await context.close();
    } finally {
      withheld.clear();
      replaced.clear();
    }
  }

  // Slow: a note instead of a black page until the program draws.
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.route('**/skymerion.wasm', async (route) => {
    await new Promise((r) => setTimeout(r, 1500));
    await route.continue();
  });
  await page.goto(origin + '/');
  await page.waitForTimeout(500);
  assert.equal(await page.textContent('#message'), 'Loading Skymerion I\u2026');
  assert.ok(await page.isVisible('#message'));
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  assert.ok(!(await page.isVisible('#message')));
  await context.close();
});

test("a missing or damaged screen library or zone database is named as the page's fault, with a retry", async () => {
  const cases = [
    { file: 'skymr1.slb', withhold: true, at: '/',
      says: /skymr1\.slb is missing from the server \(HTTP 404\)\. Skymerion I cannot show its screens/ },
    { file: 'skymr1.slb', bytes: Buffer.from('not a screen library'), at: '/',
      says: /skymr1\.slb as the server gave it could not be read: it is damaged or belongs to another build/ },
    { file: 'zoneinfo.dat', withhold: true, at: '/?extended',
      says: /zoneinfo\.dat is missing from the server \(HTTP 404\)\. Time zones by name cannot be read/ },
    { file: 'zoneinfo.dat', bytes: Buffer.from('{"files": 3'), at: '/?extended',
      says: /zoneinfo\.dat is damaged or belongs to another build/ },
  ];
  for (const c of cases) {
    if (c.withhold) withheld.add(c.file);
    if (c.bytes) replaced.set(c.file, c.bytes);
    try {
      const page = await openAt(c.at, { timezoneId: 'Europe/Berlin' });
      await page.waitForSelector('#fault', { state: 'visible' });
      const text = await page.textContent('#fault');
      assert.match(text, c.says, `${c.file}: ${text}`);
      assert.match(text, /This page is at fault, not you/);
      // Without the zone database the program still runs, in numbered zones and offsets.
      if (c.file === 'zoneinfo.dat') await startToForm(page);
      withheld.clear();
      replaced.clear();
      await Promise.all([page.waitForNavigation(), page.click('#fault-retry')]);
      await waitForText(page, 'S  O  F  T  W  A  R  E');
      assert.ok(!(await page.isVisible('#fault')), c.file);
      await closePage(page);
    } finally {
      withheld.clear();
      replaced.clear();
    }
  }
});

test('opened as a file it says to serve the folder; without scripts it says to allow them', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto('file://' + path.resolve(pageDir, 'index.html'));
  await page.waitForFunction(() => document.body.dataset.failed === '1');
  assert.match(await page.textContent('#message'), /python3 -m http\.server 8000.*http:\/\/localhost:8000\//);
  await context.close();

  const noScripts = await browser.newContext({ viewport: { width: 1280, height: 800 }, javaScriptEnabled: false });
  const quiet = await noScripts.newPage();
  await quiet.goto(origin + '/');
  assert.match(await quiet.innerText('body'), /scripts turned off.*Allow scripts for this page/s);
  assert.ok(!(await quiet.isVisible('#message')), 'no loading note that would never end');
  await noScripts.close();
});

// ---- today's sky: the extended form in the visitor's zone

const zoneField = (rows) => at(rows, 13, 39, 32).trimEnd();
const BERLIN_NIGHT = { date: '21/12/2026', time: '20.00', lat: '52.5', long: '-13.4' };
const KATHMANDU_NIGHT = { date: '21/12/2026', time: '20.00', lat: '27.7', long: '-85.3' };
const LA_PAZ_NIGHT = { date: '21/12/2026', time: '20.00', lat: '-16.5', long: '68.15' };
const observationQuery = (o) => `date=${o.date}&time=${o.time}&lat=${o.lat}&long=${o.long}`;
const observationArgs = (o) => ['--date', o.date, '--time', o.time, '--lat', o.lat, '--long', o.long];

// From the form to the Sun page (option 2), which must be skymerion-print's.
async function calculateSun(page, printArgs) {
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  const printed = printedPages([...printArgs, '--option', '2']);
  await walkPages(page, printed, ['sun']);
  return printed[0];
}

test("today's sky starts in the browser's zone: Berlin's CET, Kathmandu's +0545 on the Sun page", async () => {
  const cases = [
    { timezoneId: 'Europe/Berlin', observation: BERLIN_NIGHT, abbreviation: 'CET' },
    { timezoneId: 'Asia/Kathmandu', observation: KATHMANDU_NIGHT, abbreviation: '+0545' },
  ];
  for (const c of cases) {
    // No zone in the address and the bundled numbered zone stored: the browser's zone.
    const page = await openAt('/?extended&' + observationQuery(c.observation), { timezoneId: c.timezoneId });
    const form = await startToForm(page);
    // The zone by the browser's own name for it (Chromium calls Asia/Kathmandu by its
    // older name Asia/Katmandu, which the database has as an alias).
    const own = await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone);
    assert.equal(zoneField(form), own);
    assert.equal(await page.textContent('#note'), '');
    const sun = await calculateSun(page, ['--tz', own, ...observationArgs(c.observation)]);
    assert.ok(sun.some((line) => line.includes(`at 20:00 ${c.abbreviation} Lat=`)), sun.join('\n'));
    // The accepted zone goes into the address by its name.
    assert.equal(new URL(page.url()).search, `?tz=${own}&${observationQuery(c.observation)}`);
    await closePage(page);
  }
});

// The extended form's option 15 reaches the page through the shared main flow: the
// day's almanac as skymerion-print --almanac prints it, then the chart in characters.
test("option 15 of the extended form shows the day's almanac and its chart; elevation= lowers its horizon", async () => {
  const cases = [
    { zone: 'Europe/Berlin', observation: BERLIN_NIGHT },
    // 3640 m up: risings and settings on the horizon lowered by its dip, as --elevation.
    { zone: 'America/La_Paz', observation: LA_PAZ_NIGHT, elevation: '3640' },
  ];
  for (const c of cases) {
    const elevation = c.elevation ? `&elevation=${c.elevation}` : '';
    const page = await openAt(`/?extended&tz=${c.zone}&` + observationQuery(c.observation) + elevation);
    await startToForm(page);
    await page.keyboard.press('Alt+c');
    await waitForText(page, 'Enter your choice (1-15):');
    // The address after the calculation keeps the observer's height.
    assert.equal(new URL(page.url()).search, `?tz=${c.zone}&${observationQuery(c.observation)}${elevation}`);
    await page.click('#choices [data-choice="15"]');
    const table = execFileSync(printTool, ['--almanac', '--tz', c.zone, ...observationArgs(c.observation),
                                           ...(c.elevation ? ['--elevation', c.elevation] : [])],
      { encoding: 'utf8' }).replace(/\n$/, '').split('\n');
    const rows = await waitForText(page, `Almanac ${c.observation.date}`);
    table.forEach((line, r) => assert.ok(rowShows(rows[r], line), `${c.zone} row ${r + 1}: ${line}\n${rows[r]}`));
    await page.keyboard.press('Enter');
    const chart = await waitForText(page, `Local time, ${c.zone}`);
    assert.ok(chart.some((r) => r.includes('S Sun  M Moon')), chart.join('\n'));
    await page.keyboard.press('Enter');
    await waitForText(page, 'Calculations completed for:');
    await closePage(page);
  }
});

test("a zone without a place stands at its principal place; place= names one", async () => {
  const place = (rows) => [at(rows, 18, 39, 6).trimEnd(), at(rows, 19, 39, 7).trimEnd()];
  // The browser's zone over the bundled observation of zone 2 (Pittsburgh's place): the
  // zone's own place from the database's zone1970.tab, on the form and in the note.
  let page = await openAt('/?extended', { timezoneId: 'Asia/Tokyo' });
  let form = await startToForm(page);
  assert.equal(zoneField(form), 'Asia/Tokyo');
  assert.deepEqual(place(form), ['35.65', '-139.74']);
  assert.equal(at(form, 20, 4, 58), "Place: Tokyo, 35.65 N 139.74 E, the zone's principal place");
  assert.equal(await page.textContent('#note'),
               'The place is Tokyo, 35.65 N 139.74 E, the principal place of Asia/Tokyo in the zone database.');
  await closePage(page);

  // The address's zone without a place, whatever the browser's zone: the place the
  // pages are computed for is the one skymerion-print takes for --place.
  page = await openAt('/?tz=America/New_York&date=21/12/2026&time=20.00', { timezoneId: 'Europe/Berlin' });
  form = await startToForm(page);
  assert.deepEqual(place(form), ['40.71', '74.01']);
  assert.match(await page.textContent('#note'), /^The place is New York, 40\.71 N 74\.01 W, /);
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  const sun = await waitForText(page, 'Data for the Sun');
  const printed = printedPages(['--place', 'new york', '--date', '21/12/2026', '--time', '20.00', '--option', '2']);
  const header = 'Astronomical Data for 21/12/2026 at 20:00 EST Lat= 40.71 Long= 74.01';
  assert.ok(printed[0].some((line) => line.includes(header)), printed[0].join('\n'));
  assert.ok(sun.some((row) => row.includes(header)), sun.join('\n'));
  await closePage(page);

  // place= by name, in any case and with underscores; a name the table lacks is named.
  page = await openAt('/?place=sao_PAULO&date=1/1/2026&time=12.00', { timezoneId: 'Europe/Berlin' });
  form = await startToForm(page);
  assert.equal(zoneField(form), 'America/Sao_Paulo');
  assert.deepEqual(place(form), ['-23.53', '46.62']);
  await closePage(page);
  page = await openAt('/?place=Berln', { timezoneId: 'Europe/Berlin' });
  await startToForm(page);
  assert.match(await page.textContent('#note'), /place "Berln" is not a place of the zone database; did you mean Berlin\?/);
  await closePage(page);
});

// The classic edition on a stored observation the extended form saved: the extended form,
// saying so, rather than the classic form drawing the zone name over its hint. Its keys
// edit as a line editor's.
test('a stored observation of the extended form opens that form in the classic edition', async () => {
  const page = await openAt('/?tz=Europe/Berlin&' + observationQuery(BERLIN_NIGHT), { timezoneId: 'Europe/Berlin' });
  await startToForm(page);
  await calculateSun(page, ['--tz', 'Europe/Berlin', ...observationArgs(BERLIN_NIGHT)]);
  await Promise.all([page.waitForNavigation(), page.click('#edition')]);
  assert.equal(new URL(page.url()).search, '');
  let form = await startToForm(page);
  assert.ok(form.some((r) => r.includes('Zone number, name or offset')), form.join('\n'));
  assert.equal(at(form, 13, 39, 41).trimEnd(), 'Europe/Berlin');
  assert.equal(at(form, 24, 3, 71), 'This observation was saved by the extended form: it opens in that form.');
  // End, Backspace and Home in the zone field, then a refusal that names its field.
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Home');
  await page.keyboard.press('Delete');
  form = await waitFor(page, (r) => at(r, 13, 39, 13) === 'urope/Berli  ', 'the edited zone');
  await page.keyboard.press('Alt+c');
  form = await waitFor(page, (r) => r[22].includes('Zone "urope/Berli"'), 'the refusal (on two rows)');
  assert.deepEqual(await visibleButtons(page), ['calculate', 'now', 'locate', 'leave']);
  await closePage(page);
});

test('tz and utc-offset in the address: the form takes them, the address gives them back; bad ones are named', async () => {
  // The address's zone, not the browser's.
  const berlin = '?tz=Europe/Berlin&' + observationQuery(BERLIN_NIGHT);
  let page = await openAt('/' + berlin, { timezoneId: 'America/New_York' });
  let form = await startToForm(page);
  assert.deepEqual({ ...formFields(form), zone: zoneField(form) },
                   { zone: 'Europe/Berlin', time: '20.00', day: '21', month: '12', year: '2026', lat: '52.5',
                     long: '-13.4' });
  await calculateSun(page, ['--tz', 'Europe/Berlin', ...observationArgs(BERLIN_NIGHT)]);
  assert.equal(new URL(page.url()).search, berlin);
  // The address calculated opens the same observation again.
  await page.goto(page.url());
  form = await startToForm(page);
  assert.equal(zoneField(form), 'Europe/Berlin');
  assert.equal(formFields(form).year, '2026');
  await closePage(page);

  // An offset: its sign survives the round trip.
  page = await openAt('/?utc-offset=%2B5.45&' + observationQuery(KATHMANDU_NIGHT), { timezoneId: 'Europe/Berlin' });
  form = await startToForm(page);
  assert.equal(zoneField(form), '+5.45');
  await calculateSun(page, ['--utc-offset', '+5.45', ...observationArgs(KATHMANDU_NIGHT)]);
  assert.equal(new URL(page.url()).search, '?utc-offset=%2B5.45&' + observationQuery(KATHMANDU_NIGHT));
  await closePage(page);

  // A name the database lacks: the note says so, and the form keeps the stored observation
  // (in the browser's zone, as no zone of the address is used).
  page = await openAt('/?tz=Europe/Atlantis&date=1/1/2026', { timezoneId: 'Europe/Berlin' });
  form = await startToForm(page);
  const note = await page.textContent('#note');
  assert.match(note, /^The address's observation is not used: tz: .*Europe\/Atlantis.*\.$/);
  assert.equal(zoneField(form), 'Europe/Berlin');
  assert.equal(formFields(form).year, '1994');
  await closePage(page);
});

test("Chatham's Sun and Moon pages are skymerion-print's, on the clock in force at 12:45 ahead", async () => {
  const chatham = { date: '27/9/2026', time: '20.00', lat: '-43.95', long: '176.55' };
  const page = await openAt('/?tz=Pacific/Chatham&' + observationQuery(chatham), { timezoneId: 'Europe/Berlin' });
  await startToForm(page);
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  const printed = printedPages(['--tz', 'Pacific/Chatham', ...observationArgs(chatham), '--option', '1']);
  // The searched sunrise of the local date, not the pass's hours past midnight.
  assert.ok(printed[0].some((line) => /Sunrise for Date and Location = +7 hr 12 min \+1345/.test(line)),
            printed[0].join('\n'));
  await walkPages(page, printed.slice(0, 2), ['sun', 'moon']);
  await closePage(page);
});

// The date the browser's clock gives in a zone, as the form writes it.
function todayIn(timeZone) {
  const parts = Object.fromEntries(new Intl.DateTimeFormat('en-GB', { timeZone, day: 'numeric', month: 'numeric',
                                                                       year: 'numeric' })
    .formatToParts(new Date()).map((p) => [p.type, p.value]));
  // en-GB writes "05" for a numeric day; the form writes 5.
  const bare = (text) => String(Number(text));
  return { day: bare(parts.day), month: bare(parts.month), year: parts.year };
}

test("now fills today's date in the browser's zone, at start and with Alt-N", async () => {
  // Kiritimati is 14 hours ahead of UTC: for most of the day its date is not UTC's.
  const timezoneId = 'Pacific/Kiritimati';
  const before = todayIn(timezoneId);
  const page = await openAt('/?now', { timezoneId });
  const form = await startToForm(page);
  const after = todayIn(timezoneId);
  const shown = (rows) => ({ day: formFields(rows).day, month: formFields(rows).month, year: formFields(rows).year });
  assert.equal(zoneField(form), timezoneId);
  assert.ok([before, after].some((d) => JSON.stringify(d) === JSON.stringify(shown(form))),
            `the form shows ${JSON.stringify(shown(form))}, today there is ${JSON.stringify(after)}`);

  // Alt-N on another date, and the Now button.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.type('0');  // a day the clock never writes
  await waitFor(page, (r) => formFields(r).day.startsWith('0'), 'the typed day');
  await page.keyboard.press('Alt+n');
  const filled = await waitFor(page, (r) => formFields(r).day === todayIn(timezoneId).day, 'the date of now');
  assert.equal(shown(filled).year, todayIn(timezoneId).year);
  assert.ok(await page.isVisible('#now'));
  await closePage(page);
});

test('a link switches between the editions; the classic one starts as before', async (t) => {
  const page = await openAt('/', { timezoneId: 'Europe/Berlin' });
  const banner = async () => {
    await waitForText(page, 'S  O  F  T  W  A  R  E');
    return page.evaluate(() => performance.now());
  };
  const plain = await banner();
  assert.equal(await page.textContent('#edition'), 'Today\u2019s sky (any year, your time zone)');
  let form = await startToForm(page);
  assert.equal(at(form, 13, 6, 16), 'Time zone number');
  assert.equal(formFields(form).zone, '2');
  assert.deepEqual(await visibleButtons(page), ['calculate', 'locate', 'leave']);

  await Promise.all([page.waitForNavigation(), page.click('#edition')]);
  assert.equal(new URL(page.url()).search, '?extended');
  const extended = await banner();
  t.diagnostic(`navigation to the banner: ${plain.toFixed(0)} ms classic, ${extended.toFixed(0)} ms extended`);
  assert.equal(await page.textContent('#edition'), 'Classic 1900\u20131999 edition');
  form = await startToForm(page);
  assert.ok(form.some((r) => r.includes('Zone number, name or offset')));
  assert.equal(zoneField(form), 'Europe/Berlin');
  assert.deepEqual(await visibleButtons(page), ['calculate', 'now', 'locate', 'leave']);

  await Promise.all([page.waitForNavigation(), page.click('#edition')]);
  assert.equal(new URL(page.url()).search, '');
  form = await startToForm(page);
  assert.equal(at(form, 13, 6, 16), 'Time zone number');
  assert.equal(formFields(form).zone, '2');
  await closePage(page);
});

test('a second visit offline in the extended form still resolves a named zone', async () => {
  const own = await serve(path.resolve(pageDir));
  const ownOrigin = `http://127.0.0.1:${own.address().port}`;
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId: 'Asia/Kathmandu' });
  try {
    const page = await context.newPage();
    await page.goto(ownOrigin + '/');
    await waitForText(page, 'S  O  F  T  W  A  R  E');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const cache = (await caches.keys()).find((k) => k.startsWith('skymerion-'));
      return cache && (await (await caches.open(cache)).match('zoneinfo.dat')) !== undefined;
    });
    own.closeAllConnections();
    await new Promise((resolve) => own.close(resolve));
    await context.setOffline(true);
    await page.goto(ownOrigin + '/?tz=Europe/Berlin&' + observationQuery(BERLIN_NIGHT));
    const form = await startToForm(page);
    assert.equal(zoneField(form), 'Europe/Berlin');
    assert.equal(await page.textContent('#note'), '');
    const sun = await calculateSun(page, ['--tz', 'Europe/Berlin', ...observationArgs(BERLIN_NIGHT)]);
    assert.ok(sun.some((line) => line.includes('at 20:00 CET Lat=')));
  } finally {
    await context.close();
    own.close();
  }
});

test('a server that takes requests and never answers: a second visit starts from the copy', async (t) => {
  const own = await serve(path.resolve(pageDir));
  const ownOrigin = `http://127.0.0.1:${own.address().port}`;
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId: 'Asia/Tokyo' });
  try {
    const page = await context.newPage();
    await page.goto(ownOrigin + '/?extended');
    await waitForText(page, 'S  O  F  T  W  A  R  E');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const cache = (await caches.keys()).find((k) => k.startsWith('skymerion-'));
      return cache && (await (await caches.open(cache)).match('zoneinfo.dat')) !== undefined;
    });
    own.hung = true;
    own.closeAllConnections();
    // In either edition, the extended one with its zone database.
    for (const address of ['/?zone=3', '/?extended']) {
      const start = Date.now();
      await page.goto(ownOrigin + address, { waitUntil: 'commit' });
      await waitForText(page, 'S  O  F  T  W  A  R  E');
      const seconds = (Date.now() - start) / 1000;
      t.diagnostic(`${address} on a hung server: the banner after ${seconds.toFixed(2)} s`);
      assert.ok(seconds < 5, `the banner took ${seconds.toFixed(1)} s`);
    }
    const form = await startToForm(page);
    assert.equal(zoneField(form), 'Asia/Tokyo');
  } finally {
    await context.close();
    own.closeAllConnections();
    own.close();
  }
});

test('a first visit shows how much has come, and says so with a retry when nothing more comes', async (t) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  // The WebAssembly's first 300 kB come, then nothing.
  const wasm = fs.readFileSync(path.join(pageDir, 'skymerion.wasm'));
  const held = await serveHeld(wasm.subarray(0, 300000));
  await page.route('**/skymerion.wasm', (route) => route.continue({ url: `http://127.0.0.1:${held.address().port}/` }));
  const start = Date.now();
  await page.goto(origin + '/');
  await page.waitForFunction(() => /skymerion\.wasm 300 kB/.test(document.getElementById('progress').textContent));
  t.diagnostic(`progress: "${await page.textContent('#progress')}"`);
  assert.ok(!(await page.isVisible('#stalled')));
  await page.waitForSelector('#stalled', { state: 'visible', timeout: 15000 });
  const seconds = (Date.now() - start) / 1000;
  t.diagnostic(`the stalled message after ${seconds.toFixed(1)} s`);
  assert.ok(seconds >= 10 && seconds < 14, `stalled after ${seconds.toFixed(1)} s`);
  assert.match(await page.textContent('#stalled'), /Nothing has come from the server for 10 seconds/);
  // The network is back: the retry starts the program.
  await page.unroute('**/skymerion.wasm');
  await Promise.all([page.waitForNavigation(), page.click('#retry')]);
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  assert.ok(!(await page.isVisible('#stalled')));
  held.closeAllConnections();
  held.close();
  await context.close();
});

// A server that sends the given bytes of a longer file and then holds the connection.
function serveHeld(bytes) {
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'application/wasm', 'Content-Length': String(bytes.length * 3) });
      response.write(bytes);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

test('Use my location asks the browser only when pressed and puts its place on the form', async () => {
  const cases = [
    { query: '/', latitude: 52.52, longitude: 13.405, lat: '52.5', long: '-13.4' },
    { query: '/?extended', latitude: -33.8688, longitude: 151.2093, lat: '-33.87', long: '-151.21' },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId: 'Europe/Berlin',
      geolocation: { latitude: c.latitude, longitude: c.longitude }, permissions: ['geolocation'] });
    await context.addInitScript(() => {
      window.asked_ = 0;
      const ask = navigator.geolocation.getCurrentPosition.bind(navigator.geolocation);
      navigator.geolocation.getCurrentPosition = (...args) => { window.asked_ += 1; return ask(...args); };
    });
    const page = await context.newPage();
    page.foreign = [];
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    await page.goto(origin + c.query);
    await startToForm(page);
    assert.equal(await page.evaluate(() => window.asked_), 0, 'asked before the button');
    await page.click('#locate');
    const form = await waitFor(page, (r) => at(r, 18, 39, 7).trim() === c.lat && at(r, 19, 39, 7).trim() === c.long,
                               `${c.lat} ${c.long} on the form`);
    assert.equal(await page.evaluate(() => window.asked_), 1);
    assert.match(await page.textContent('#note'), /^Your place as the browser gives it/);
    assert.equal(formFields(form).time, '21.30', 'the other fields stay');
    await page.keyboard.press('Alt+c');
    await waitForText(page, 'Output Options');
    const address = new URL(page.url()).searchParams;
    assert.deepEqual([address.get('lat'), address.get('long')], [c.lat, c.long]);
    await closePage(page);
  }
});

test('each accepted observation is a history entry: Back returns to the one before; Copy link copies it', async () => {
  const page = await openAt('/' + LONDON_SHORTEST.query, { permissions: ['clipboard-read', 'clipboard-write'] });
  await startToForm(page);
  const length = await page.evaluate(() => window.history.length);
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  // The same observation again: no new entry.
  assert.equal(await page.evaluate(() => window.history.length), length);
  await page.keyboard.type('14');
  await page.keyboard.press('Enter');
  await waitForForm(page);
  await page.keyboard.press('Enter');
  await page.keyboard.type('06.45');
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  assert.equal(await page.evaluate(() => window.history.length), length + 1);
  assert.equal(new URL(page.url()).searchParams.get('time'), '06.45');
  await page.click('#copy');
  await page.waitForFunction(() => /^The link is copied/.test(document.getElementById('note').textContent));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
  assert.equal(new URL(page.url()).hash, '', 'the link does not navigate');
  // Back: the page opens the observation before, on the form.
  await Promise.all([page.waitForEvent('load'), page.goBack()]);
  const form = await startToForm(page);
  assert.equal(formFields(form).time, '20.00');
  assert.equal(new URL(page.url()).search, LONDON_SHORTEST.query);
  await closePage(page);
});

test('with reduced motion the effects are shown as their last frame', async () => {
  const page = await openAt('/', { reducedMotion: 'reduce' });
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  await page.evaluate(() => {
    const screen = document.getElementById('screen');
    window.frames_ = [];
    new MutationObserver(() => window.frames_.push(screen.textContent))
      .observe(screen, { childList: true, subtree: true, characterData: true });
  });
  const start = Date.now();
  await page.keyboard.press('Enter');
  await waitForText(page, 'Press any key');
  const seconds = (Date.now() - start) / 1000;
  const frames = await page.evaluate(() => window.frames_);
  // Every frame the page was given is the whole title (the push-up's 24 steps are not).
  const partial = frames.filter((f) => !f.includes('Press any key'));
  assert.deepEqual(partial.map((f) => f.replace(/\s+/g, ' ').slice(0, 80)), [], 'frames of the push-up');
  assert.ok(seconds < 1, `the title after ${seconds.toFixed(2)} s`);
  // Keys still work, Escape and a letter included.
  await page.keyboard.press('Enter');
  await waitForForm(page);
  await page.keyboard.press('Escape');
  await page.keyboard.press('c');
  await waitForText(page, 'Output Options');
  await closePage(page);
});

test("the manifest has no errors and its maskable icon's drawing lies inside the safe circle", async () => {
  const page = await openPage();
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  const cdp = await page.context().newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
  const icons = JSON.parse(manifest.data).icons;
  const maskable = icons.filter((i) => (i.purpose || 'any').split(' ').includes('maskable'));
  assert.equal(maskable.length, 1, JSON.stringify(icons));
  // Outside the circle of 80 % of the width a home screen may cut the icon away: only the
  // background there; inside, the frame's yellow.
  const { width: size, data } = await imagePixels(page, maskable[0].src);
  const background = [data[0], data[1], data[2]];
  let outside = 0;
  let yellow = 0;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const i = (y * size + x) * 4;
      const same = Math.abs(data[i] - background[0]) + Math.abs(data[i + 1] - background[1]) +
                   Math.abs(data[i + 2] - background[2]) < 30;
      const r = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2);
      if (!same && r > 0.4 * size) outside += 1;
      if (data[i] > 200 && data[i + 1] > 200 && data[i + 2] < 150) yellow += 1;
    }
  }
  const found = { size, outside, yellow, background };
  assert.equal(found.size, 512);
  assert.deepEqual(found.background, [0, 0, 170]);
  assert.equal(found.outside, 0, 'drawing outside the safe circle');
  assert.ok(found.yellow > 1000, `the frame: ${found.yellow} yellow pixels`);
  await closePage(page);
});

// To 15 %: near enough that a stale figure is found, far enough that every change to the
// program does not have to rewrite them.
test("the README's sizes of the page folder are this build's, to 15 %", async () => {
  const readme = fs.readFileSync(new URL('../../README.md', import.meta.url), 'utf8').replace(/\s+/g, ' ');
  const m = /The folder \(about ([\d.]+) MB, (\d+) kB gzipped as one archive; the WebAssembly is (\d+) kB, (\d+) kB gzipped\)/
    .exec(readme);
  assert.ok(m, 'the README gives the sizes');
  const dir = path.resolve(pageDir);
  const files = fs.readdirSync(dir).map((f) => path.join(dir, f)).filter((f) => fs.statSync(f).isFile());
  const folder = files.reduce((sum, f) => sum + fs.statSync(f).size, 0);
  const archive = execFileSync('sh', ['-c', 'tar -C "$0" -cf - . | gzip -9 | wc -c', dir], { encoding: 'utf8' });
  const wasm = fs.readFileSync(path.join(dir, 'skymerion.wasm'));
  const wasmGzip = execFileSync('gzip', ['-9', '-c'], { input: wasm, maxBuffer: 1 << 24 }).length;
  const cases = [['folder MB', Number(m[1]) * 1e6, folder], ['archive kB', Number(m[2]) * 1e3, Number(archive)],
                 ['wasm kB', Number(m[3]) * 1e3, wasm.length], ['wasm gzipped kB', Number(m[4]) * 1e3, wasmGzip]];
  for (const [what, said, measured] of cases)
    assert.ok(Math.abs(said - measured) <= 0.15 * measured, `${what}: the README says ${said}, the build has ${measured}`);
});

// The names of the text inputs in the browser's accessibility tree.
async function inputNames(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => n.role && n.role.value === 'textbox' && !n.ignored).map((n) => n.name && n.name.value);
}

test('on a phone the reading view gives the form as named inputs and the Sun page as a table', async (t) => {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const page = await openAt('/', phone);
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  assert.equal(await page.getAttribute('#reading-switch', 'aria-pressed'), 'true', 'on by default on a phone');
  await page.tap('#continue');
  await waitForText(page, 'An Astronomical Calculator');
  await page.tap('#continue');
  await waitForForm(page);
  await page.waitForSelector('#reading-form input');
  const names = await inputNames(page);
  for (const name of ['Time zone number (1 to 9)', 'Local time, hh.mm', 'Day of the month', 'Month', 'Year',
                      'Latitude, degrees, north +', 'Longitude, degrees, west +'])
    assert.ok(names.some((n) => n && n.startsWith(name)), `no input named "${name}" in ${JSON.stringify(names)}`);
  // A value the form refuses: the program's own message, in the reading view.
  await page.fill('#reading-field-0', '0');
  await page.tap('#reading-form button[type="submit"]');
  await page.waitForFunction(() => /Input data is incorrect/.test(document.getElementById('reading-message').textContent));
  await page.tap('#continue');
  await waitFor(page, (r) => !r[23].includes('Input data is incorrect'), 'the error line to go');
  // The observation typed into the inputs, then calculated.
  const o = { 0: '8', 1: '20.00', 2: '21', 3: '12', 4: '1999', 5: '52.5', 6: '-13.4' };
  for (const [i, v] of Object.entries(o)) await page.fill(`#reading-field-${i}`, v);
  await page.tap('#reading-form button[type="submit"]');
  await waitForText(page, 'Output Options');
  assert.equal(new URL(page.url()).search, LONDON_SHORTEST.query);
  await page.tap('#choices [data-choice="2"]');
  await waitForText(page, 'Data for the Sun');
  // Every "label = value" line of the printed page is a row of the table, at 16 px or more.
  const printed = printedPages([...LONDON_SHORTEST.args, '--option', '2'])[0];
  const expected = printed.filter((l) => l.includes(' = ')).map((l) => l.split(' = ').map((p) => p.trim()));
  await page.waitForFunction((n) => document.querySelectorAll('#reading-table tr').length === n, expected.length);
  const table = await page.evaluate(() => [...document.querySelectorAll('#reading-table tr')].map((tr) => {
    const [th, td] = tr.children;
    return { label: th.textContent, value: td.textContent, size: parseFloat(getComputedStyle(td).fontSize),
             right: td.getBoundingClientRect().right };
  }));
  assert.deepEqual(table.map((r) => [r.label, r.value]), expected);
  const smallest = Math.min(...table.map((r) => r.size));
  assert.ok(smallest >= 16, `table text ${smallest} px`);
  assert.ok(table.every((r) => r.right <= 390), 'the table fits the phone');
  assert.equal(await page.textContent('#reading-title'), 'Data for the Sun');
  t.diagnostic(`the Sun page: ${table.length} rows at ${smallest} px`);
  await closePage(page);
});

test('the live region says a screen once it is complete, not each frame of its effect', async () => {
  const page = await openPage();
  await waitForText(page, 'S  O  F  T  W  A  R  E');
  await page.evaluate(() => {
    window.said_ = [];
    const region = document.getElementById('announce');
    new MutationObserver(() => window.said_.push(region.textContent))
      .observe(region, { childList: true, subtree: true, characterData: true });
  });
  await page.keyboard.press('Enter');
  await waitForText(page, 'Press any key');
  // The title, once its push-up has ended.
  await page.waitForFunction(() => window.said_.length > 0, null, { timeout: 3000 });
  await page.keyboard.press('Enter');
  await waitForForm(page);
  await page.keyboard.type('5');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.type('1');
  await new Promise((r) => setTimeout(r, 1000));
  const said = await page.evaluate(() => window.said_);
  assert.equal(said.length, 2, JSON.stringify(said.map((s) => s.slice(0, 60))));
  assert.match(said[0], /An Astronomical Calculator/);
  assert.match(said[1], /^The observation form\. /);
  await closePage(page);
});

// ---- the altitude chart

test('a chart that does not parse as XML is not imported into the page', async () => {
  const page = await openAt('/' + LONDON_SHORTEST.query);
  await startToForm(page);
  await page.keyboard.press('Alt+c');
  await waitForText(page, 'Output Options');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  await waitForText(page, CONTINUE);
  const cases = [
    '<svg xmlns="http://www.w3.org/2000/svg"><title>a&b<c</title></svg>',
    '<svg xmlns="http://www.w3.org/2000/svg"><text>unclosed</svg>',
    '<html xmlns="http://www.w3.org/1999/xhtml"><body>not a chart</body></html>',
  ];
  for (const bad of cases) {
    // The program's text for this opening of the chart.
    await page.evaluate((text) => {
      const read = Module.UTF8ToString;
      Module.UTF8ToString = (pointer) => { Module.UTF8ToString = read; return text; };
    }, bad);
    await page.click('#chart');
    await page.waitForSelector('#chart-view:not([hidden])');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#chart-image svg, #chart-image parsererror, ' +
                                                                    '#chart-image html').length), 0, bad);
    assert.equal(await page.textContent('#chart-image'), 'This chart could not be read, and is not shown.');
    await page.click('#chart-close');
  }
  await closePage(page);
});

// skymerion-print's chart for an observation, and the page's, each as the browser reads
// the SVG and writes it back (the page shows the SVG as elements, not as its text).
function printedChart(args) {
  return execFileSync(printTool, ['--almanac', ...args, '--format', 'svg'], { encoding: 'utf8' });
}
const serialized = (page, text) => page.evaluate((t) =>
  new XMLSerializer().serializeToString(new DOMParser().parseFromString(t, 'image/svg+xml').documentElement), text);
const shownChart = (page) => page.evaluate(() => {
  const svg = document.querySelector('#chart-view:not([hidden]) #chart-image > svg');
  return svg ? new XMLSerializer().serializeToString(svg) : null;
});

test("the Chart button shows the day's altitude chart as skymerion-print draws it; Escape closes it", async () => {
  const cases = [
    // Today's sky in a named zone, on the completion screen, by a click.
    { query: '/?tz=Europe/Berlin&' + observationQuery(BERLIN_NIGHT), timezoneId: 'Europe/Berlin',
      args: ['--tz', 'Europe/Berlin', ...observationArgs(BERLIN_NIGHT)], at: 'completion' },
    // The classic edition's numbered zone, on the Sun page, by the keyboard alone.
    { query: '/' + LONDON_SHORTEST.query, timezoneId: 'Europe/London', args: LONDON_SHORTEST.args, at: 'page' },
  ];
  for (const c of cases) {
    const page = await openAt(c.query, { timezoneId: c.timezoneId });
    await startToForm(page);
    if (c.at === 'completion') {
      await calculateSun(page, c.args);
      await waitForText(page, 'Calculations completed for:');
    } else {
      await page.keyboard.press('Alt+c');
      await waitForText(page, 'Output Options');
      await page.keyboard.type('2');
      await page.keyboard.press('Enter');
      await waitForText(page, CONTINUE);
    }
    const before = await screenRows(page);
    assert.ok((await visibleButtons(page)).includes('chart'), c.query);
    if (c.at === 'completion') {
      await page.click('#chart');
    } else {
      for (let i = 0; i < 6 && (await page.evaluate(() => document.activeElement.id)) !== 'chart'; ++i)
        await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'chart', 'Tab reaches the Chart button');
      await page.keyboard.press('Enter');
    }
    await page.waitForSelector('#chart-view:not([hidden])');
    assert.equal(await shownChart(page), await serialized(page, printedChart(c.args)), c.query);
    // Its text: the almanac's table of the day's events, rise, transit and set of each body.
    const table = execFileSync(printTool, ['--almanac', ...c.args, '--format', 'table'], { encoding: 'utf8' });
    const sun = table.split('\n').find((l) => l.startsWith('Sun ')).trim().split(/\s{2,}/);
    const rows = await page.evaluate(() => [...document.querySelectorAll('#chart-events tr')].map((tr) =>
      [...tr.children].map((c) => c.textContent)));
    assert.deepEqual(rows.find((r) => r[0] === 'Sun'), sun, c.query);
    assert.equal(rows.length, 11, 'a heading and ten bodies');
    assert.equal(await page.getAttribute('#chart-view', 'aria-describedby'), 'chart-events');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'chart-close');
    // As wide as the window, in the printed chart's shape.
    const box = await page.evaluate(() => {
      const r = document.querySelector('#chart-image > svg').getBoundingClientRect();
      return { width: r.width, height: r.height, window: document.documentElement.clientWidth };
    });
    assert.ok(box.width > box.window * 0.9 && box.width <= box.window, JSON.stringify(box));
    const [, , printedWidth, printedHeight] = printedChart(c.args)
      .match(/viewBox="([^"]+)"/)[1].split(' ').map(Number);
    assert.ok(Math.abs(box.height / box.width - printedHeight / printedWidth) < 0.01, JSON.stringify(box));
    // Keys while the chart is over the screen are not the program's (Enter would press
    // Close, which has the focus); Escape closes it.
    for (const key of ['a', 'x', 'Alt+c', 'ArrowDown']) await page.keyboard.press(key);
    assert.ok(await page.isVisible('#chart-view'));
    await page.keyboard.press('Escape');
    await page.waitForSelector('#chart-view', { state: 'hidden' });
    // Close does too.
    await page.click('#chart');
    await page.waitForSelector('#chart-view:not([hidden])');
    await page.click('#chart-close');
    await page.waitForSelector('#chart-view', { state: 'hidden' });
    await new Promise((r) => setTimeout(r, 200));
    assert.deepEqual(await screenRows(page), before, 'the screen is as the chart found it');
    // And the program reads its keys again.
    await page.keyboard.press(c.at === 'completion' ? 'a' : 'Enter');
    if (c.at === 'completion') await waitForForm(page);
    else await waitForText(page, 'Calculations completed for:');
    await closePage(page);
  }
});
