// The page around the program: it lays out the program's two files before the program
// starts (the screen library as served next to the page, skdata from the browser's
// storage or, on the first visit, as served), keeps skdata in the storage after every
// save, shows the rows the program sends, turns key presses into the bytes a terminal
// sends for them, and offers a new start when the run has ended.
'use strict';

var Module = (function () {
  const DIRECTORY = '/sky';
  const DATA_FILE = DIRECTORY + '/skdata';
  const STORAGE_KEY = 'skymerion.skdata';
  const COLUMNS = 80;

  const screen = document.getElementById('screen');
  const note = document.getElementById('note');
  const rows = [];
  const input = [];  // key presses not yet taken by the program: {bytes, time}
  let wake = null;   // ends the program's wait for a key

  // ---- the screen

  // Fits the grid to the window: the largest font size at which 80 columns and all rows
  // fit, measured on the font the browser actually uses.
  function fit() {
    const probe = document.createElement('span');
    probe.textContent = '\u2550'.repeat(COLUMNS);
    probe.style.cssText = 'position:absolute;visibility:hidden;font-size:100px';
    screen.appendChild(probe);
    const columnWidth = probe.getBoundingClientRect().width / COLUMNS / 100;  // per px of font size
    screen.removeChild(probe);
    const controls = document.getElementById('controls').getBoundingClientRect().height;
    const width = window.innerWidth - 16;
    const height = window.innerHeight - 16 - 8 - controls;
    const size = Math.min(width / (COLUMNS * columnWidth), height / (Math.max(rows.length, 25) * 1.2));
    if (size > 0) screen.style.fontSize = Math.floor(size * 10) / 10 + 'px';
  }
  window.addEventListener('resize', fit);

  function setRowCount(count) {
    while (rows.length < count) {
      const row = document.createElement('span');
      row.className = 'row';
      row.textContent = ' '.repeat(COLUMNS) + '\n';
      screen.appendChild(row);
      rows.push(row);
    }
    while (rows.length > count) screen.removeChild(rows.pop());
    fit();
  }

  // ---- the keyboard

  const encoder = new TextEncoder();

  function send(text) {
    input.push({ bytes: encoder.encode(text), time: performance.now() });
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // What a terminal sends for each key the program knows (the decoder reads these).
  const SEQUENCES = {
    Enter: '\r', Backspace: '\x7f', Tab: '\t', Escape: '\x1b',
    ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
    Home: '\x1b[H', End: '\x1b[F', PageUp: '\x1b[5~', PageDown: '\x1b[6~',
    Insert: '\x1b[2~', Delete: '\x1b[3~',
    F1: '\x1bOP', F2: '\x1bOQ', F3: '\x1bOR', F4: '\x1bOS', F5: '\x1b[15~',
    F6: '\x1b[17~', F7: '\x1b[18~', F8: '\x1b[19~', F9: '\x1b[20~', F10: '\x1b[21~',
  };

  // Alt and a letter is Escape and the letter, as a terminal sends it. The letter is the
  // one typed, or the key's place when the layout makes Alt type something else.
  function altLetter(event) {
    if (/^[a-z]$/i.test(event.key)) return event.key.toLowerCase();
    const m = /^Key([A-Z])$/.exec(event.code);
    return m ? m[1].toLowerCase() : null;
  }

  document.addEventListener('keydown', function (event) {
    if (event.ctrlKey || event.metaKey || event.isComposing) return;  // the browser's own keys
    let text = null;
    if (event.altKey) {
      const letter = altLetter(event);
      if (letter) text = '\x1b' + letter;
    } else if (Object.prototype.hasOwnProperty.call(SEQUENCES, event.key)) {
      text = SEQUENCES[event.key];
    } else if ([...event.key].length === 1) {
      text = event.key;
    }
    if (text === null) return;
    event.preventDefault();
    send(text);
  });

  function button(id, text) {
    const b = document.getElementById(id);
    b.addEventListener('mousedown', (event) => event.preventDefault());  // keys stay with the page
    b.addEventListener('click', () => { b.blur(); send(text); });
  }
  button('calculate', '\x1bc');
  button('leave', '\x1bx');
  document.getElementById('again').addEventListener('click', () => window.location.reload());

  // ---- skdata in the browser's storage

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

  function keepData(FS) {
    try {
      window.localStorage.setItem(STORAGE_KEY, bytesToText(FS.readFile(DATA_FILE)));
    } catch (e) {
      note.textContent = 'This browser does not keep the observation: ' + e;
    }
  }

  function fetchBytes(name) {
    return fetch(name, { cache: 'no-cache' })
      .then((r) => (r.ok ? r.arrayBuffer() : null))
      .then((b) => (b ? new Uint8Array(b) : null), () => null);
  }

  // The program saves skdata by writing a new file and renaming it over the old one:
  // the moment of the rename is the moment of the save.
  function watchSaves(FS) {
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (FS.lookupPath(to).path === DATA_FILE) keepData(FS);
      return result;
    };
  }

  // A missing file is left missing: the program then says which files it needs.
  function layOutFiles() {
    const FS = Module.FS;
    Module.addRunDependency('sky-files');
    const stored = storedData();
    Promise.all([fetchBytes('skymr1.slb'), stored ? Promise.resolve(stored) : fetchBytes('skdata')])
      .then(([library, data]) => {
        FS.mkdir(DIRECTORY);
        FS.chdir(DIRECTORY);
        if (library) FS.writeFile('skymr1.slb', library);
        if (data) FS.writeFile('skdata', data);
        watchSaves(FS);
        Module.removeRunDependency('sky-files');
      });
  }

  return {
    preRun: [layOutFiles],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // What the program's console calls.
    skyWeb: {
      setRowCount: setRowCount,
      showRow: (row, html) => { rows[row - 1].innerHTML = html; },
      takeInput: () => input.shift() || null,
      waitForInput: (timeoutMs) => {
        if (input.length) return Promise.resolve();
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
      },
      ended: (status, reason) => {
        document.getElementById('calculate').hidden = true;
        document.getElementById('leave').hidden = true;
        document.getElementById('again').hidden = false;
        document.body.dataset.ended = String(status);
        if (reason) note.textContent = reason;
      },
    },
  };
})();
