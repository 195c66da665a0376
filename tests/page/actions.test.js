'use strict';
// The buttons, the status line and the injected clipboard in a real browser.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openView, switchLabel } = require('./velmora_page.js');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function withView(options, body) {
  const view = await openView(browser, options);
  try {
    await body(view);
    assert.deepEqual(view.errors, []);
  } finally {
    await view.close();
  }
}

function shown(view) {
  return view.page.evaluate(() => {
    const muted = document.querySelectorAll('#main .muted');
    return {
      password: document.querySelector('#main .output').value,
      readout: muted[0].textContent,
      status: muted[1].textContent,
    };
  });
}

async function press(view, name) {
  await view.page.getByRole('button', { name, exact: true }).click();
  await view.settle();
}

// Clicks the named switch's label.
async function toggle(view, name) {
  await view.page.getByText(switchLabel(name), { exact: true }).click();
  await view.settle();
}

const GENERATE = '\u26A1 Generate & Copy';
const COPIED = 'Copied to clipboard \u2714';
// A digit, a lower-case letter, an upper-case letter and a symbol that survive the exclusion,
// then twelve draws from the 66-character pool.
const LOWER = 'abcdefghijkmnprstuvwxyz';
const UPPER = 'ACDEFHJKLMNPQRTUVWXY';
const SYMBOLS = '!#$%&*+,-.:;<=>?@^_~';
const POOL = '347' + LOWER + UPPER + SYMBOLS;
function assertStartShape(password) {
  const chars = Array.from(password);
  assert.equal(chars.length, 16, password);
  assert.ok('347'.includes(chars[0]), password);
  assert.ok(LOWER.includes(chars[1]), password);
  assert.ok(UPPER.includes(chars[2]), password);
  assert.ok(SYMBOLS.includes(chars[3]), password);
  for (const c of chars) assert.ok(POOL.includes(c), password);
}

test('Generate & Copy shows a password and the clipboard gets the same text', async () => {
  await withView({}, async (view) => {
    await press(view, GENERATE);
    const first = await shown(view);
    assertStartShape(first.password);
    assert.equal(first.status, COPIED);
    assert.equal(first.readout, 'Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong');
    assert.deepEqual(view.clipboard, [first.password]);

    await press(view, GENERATE);
    const second = await shown(view);
    assertStartShape(second.password);
    assert.notEqual(second.password, first.password);
    assert.deepEqual(view.clipboard, [first.password, second.password]);
  });
});

test('Copy copies the shown password again; Clear empties it but not the clipboard', async () => {
  await withView({}, async (view) => {
    await press(view, 'Copy');  // nothing shown yet: no copy, no status change
    assert.deepEqual(view.clipboard, []);
    assert.equal((await shown(view)).status, 'Ready');

    await press(view, GENERATE);
    const { password } = await shown(view);
    await press(view, 'Clear');
    assert.deepEqual(await shown(view), {
      password: '',
      readout: 'Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong',
      status: 'Cleared',
    });
    await press(view, 'Copy');
    assert.equal((await shown(view)).status, 'Cleared');
    assert.deepEqual(view.clipboard, [password]);

    await press(view, GENERATE);
    const again = (await shown(view)).password;
    await press(view, 'Clear');
    await press(view, GENERATE);
    await press(view, 'Copy');
    const last = (await shown(view)).password;
    assert.deepEqual(view.clipboard, [password, again, last, last]);
    assert.equal((await shown(view)).status, COPIED);
  });
});

test('each generator error shows its text and keeps the previous password', async () => {
  await withView({}, async (view) => {
    await press(view, GENERATE);
    const { password } = await shown(view);

    await view.page.locator('#len').fill('3');
    await view.settle();
    await press(view, GENERATE);
    assert.deepEqual(await shown(view), {
      password,
      readout: 'Entropy: 18.1 bits \u2022 Pool: 66 \u2022 Weak',
      status: 'Increase length to at least 4 to include all selected sets.',
    });

    for (const name of ['digits', 'lowercase', 'uppercase', 'symbols']) {
      await toggle(view, name);
    }
    // Changing settings leaves the status line alone.
    assert.equal((await shown(view)).status, 'Increase length to at least 4 to include all selected sets.');
    await press(view, GENERATE);
    assert.deepEqual(await shown(view), {
      password,
      readout: 'Entropy: 0.0 bits \u2022 Pool: 0 \u2022 Weak',
      status: 'Character pool is empty \u2014 enable at least one set or add custom characters.',
    });
    assert.deepEqual(view.clipboard, [password]);

    // Emoji alone, length 3: three emoji, no required group.
    await toggle(view, 'emoji');
    await press(view, GENERATE);
    const emoji = await shown(view);
    assert.equal(Array.from(emoji.password).length, 3);
    assert.match(emoji.password, /^\p{Extended_Pictographic}{3}$/u);
    assert.equal(emoji.readout, 'Entropy: 19.8 bits \u2022 Pool: 98 \u2022 Weak');
  });
});

test('a failed copy says so and still shows the new password', async () => {
  await withView({ copyFails: true }, async (view) => {
    await press(view, GENERATE);
    const s = await shown(view);
    assertStartShape(s.password);
    assert.equal(s.status, 'Could not copy to clipboard \u2014 try again.');
    await press(view, 'Clear');
    await press(view, GENERATE);
    await press(view, 'Copy');
    assert.equal((await shown(view)).status, 'Could not copy to clipboard \u2014 try again.');
    assert.deepEqual(view.clipboard, []);
  });
});

test('Ctrl+C and Ctrl+X in the password field copy through the host, quietly', async () => {
  await withView({}, async (view) => {
    await press(view, GENERATE);
    const { password } = await shown(view);
    await press(view, 'Clear');
    await press(view, GENERATE);  // "Copied" once more, after "Cleared"
    const again = (await shown(view)).password;
    // Whether the web view's own copy went ahead: a cancelled event was the page's.
    await view.page.evaluate(() => {
      window.__ownCopies = 0;
      for (const type of ['copy', 'cut']) {
        document.addEventListener(type, (e) => { if (!e.defaultPrevented) window.__ownCopies += 1; });
      }
    });
    const field = view.page.locator('#main .output');
    const copies = async (n) => {
      await view.page.waitForFunction((k) => window.__velmoraKinds.filter((x) => x === 'copy').length >= k, n);
      await view.settle();
    };
    await field.focus();
    await view.page.evaluate(() => document.querySelector('#main .output').setSelectionRange(0, 0));
    await view.page.keyboard.press('Control+C');  // nothing selected: nothing to copy
    await field.selectText();
    await view.page.keyboard.press('Control+C');
    await copies(1);
    await view.page.keyboard.press('Control+X');
    await copies(2);
    assert.deepEqual(view.clipboard, [password, again, again, again]);
    assert.equal(await view.page.evaluate(() => window.__ownCopies), 0);
    assert.equal(await view.page.evaluate(() => window.__velmoraKinds.filter((x) => x === 'copy').length), 2);
    assert.deepEqual(await shown(view), {
      password: again,
      readout: 'Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong',
      status: COPIED,
    });
  });
});
