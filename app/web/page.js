// The page around the program. It lays out the program's two files before the program
// starts (the screen library as served next to the page, skdata from the browser's
// storage or, on the first visit, as served), keeps the observation in the storage at
// every accepted calculation and every save, puts it in the address, shows the rows the
// program sends on a grid of whole pixels, turns key presses (and a phone's typing and
// on-screen keys) into the bytes a terminal sends for them, shows the buttons of the
// step the program is at, shows the altitude chart of the last calculation's day over
// the screen, says what failed when the page cannot start, and offers a new start when
// the run has ended. In the extended form (today's sky: any year from 1600 to
// 2400, in the visitor's own zone) it also lays out the zone database and gives the
// program the browser's zone.
'use strict';

var Module = (function () {
  const DIRECTORY = '/sky';
  const DATA_FILE = DIRECTORY + '/skdata';
  const STORAGE_KEY = 'skymerion.skdata';
  const COLUMNS = 80;
  const SERVE_COMMAND = 'python3 -m http.server 8000';
  const ZONE_DIRECTORY = '/zoneinfo';
  const ZONE_DATA = 'zoneinfo.dat';

  // The extended form, as the address asks for it: the program reads the address and
  // says (sky_web_extended) before it starts, when the page lays out its files.
  let extended = false;
  const modeQuery = () => (extended ? '?extended' : '');

  const screen = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const grid = document.getElementById('grid');
  const cursor = document.getElementById('cursor');
  const typing = document.getElementById('typing');
  const message = document.getElementById('message');
  const note = document.getElementById('note');
  const keypad = document.getElementById('keypad');
  const rows = [];
  const input = [];  // key presses not yet taken by the program: {bytes, time}
  let wake = null;   // ends the program's wait for a key
  let running = true;
  let lastAccepted = null;  // the skdata text of the last accepted observation

  // ---- messages: loading, and what failed

  function showMessage(html, failed) {
    message.innerHTML = html;
    message.hidden = false;
    message.classList.toggle('failed', Boolean(failed));
    if (failed) {
      message.setAttribute('role', 'alert');
      running = false;
      loadingEnded();
      document.body.dataset.failed = '1';
    }
  }
  function escapeHtml(text) {
    return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  }
  const SERVE_ADVICE = 'Serve the whole page folder with a web server and open it through that: in the ' +
    'folder run <code>' + SERVE_COMMAND + '</code> and open <code>http://localhost:8000/</code>.';

  function failedFile(name, why, advice) {
    showMessage('<strong>Skymerion I cannot start: ' + escapeHtml(name) + ' ' + escapeHtml(why) + '.</strong> ' +
                advice, true);
  }

  // Why a file of the page could not be used: missing on the server, or there but unusable.
  function diagnose(name, what) {
    fetch(name, { method: 'HEAD', cache: 'no-store' }).then(
      (r) => {
        if (!r.ok) {
          failedFile(name, 'is missing from the server (HTTP ' + r.status + ')',
                     'Copy the whole page folder (build/web/page) to the server again.');
        } else {
          failedFile(name, 'is damaged or belongs to another build (' + what + ')',
                     'Copy the whole page folder of one build to the server again, then reload.');
        }
      },
      () => failedFile(name, 'could not be fetched (' + what + ')',
                       'Check the connection to the server, then reload.'));
  }

  // ---- the first visit's progress, and a network that stops answering

  // Until the program draws, every piece of a file that arrives is progress; a first
  // visit on a slow link shows what has come of the larger files. When nothing has come
  // for STALL_MS the page says so and offers to try again (a later visit starts from the
  // offline copy and does not wait for the network).
  const STALL_MS = 10000;
  const progress = document.getElementById('progress');
  const stalled = document.getElementById('stalled');
  const arrived = new Map();  // file name: {received, total} in bytes
  let loading = true;
  let lastProgress = performance.now();

  function kilobytes(bytes) { return Math.round(bytes / 1000).toLocaleString('en') + ' kB'; }

  function loaded(name, received, total) {
    if (!loading) return;
    lastProgress = performance.now();
    stalled.hidden = true;
    if (name) arrived.set(name, { received, total });
    const parts = [];
    for (const [file, a] of arrived) {
      if (a.total >= 100000 || a.received >= 100000)
        parts.push(file + ' ' + kilobytes(a.received) + (a.total ? ' of ' + kilobytes(a.total) : ''));
    }
    progress.textContent = parts.join(', ');
    progress.hidden = parts.length === 0;
  }

  const watchdog = setInterval(() => {
    if (!loading || !running) {
      clearInterval(watchdog);
      return;
    }
    if (performance.now() - lastProgress >= STALL_MS) stalled.hidden = false;
  }, 500);
  document.getElementById('retry').addEventListener('click', () => window.location.reload());

  function loadingEnded() {
    loading = false;
    progress.hidden = true;
    stalled.hidden = true;
  }

  // The program's WebAssembly, read with its progress shown (and compiled once whole,
  // so that a server that gives it another type still serves it).
  function instantiateWasm(imports, receive) {
    readBytes('skymerion.wasm')
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((result) => receive(result.instance, result.module),
            (e) => diagnose('skymerion.wasm', String(e && e.message ? e.message : e)));
    return {};
  }

  // ---- the screen: cells of whole device pixels, so box lines and blocks join

  let cellWidth = 0;  // CSS px of a cell and a row, as the screen is seen
  let rowPitch = 0;
  let gridCell = 0;    // the same in the grid's own units: device pixels
  let gridRow = 0;

  // The font's advance and the height of its line box, per px of font size, measured in
  // a box of no size outside the scaled grid, so the measurement cannot widen the page.
  function fontMetrics() {
    const box = document.createElement('div');
    box.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;overflow:hidden;visibility:hidden';
    const probe = document.createElement('span');
    probe.className = 'probe';
    probe.style.fontFamily = getComputedStyle(screen).fontFamily;
    probe.textContent = '\u2588'.repeat(10);
    box.appendChild(probe);
    document.body.appendChild(box);
    const r = probe.getBoundingClientRect();
    document.body.removeChild(box);
    return { advance: r.width / 10 / 100, height: r.height / 100 };
  }

  // The grid is laid out in device pixels (one CSS px of it is one device pixel) and
  // scaled down by the device-pixel ratio as a whole. Laid out directly in CSS px, a row
  // 28 device pixels high at a ratio of 2.625 is 10.67 CSS px, which layout rounds to
  // 1/64 px: the rows drifted to 27.98 device pixels and the box lines broke where they
  // met. Scaled, every cell and row edge falls on a device pixel at any ratio.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const pad = window.innerWidth < 600 ? 2 : 8;
    const controls = document.getElementById('controls').getBoundingClientRect().height +
                     (keypad.hidden ? 0 : keypad.getBoundingClientRect().height);
    const rowCount = Math.max(rows.length, 25);
    // In device pixels: a cell half as wide as its row is high, as the PC's text shows.
    const byWidth = Math.floor(((window.innerWidth - 2 * pad) * ratio) / COLUMNS);
    const byHeight = Math.floor(((window.innerHeight - 2 * pad - controls) * ratio) / rowCount / 2);
    // A phone on its side fills the width, and the page scrolls.
    const landscapePhone = window.matchMedia('(pointer: coarse)').matches && window.innerWidth > window.innerHeight;
    const width = Math.max(1, landscapePhone ? byWidth : Math.min(byWidth, byHeight));
    gridCell = width;
    gridRow = 2 * width;
    cellWidth = gridCell / ratio;
    rowPitch = gridRow / ratio;
    const m = fontMetrics();
    // Large enough that every glyph's box, the line and block characters' included, runs
    // past its cell on every side; the row clips it at its whole-pixel edges, and the
    // letters are drawn a whole cell apart.
    const size = Math.max(gridCell / m.advance, gridRow / m.height) * 1.12;
    frame.style.setProperty('--size', size + 'px');
    frame.style.setProperty('--cell', gridCell + 'px');
    frame.style.setProperty('--row', gridRow + 'px');
    frame.style.setProperty('--spacing', (gridCell - m.advance * size) + 'px');
    screen.style.width = COLUMNS * gridCell + 'px';
    grid.style.transform = 'scale(' + 1 / ratio + ')';
    frame.style.width = COLUMNS * cellWidth + 'px';
    frame.style.height = rowCount * rowPitch + 'px';
    placeCursor();
  }
  window.addEventListener('resize', fit);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);

  function setRowCount(count) {
    while (rows.length < count) {
      const row = document.createElement('span');
      row.className = 'row';
      row.textContent = ' '.repeat(COLUMNS) + '\n';
      screen.appendChild(row);
      rows.push(row);
    }
    while (rows.length > count) screen.removeChild(rows.pop());
    message.hidden = true;
    if (loading && document.activeElement === document.body) screen.focus({ preventScroll: true });
    loadingEnded();
    fit();
  }

  // The cursor is an element of its own over its cell, and blinking is a class that a
  // slow timer turns on and off: nothing is animated frame by frame.
  let cursorAt = null;  // {row, column, colour}
  function placeCursor() {
    if (!cursorAt) {
      cursor.hidden = true;
      return;
    }
    cursor.hidden = false;
    cursor.className = cursorAt.colour;
    cursor.style.left = (cursorAt.column - 1) * gridCell + 'px';
    cursor.style.top = (cursorAt.row - 1) * gridRow + 'px';
  }

  function showRow(row, html) {
    const element = rows[row - 1];
    element.innerHTML = html;
    screenChanged();
    const marked = element.querySelector('.c');
    if (marked) {
      let column = 1;
      for (let s = element.firstChild; s && s !== marked; s = s.nextSibling) column += [...s.textContent].length;
      const colour = /\bf\d+\b/.exec(marked.className);
      cursorAt = { row: row, column: column, colour: colour ? colour[0] : 'f7' };
      placeCursor();
    } else if (cursorAt && cursorAt.row === row) {
      cursorAt = null;
      placeCursor();
    }
  }

  let phase = 0;
  setInterval(() => {
    phase = (phase + 1) % 4;
    cursor.classList.toggle('off', phase % 2 === 1);
    screen.classList.toggle('blink-off', phase >= 2);
  }, 266);

  // ---- the keyboard

  const encoder = new TextEncoder();

  function send(text) {
    if (!running) return;
    // Enter ends the form's error line.
    if (text === '\r' && document.body.dataset.step === 'form-error') showStep('form');
    input.push({ bytes: encoder.encode(text), time: performance.now() });
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // What a terminal sends for each key the program reads (the decoder reads these).
  // Every other key (F1 to F10, Page Up, Tab...; Home, End and Delete in the classic
  // edition) is the browser's: the program ignores it.
  const SEQUENCES = {
    Enter: '\r', Backspace: '\x7f', Escape: '\x1b',
    ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
  };
  const altLetters = () => (extended ? ['c', 'x', 'n'] : ['c', 'x']);  // calculate, leave, now
  // The extended form edits a field as a line editor does; the classic form has no use
  // for these keys, which stay the browser's there.
  const LINE_KEYS = { Delete: '\x1b[3~', Home: '\x1b[H', End: '\x1b[F' };

  // Alt and a letter is Escape and the letter, as a terminal sends it. The letter is the
  // one typed, or the key's place when the layout makes Alt type something else.
  function altLetter(event) {
    if (/^[a-z]$/i.test(event.key)) return event.key.toLowerCase();
    const m = /^Key([A-Z])$/.exec(event.code);
    return m ? m[1].toLowerCase() : null;
  }

  document.addEventListener('keydown', function (event) {
    // The chart over the screen takes no key of the program's: Escape closes it.
    if (chartOpen()) {
      if (event.key === 'Escape') {
        event.preventDefault();
        closeChart();
      }
      return;
    }
    // The program's keys go to the screen only while it (or the phone's typing field) has
    // the focus, or nothing has: on a button or a link, Enter and Space are the browser's.
    if (!keysToScreen(event.target)) return;
    if (!running || event.ctrlKey || event.metaKey || event.isComposing) return;
    let text = null;
    if (event.altKey) {
      const letter = altLetter(event);
      if (letter && altLetters().includes(letter)) text = '\x1b' + letter;
    } else if (Object.prototype.hasOwnProperty.call(SEQUENCES, event.key)) {
      text = SEQUENCES[event.key];
    } else if (extended && Object.prototype.hasOwnProperty.call(LINE_KEYS, event.key)) {
      text = LINE_KEYS[event.key];
    } else if ([...event.key].length === 1 && event.key >= ' ' && event.key <= '~') {
      text = event.key;
    }
    if (text === null) return;
    event.preventDefault();
    send(text);
  });

  function keysToScreen(target) {
    return target === screen || target === typing || target === document.body || target === document.documentElement;
  }

  // The focus goes to the screen when the program starts, and back to it when the
  // button that had it is gone with its step.
  function focusScreen() {
    const active = document.activeElement;
    if (active !== typing && !chartOpen()) screen.focus({ preventScroll: true });
  }

  // A phone's keyboard types into the hidden field that a tap on the screen focuses;
  // what it types becomes keys. The field always holds one blank before the caret, so
  // that Backspace has something to delete (a keyboard sends nothing for an empty field).
  const HELD = ' ';
  function holdTyping() {
    typing.value = HELD;
    typing.setSelectionRange(HELD.length, HELD.length);
  }
  frame.addEventListener('click', (event) => {
    if (!running) return;
    typing.focus({ preventScroll: true });
    holdTyping();
    placeCursorAt(event);
  });

  // A click on a cell of a form's field puts the cursor there: the page presses the
  // arrow keys, one at a time, until the cursor is on that cell or stops moving (the
  // cell lies beyond the field's last column).
  const FIELD_ROWS = [13, 19];  // the form's first and last field rows
  let placing = null;
  function cellAt(event) {
    const r = screen.getBoundingClientRect();
    return { row: Math.floor((event.clientY - r.top) / rowPitch) + 1,
             column: Math.floor((event.clientX - r.left) / cellWidth) + 1 };
  }
  function placeCursorAt(event) {
    const target = cellAt(event);
    if (target.row < FIELD_ROWS[0] || target.row > FIELD_ROWS[1] || target.column < 1 || target.column > COLUMNS)
      return;
    moveCursorTo(target.row, target.column);
  }
  // Resolves once the cursor is at the cell, or as near as the form lets it go.
  function moveCursorTo(row, column) {
    if (document.body.dataset.step !== 'form' || !cursorAt || rowPitch === 0) return Promise.resolve();
    const mine = {};
    placing = mine;
    const moved = (from) => !cursorAt || cursorAt.row !== from.row || cursorAt.column !== from.column;
    const settle = (from) => new Promise((resolve) => {
      const start = performance.now();
      const check = () => (moved(from) || performance.now() - start > 300 ? resolve(moved(from)) : setTimeout(check, 5));
      check();
    });
    return (async () => {
      for (let i = 0; i < 2 * COLUMNS && placing === mine && document.body.dataset.step === 'form' && cursorAt; ++i) {
        const from = { row: cursorAt.row, column: cursorAt.column };
        let key = null;
        if (from.row !== row) key = from.row < row ? '\x1b[B' : '\x1b[A';
        else if (from.column !== column) key = from.column < column ? '\x1b[C' : '\x1b[D';
        if (key === null) break;
        send(key);
        // Across a row the cursor may land anywhere in the next field: go on from there.
        if (!(await settle(from))) break;
      }
      if (placing === mine) placing = null;
    })();
  }

  // ---- the visitor's place, from the browser, asked only when the button is pressed

  // The latitude and longitude fields: their rows and, per form, their widths; the form
  // counts longitude west positive.
  const PLACE_FIELDS = { latitude: 18, longitude: 19 };
  function placeTexts(latitude, longitude) {
    const west = -longitude;
    const digits = extended ? 2 : 1;
    const fit = (value, width) => {
      for (let d = digits; d >= 0; --d) {
        const text = value.toFixed(d);
        if (text.length <= width) return text.padEnd(width, ' ');
      }
      return value.toFixed(0).slice(0, width);
    };
    return { latitude: fit(latitude, extended ? 6 : 5), longitude: fit(west, extended ? 7 : 6) };
  }
  async function typeField(row, text) {
    await moveCursorTo(row, 39);
    for (const c of text) send(c);
  }
  const locate = document.getElementById('locate');
  locate.addEventListener('mousedown', (event) => event.preventDefault());
  locate.addEventListener('click', () => {
    if (!navigator.geolocation) {
      note.textContent = 'This browser cannot tell the page where you are.';
      return;
    }
    note.textContent = 'Asking the browser where you are\u2026';
    navigator.geolocation.getCurrentPosition(async (position) => {
      const { latitude, longitude } = position.coords;
      if (document.body.dataset.step !== 'form') return;
      const texts = placeTexts(latitude, longitude);
      await typeField(PLACE_FIELDS.latitude, texts.latitude);
      await typeField(PLACE_FIELDS.longitude, texts.longitude);
      note.textContent = 'Your place as the browser gives it: latitude ' + texts.latitude.trim() +
                         ', longitude ' + texts.longitude.trim() + ' (west positive).';
    }, (error) => {
      note.textContent = 'The browser did not give your place (' + (error.message || 'refused') +
                         '): the form keeps its latitude and longitude.';
    }, { timeout: 15000, maximumAge: 600000 });
  });

  typing.addEventListener('input', (event) => {
    const type = event.inputType || '';
    const value = typing.value;
    if (type === 'insertLineBreak' || type === 'insertParagraph') {
      send('\r');
    } else if (type.startsWith('delete') || value.length < HELD.length) {
      send('\x7f');
    } else {
      const typed = value.startsWith(HELD) ? value.slice(HELD.length) : value.slice(0, -HELD.length);
      for (const c of typed) {
        if (c === '\n') send('\r');
        else if (c >= ' ' && c <= '~') send(c);
      }
    }
    holdTyping();
  });

  // Buttons and on-screen keys keep the focus where it was (the hidden field keeps the
  // phone's keyboard up).
  function keyButton(b, text) {
    b.addEventListener('mousedown', (event) => event.preventDefault());
    b.addEventListener('click', () => send(text));
  }
  for (const b of document.querySelectorAll('[data-key]')) keyButton(b, JSON.parse('"' + b.dataset.key + '"'));
  // A choice of the options screen: what was typed at its prompt is taken back first.
  for (const b of document.querySelectorAll('[data-choice]')) keyButton(b, '\x7f'.repeat(8) + b.dataset.choice + '\r');
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) keypad.hidden = false;

  // The buttons of each step, doing what their keys do there.
  const STEP_BUTTONS = {
    start: ['continue'],
    form: ['calculate', 'now', 'locate', 'leave'],
    'form-error': ['continue'],
    page: ['continue', 'chart'],
    trap: ['continue'],
    completion: ['another', 'quit', 'chart'],
    ended: ['again'],
  };
  function showStep(step) {
    document.body.dataset.step = step;
    if (step === 'start') reachedStart = true;
    // The program's trap before its banner although the server gave the library.
    if (step === 'trap' && !reachedStart && servedLibrary && !faults.size)
      pageFault('skymr1.slb', 'as the server gave it could not be read: it is damaged or belongs to another build');
    const active = document.activeElement;  // hiding it takes the focus away
    const shown = (STEP_BUTTONS[step] || []).filter((id) => id !== 'now' || extended);
    for (const b of document.querySelectorAll('#controls button')) b.hidden = !shown.includes(b.id);
    document.getElementById('choices').hidden = step !== 'options';
    // The almanac is an option of the extended edition only.
    document.getElementById('choice-almanac').hidden = !extended;
    if (active && active.tagName === 'BUTTON' && active.offsetParent === null && running) focusScreen();
  }

  function startAgain() {
    // The observation the program last saved is in the storage; the address keeps only
    // its mode.
    window.location.href = window.location.pathname + modeQuery();
  }
  document.getElementById('again').addEventListener('click', startAgain);

  // ---- the altitude chart of the last accepted observation's day

  // The program draws it (the almanac's SVG, as skymerion-print --almanac --format svg
  // draws it) while it waits for a key; the page shows it over the screen, as wide as
  // the window, until Close or Escape.
  const chartButton = document.getElementById('chart');
  const chartView = document.getElementById('chart-view');
  const chartImage = document.getElementById('chart-image');
  const main = document.querySelector('main');
  let focusBeforeChart = null;

  function chartOpen() { return !chartView.hidden; }

  // The chart's SVG element, or null when the text is not well-formed XML with an svg
  // root: the page never imports a document the parser had to repair.
  function chartElement(text) {
    if (!text) return null;
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    if (doc.getElementsByTagName('parsererror').length ||
        doc.getElementsByTagNameNS('http://www.w3.org/1999/xhtml', 'parsererror').length)
      return null;
    const svg = doc.documentElement;
    return svg && svg.localName === 'svg' && svg.namespaceURI === 'http://www.w3.org/2000/svg' ? svg : null;
  }

  // The almanac's table as the chart's text: its bodies as a table, its other lines as
  // they are.
  function chartEvents(text) {
    const box = document.createElement('div');
    box.id = 'chart-events';
    const lines = text.split('\n').filter((l) => l.trim() !== '');
    if (!lines.length) return box;
    const caption = lines.shift();
    const table = document.createElement('table');
    table.createCaption().textContent = "The day's events: " + caption;
    while (lines.length && /^\S+(\s{2,}\S+)+$/.test(lines[0].trim()) && !/twilight/i.test(lines[0])) {
      const cells = lines.shift().trim().split(/\s{2,}/);
      const tr = table.insertRow();
      cells.forEach((c, i) => {
        const cell = document.createElement(table.rows.length === 1 || i === 0 ? 'th' : 'td');
        cell.textContent = c;
        tr.appendChild(cell);
      });
    }
    box.appendChild(table);
    for (const l of lines) {
      const p = document.createElement('p');
      p.textContent = l.replace(/\s{2,}/g, '  ');
      box.appendChild(p);
    }
    return box;
  }

  function openChart() {
    const text = Module.UTF8ToString(Module._sky_web_chart());
    chartImage.textContent = '';
    const svg = chartElement(text);
    if (svg) {
      chartImage.appendChild(document.importNode(svg, true));
      chartView.setAttribute('aria-describedby', 'chart-events');
      chartImage.appendChild(chartEvents(Module.UTF8ToString(Module._sky_web_chart_events())));
    } else {
      const none = document.createElement('p');
      none.textContent = text ? 'This chart could not be read, and is not shown.'
                              : 'This observation has no chart: its date and time name no instant in its zone.';
      chartImage.appendChild(none);
    }
    focusBeforeChart = document.activeElement;
    main.inert = true;
    chartView.hidden = false;
    document.getElementById('chart-close').focus();
  }

  function closeChart() {
    chartView.hidden = true;
    main.inert = false;
    chartImage.textContent = '';
    // The keys are the program's again: the focus goes back where it was (a phone's
    // typing field keeps its keyboard), but not to the Chart button, on which Enter
    // would open the chart again instead of going to the program.
    if (focusBeforeChart && focusBeforeChart !== chartButton && focusBeforeChart !== document.body)
      focusBeforeChart.focus({ preventScroll: true });
    else document.activeElement.blur();
    focusBeforeChart = null;
  }
  chartButton.addEventListener('mousedown', (event) => event.preventDefault());
  chartButton.addEventListener('click', openChart);
  document.getElementById('chart-close').addEventListener('click', closeChart);

  // ---- the observation in the browser's storage and the address

  function bytesToText(bytes) { return Array.from(bytes, (b) => String.fromCharCode(b)).join(''); }
  function textToBytes(text) { return Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff); }

  function storedData() {
    try {
      const text = window.localStorage.getItem(STORAGE_KEY);
      return text === null ? null : textToBytes(text);
    } catch (e) {
      return null;  // storage refused (a private window, a policy): start from the bundled file
    }
  }

  function store(text) {
    try {
      window.localStorage.setItem(STORAGE_KEY, text);
    } catch (e) {
      note.textContent = 'This browser does not keep the observation: ' + e;
    }
  }

  // A file's bytes as they arrive, each piece counted as progress. Rejects when the
  // server answers with an error.
  function readBytes(name) {
    return fetch(name, { cache: 'no-cache' }).then((response) => {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      const total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body) return response.arrayBuffer().then((b) => new Uint8Array(b));
      const reader = response.body.getReader();
      const pieces = [];
      let received = 0;
      loaded(name, 0, total);
      const next = () => reader.read().then(({ done, value }) => {
        if (done) {
          const bytes = new Uint8Array(received);
          let at = 0;
          for (const piece of pieces) {
            bytes.set(piece, at);
            at += piece.length;
          }
          return bytes;
        }
        pieces.push(value);
        received += value.length;
        loaded(name, received, total);
        return next();
      });
      return next();
    });
  }

  // A missing file is left missing: the program says which files it needs.
  function fetchBytes(name) {
    return readBytes(name).catch((e) => {
      const why = String(e && e.message ? e.message : e);
      pageFault(name, /^HTTP \d+$/.test(why) ? 'is missing from the server (' + why + ')'
                                             : 'could not be fetched (' + why + ')');
      return null;
    });
  }

  // A file of the page that is missing or damaged is the site's fault, not the visitor's:
  // the page says which and what it costs, beside whatever the program says, with a
  // retry. The screen library and skdata as served are what the program reads first.
  const FAULT_COST = {
    'skymr1.slb': 'Skymerion I cannot show its screens without it.',
    skdata: 'Skymerion I cannot start without a first observation.',
    'zoneinfo.dat': 'Time zones by name cannot be read; numbered zones and UTC offsets still work.',
  };
  const faults = new Set();
  function pageFault(name, why) {
    if (faults.has(name)) return;
    faults.add(name);
    const box = document.getElementById('fault');
    const line = document.createElement('p');
    line.textContent = name + ' ' + why + '. ' + (FAULT_COST[name] || '');
    box.insertBefore(line, document.getElementById('fault-retry'));
    box.hidden = false;
  }
  document.getElementById('fault-retry').addEventListener('click', () => window.location.reload());
  let servedLibrary = false;  // skymr1.slb was laid out as the server gave it
  let reachedStart = false;   // the program has shown its banner

  // Every save the program makes is kept in the browser's storage. A save of other texts
  // than the last accepted ones (the leave key saves what the form last read) takes the
  // observation out of the address, so that the address never contradicts the storage.
  function saved(bytes) {
    const text = bytesToText(bytes);
    store(text);
    if (lastAccepted !== null && text !== lastAccepted)
      window.history.replaceState(null, '', window.location.pathname + modeQuery());
  }

  // The zone database from its one file (see cmake/web/pack_zoneinfo.py): a line of
  // JSON naming each zone file's bytes and each alias, then the bytes. The aliases become
  // links again, as in the system's database.
  function layOutZones(FS, packed) {
    const end = packed.indexOf(10);
    const index = JSON.parse(bytesToText(packed.subarray(0, end)));
    const body = packed.subarray(end + 1);
    const made = new Set();
    const folderOf = (name) => {
      const parts = name.split('/').slice(0, -1);
      for (let i = 1; i <= parts.length; ++i) {
        const folder = ZONE_DIRECTORY + '/' + parts.slice(0, i).join('/');
        if (!made.has(folder)) {
          FS.mkdir(folder);
          made.add(folder);
        }
      }
    };
    FS.mkdir(ZONE_DIRECTORY);
    for (const [name, [offset, length]] of Object.entries(index.files)) {
      folderOf(name);
      FS.writeFile(ZONE_DIRECTORY + '/' + name, body.subarray(offset, offset + length));
    }
    for (const [name, target] of Object.entries(index.links)) {
      folderOf(name);
      FS.symlink(ZONE_DIRECTORY + '/' + target, ZONE_DIRECTORY + '/' + name);
    }
  }

  // A missing file is left missing: the program then says which files it needs (and,
  // for the zone database, that a named zone cannot be read).
  function layOutFiles() {
    const FS = Module.FS;
    Module.addRunDependency('sky-files');
    const stored = storedData();
    // The program also opens the extended form for a stored observation that form saved.
    Module.skyWeb.storedBytes = stored;
    extended = Module._sky_web_extended() === 1;
    showEdition();
    if (extended) {
      // The program's zone database and its own zone: TZ is what the system's zone is
      // taken from, and a name the browser gives is a name of the same database.
      Module.ENV.TZDIR = ZONE_DIRECTORY;
      const own = Intl.DateTimeFormat().resolvedOptions().timeZone;
      if (own) Module.ENV.TZ = own;
    }
    Promise.all([fetchBytes('skymr1.slb'), stored ? Promise.resolve(stored) : fetchBytes('skdata'),
                 extended ? fetchBytes(ZONE_DATA) : Promise.resolve(null)])
      .then(([library, data, zones]) => {
        FS.mkdir(DIRECTORY);
        FS.chdir(DIRECTORY);
        if (library) FS.writeFile('skymr1.slb', library);
        servedLibrary = Boolean(library);
        if (data) FS.writeFile('skdata', data);
        if (zones) {
          try {
            layOutZones(FS, zones);
          } catch (e) {
            pageFault(ZONE_DATA, 'is damaged or belongs to another build (' + e.message + ')');
          }
        }
        Module.removeRunDependency('sky-files');
      });
  }

  // The control between the two editions: each reloads the page in the other.
  // It is shown once the mode is known.
  const edition = document.getElementById('edition');
  edition.hidden = true;
  function showEdition() {
    edition.textContent = extended ? 'Classic 1900\u20131999 edition' : 'Today\u2019s sky (any year, your time zone)';
    edition.href = window.location.pathname + (extended ? '' : '?extended');
    edition.hidden = false;
  }

  // ---- the reading view: what the screen shows, as HTML a screen reader and a phone read

  // The form's fields as the program's form has them: the row, the width of the field's
  // text in each form, and where typing starts (the 1900-1999 form's year takes its last
  // two digits only, after its fixed 19).
  const READING_FIELDS = [
    { row: 13, classic: 1, extended: 32 }, { row: 14, classic: 5, extended: 5 },
    { row: 15, classic: 2, extended: 2 }, { row: 16, classic: 2, extended: 2 },
    { row: 17, classic: 5, extended: 5, classicFrom: 41, classicTyped: 2 },
    { row: 18, classic: 5, extended: 6 }, { row: 19, classic: 6, extended: 7 },
  ];
  const reading = document.getElementById('reading');
  const readingSwitch = document.getElementById('reading-switch');
  const readingTitle = document.getElementById('reading-title');
  const readingForm = document.getElementById('reading-form');
  const readingMessage = document.getElementById('reading-message');
  const readingTable = document.getElementById('reading-table');
  const readingText = document.getElementById('reading-text');
  const announcer = document.getElementById('announce');
  const LINE_GLYPHS = /[\u2500-\u25a0\u25ba\u00b7\u2219\u2022*]/g;  // frames, blocks, markers, stars

  function screenLines() { return rows.map((r) => r.textContent.replace(/\n$/, '')); }
  function plain(line) { return line.replace(LINE_GLYPHS, ' ').replace(/\s+/g, ' ').trim(); }

  let readingOn = false;
  function setReading(on) {
    readingOn = on;
    readingSwitch.setAttribute('aria-pressed', String(on));
    reading.hidden = !on;
    formShown = false;
    if (on && rows.length) renderReading();
  }
  readingSwitch.addEventListener('click', () => setReading(!readingOn));

  // The form as inputs labelled as the screen labels them, filled with what the screen's
  // fields hold; Calculate types them into the program's form and presses Alt-C, so the
  // program's own checks and messages apply.
  let formShown = false;
  function buildForm(lines) {
    readingForm.textContent = '';
    READING_FIELDS.forEach((f, i) => {
      const line = lines[f.row - 1] || '';
      const label = plain(line.slice(0, 37)).replace(/\s*\.+\s*$/, '').replace(/\s*\.{2,}.*$/, '');
      const width = extended ? f.extended : f.classic;
      const value = [...line].slice(38, 38 + width).join('').trim();
      const hint = plain([...line].slice(38 + width).join(''));
      const id = 'reading-field-' + i;
      const l = document.createElement('label');
      l.htmlFor = id;
      l.textContent = label;
      const input = document.createElement('input');
      input.id = id;
      input.value = value;
      input.maxLength = width;
      input.autocomplete = 'off';
      input.spellcheck = false;
      if (hint) {
        const h = document.createElement('span');
        h.className = 'hint';
        h.id = id + '-hint';
        h.textContent = ' ' + hint;
        input.setAttribute('aria-describedby', h.id);
        l.appendChild(h);
      }
      readingForm.appendChild(l);
      readingForm.appendChild(input);
    });
    const submit = document.createElement('button');
    submit.type = 'submit';
    submit.textContent = 'Calculate';
    readingForm.appendChild(submit);
  }
  readingForm.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (document.body.dataset.step !== 'form') return;
    const inputs = readingForm.querySelectorAll('input');
    for (let i = 0; i < READING_FIELDS.length; ++i) {
      const f = READING_FIELDS[i];
      const width = extended ? f.extended : f.classic;
      let text = inputs[i].value.slice(0, width).padEnd(width, ' ');
      let from = 39;
      if (!extended && f.classicTyped) {
        text = inputs[i].value.trim().slice(-f.classicTyped).padStart(f.classicTyped, '0');
        from = f.classicFrom;
      }
      await moveCursorTo(f.row, from);
      for (const c of text) send(c);
    }
    send('\x1bc');
  });

  // A page's rows of "label = value" as a table; its other rows as its title and text.
  function buildTable(lines) {
    readingTable.textContent = '';
    const text = [];
    for (const line of lines) {
      const parts = [...line.matchAll(/(\S[^=]*?)\s+=\s+(\S.*?)(?=\s{3,}\S[^=]*?\s=\s|\s*$)/g)];
      if (!parts.length) {
        const t = plain(line);
        if (t && !/^<Press Enter/.test(t)) text.push(t);
        continue;
      }
      for (const [, label, value] of parts) {
        const tr = document.createElement('tr');
        const th = document.createElement('th');
        th.scope = 'row';
        th.textContent = plain(label);
        const td = document.createElement('td');
        // The page's drawing may follow the value after a gap.
        td.textContent = value.split(/\s{3,}|[\u2500-\u25a0\u25ba\u00b7\u2219\u2022]/)[0].trim();
        tr.append(th, td);
        readingTable.appendChild(tr);
      }
    }
    // The page's heading ("Astronomical Data for ...") and its title ("Data for the Sun"),
    // less the rows of its drawing.
    const words = text.filter((t) => /[A-Za-z]{3}/.test(t));
    readingTitle.textContent = words.find((t) => /\bData for\b/.test(t) && !/^Astronomical/.test(t)) ||
                               words[1] || words[0] || '';
    showText(words.filter((t) => t !== readingTitle.textContent));
    readingTable.hidden = false;
  }

  function showText(lines) {
    readingText.textContent = '';
    for (const t of lines) {
      const p = document.createElement('p');
      p.textContent = t;
      readingText.appendChild(p);
    }
  }

  function renderReading() {
    const step = document.body.dataset.step;
    const lines = screenLines();
    const onForm = step === 'form' || step === 'form-error';
    readingForm.hidden = !onForm;
    readingTable.hidden = true;
    if (onForm) {
      readingTitle.textContent = plain(lines[1] || '');
      if (!formShown) buildForm(lines);
      formShown = true;
      readingText.textContent = '';
      readingMessage.textContent = lines.slice(19, 25).map(plain).filter(Boolean).join(' ');
      return;
    }
    formShown = false;
    readingMessage.textContent = '';
    if (step === 'page') {
      buildTable(lines);
      return;
    }
    const text = lines.map(plain).filter(Boolean);
    readingTitle.textContent = text.shift() || '';
    showText(text);
  }

  // The live region says a screen once it is complete: when its text (its frames and
  // twinkling stars aside) has stood still for SETTLED_MS, not at each frame of an
  // effect; the form once when it comes, not at every key typed into it.
  const SETTLED_MS = 400;
  let announced = '';
  let pending = '';
  let settleTimer = null;
  function screenKey() {
    const step = document.body.dataset.step;
    const lines = screenLines();
    const text = lines.map(plain).filter(Boolean).join('\n');
    if (step === 'form') return { key: 'form', text: 'The observation form. ' + text };
    if (step === 'form-error') return { key: 'form-error ' + plain(lines[23] || ''), text: plain(lines[23] || '') };
    return { key: text, text };
  }
  function screenChanged() {
    const { key } = screenKey();
    if (key === pending) return;
    pending = key;
    clearTimeout(settleTimer);
    settleTimer = setTimeout(() => {
      const now = screenKey();
      if (now.key !== announced) {
        announced = now.key;
        announcer.textContent = now.text;
      }
    }, SETTLED_MS);
  }

  // The program waits for a key: the screen is complete.
  function screenComplete() {
    if (readingOn) renderReading();
  }

  // Back and Forward between the observations of the history: the page opens the one of
  // its entry (from the offline copy, at once).
  window.addEventListener('popstate', () => window.location.reload());

  // Copy link: the address of the observation on the screen, for pasting elsewhere.
  document.getElementById('copy').addEventListener('click', (event) => {
    event.preventDefault();
    const link = window.location.href;
    const said = () => { note.textContent = 'The link is copied: ' + link; };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(said, () => { note.textContent = 'Copy this link: ' + link; });
    else note.textContent = 'Copy this link: ' + link;
  });

  // ---- starting

  window.addEventListener('error', (event) => {
    const file = (event.filename || '').split('/').pop().split('?')[0];
    if (file === 'skymerion.js') diagnose(file, event.message);
  });

  function start() {
    if (window.location.protocol === 'file:') {
      showMessage('<strong>Skymerion I cannot start from a file opened in the browser</strong>: the browser ' +
                  'does not let a page opened as a file read the files beside it. ' + SERVE_ADVICE, true);
      return;
    }
    showMessage('Loading Skymerion I\u2026', false);
    const script = document.createElement('script');
    script.src = 'skymerion.js';
    script.onerror = () => diagnose('skymerion.js', 'it did not load');
    script.onload = () => loaded(null);
    document.body.appendChild(script);
    if ('serviceWorker' in navigator) {
      // A new build's worker takes over while this visit runs the old one's files.
      if (navigator.serviceWorker.controller) {
        navigator.serviceWorker.addEventListener('controllerchange', () => {
          document.getElementById('update').hidden = false;
        });
      }
      document.getElementById('reload').addEventListener('click', () => window.location.reload());
      // After the page has loaded, so the first visit fetches each file once.
      window.addEventListener('load', () => {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy: ' + e));
      });
    }
  }

  setReading(window.matchMedia('(max-width: 599px)').matches);
  showStep('loading');
  setTimeout(start, 0);

  return {
    preRun: [layOutFiles],
    instantiateWasm: instantiateWasm,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      const text = String(what || '');
      const file = /skymerion\.js/.test(text) ? 'skymerion.js' : 'skymerion.wasm';
      diagnose(file, text.replace(/^abort\(|\)\. Build with.*$/g, '') || 'it did not start');
    },
    // What the program calls.
    skyWeb: {
      setRowCount: setRowCount,
      showRow: showRow,
      takeInput: () => input.shift() || null,
      waitForInput: (timeoutMs) => {
        if (input.length) return Promise.resolve();
        screenComplete();
        return new Promise((resolve) => {
          let timer = null;
          wake = () => {
            if (timer !== null) clearTimeout(timer);
            resolve();
          };
          if (timeoutMs >= 0) timer = setTimeout(() => { wake = null; resolve(); }, timeoutMs);
        });
      },
      beep: () => {
        try {
          const audio = new (window.AudioContext || window.webkitAudioContext)();
          const tone = audio.createOscillator();
          tone.frequency.value = 800;
          tone.connect(audio.destination);
          tone.start();
          tone.stop(audio.currentTime + 0.15);
          tone.onended = () => audio.close();
        } catch (e) {
          // no sound on this page
        }
        // On the form the beep comes with the error line, which waits for Enter alone.
        if (document.body.dataset.step === 'form') showStep('form-error');
      },
      step: showStep,
      note: (text) => { note.textContent = text; },
      saved: saved,
      accepted: (bytes, query) => {
        lastAccepted = bytesToText(bytes);
        store(lastAccepted);
        // Each new observation is an entry of the history, so that Back returns to the
        // one before (the same one again replaces its own entry).
        const address = window.location.pathname + query + window.location.hash;
        if (query === window.location.search) window.history.replaceState(null, '', address);
        else window.history.pushState({ observation: true }, '', address);
      },
      ended: (status, reason) => {
        running = false;
        cursorAt = null;
        placeCursor();
        showStep('ended');
        typing.blur();
        document.body.dataset.ended = String(status);
        if (reason) note.textContent = reason;
      },
    },
  };
})();
