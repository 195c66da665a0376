'use strict';
// The document and the length field, switches and password field in a real browser.
const { test, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const {
  launch, openView, FIRST_RENDER, SWITCHES, switchIndex, switchLabel,
} = require('./velmora_page.js');

let browser;
let view;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });
beforeEach(async () => { view = await openView(browser); });
afterEach(async () => {
  assert.deepEqual(view.errors, []);
  await view.close();
});

// Everything the user can see of the view's state.
function shown() {
  return view.page.evaluate(() => {
    const inputs = [...document.querySelectorAll('#main input')];
    const muted = document.querySelectorAll('#main .muted');
    return {
      length: document.getElementById('len').value,
      boxes: inputs.filter((i) => i.type === 'checkbox').map((i) => i.checked),
      custom: document.getElementById('custom').value,
      password: document.querySelector('#main .output').value,
      readout: muted[0].textContent,
      status: muted[1].textContent,
    };
  });
}

// Each element in document order as tag[attribute names]: of the view as mounted, or of the
// first render's HTML as the code makes it.
function skeleton(html = null) {
  return view.page.evaluate((markup) => {
    let root = document.getElementById('main');
    if (markup !== null) {
      root = document.createElement('template');
      root.innerHTML = markup;
      root = root.content;
    }
    return [...root.querySelectorAll('*')].map(
      (e) => `${e.tagName.toLowerCase()}[${[...e.attributes].map((a) => a.name).join(' ')}]`);
  }, html);
}

const START = {
  length: '16',
  boxes: SWITCHES.map((s) => s.on),
  custom: '',
  password: '',
  readout: 'Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong',
  status: 'Ready',
};

// The start state with the named switches flipped.
function flipped(...names) {
  const boxes = [...START.boxes];
  for (const name of names) boxes[switchIndex(name)] = !boxes[switchIndex(name)];
  return boxes;
}

async function typeInto(selector, keys) {
  await view.page.focus(selector);
  await view.page.keyboard.press('Control+A');
  for (const key of keys) {
    await view.page.keyboard.press(key);
    await view.settle();
  }
}

test('the first render shows the start state in exactly the view tree', async () => {
  assert.deepEqual(await shown(), START);
  assert.deepEqual(await skeleton(), await skeleton(FIRST_RENDER));
  // The password field's aria-label names it for screen readers.
  assert.equal(await view.page.locator('#main .output').getAttribute('aria-label'), 'Password');
  const texts = await view.page.evaluate(() =>
    [...document.querySelectorAll('#main label, #main h3, #main button')].map((e) => e.textContent));
  assert.deepEqual(texts, [
    'Length:', 'Character sets', 'Advanced', ...SWITCHES.map((s) => s.label),
    'Custom chars:', 'Password', '\u26A1 Generate & Copy', 'Copy', 'Clear',
  ]);
  // The style sheet is in force: the wrap is a two-column grid.
  const columns = await view.page.evaluate(() =>
    getComputedStyle(document.querySelector('#main .wrap')).gridTemplateColumns.split(' ').length);
  assert.equal(columns, 2);
});

test('typing 600 shows 512, typing 0 shows 1, key by key', async () => {
  await typeInto('#len', ['6', '0', '0']);
  assert.equal((await shown()).length, '512');
  assert.equal((await shown()).readout, 'Entropy: 3094.7 bits \u2022 Pool: 66 \u2022 Excellent');
  await typeInto('#len', ['0']);
  const s = await shown();
  assert.equal(s.length, '1');
  assert.equal(s.readout, 'Entropy: 6.0 bits \u2022 Pool: 66 \u2022 Weak');
});

test('an empty or non-integer length changes nothing until the next render', async () => {
  await typeInto('#len', ['Backspace']);
  assert.deepEqual(await shown(), { ...START, length: '' });

  await view.page.locator('#len').fill('12.5');
  await view.settle();
  assert.deepEqual(await shown(), { ...START, length: '12.5' });

  // Any render puts the stored number back.
  await view.page.locator('#main input[type=checkbox]').nth(switchIndex('latin1')).click();
  await view.settle();
  const s = await shown();
  assert.equal(s.length, '16');
  assert.equal(s.boxes[switchIndex('latin1')], true);
});

test('clicking label text flips the box and the readout, twice restores both', async () => {
  await view.page.getByText(switchLabel('symbols'), { exact: true }).click();
  await view.settle();
  let s = await shown();
  assert.deepEqual(s.boxes, flipped('symbols'));
  assert.equal(s.readout, 'Entropy: 88.4 bits \u2022 Pool: 46 \u2022 Strong');
  assert.equal(s.status, 'Ready');

  await view.page.getByText(switchLabel('symbols'), { exact: true }).click();
  await view.settle();
  assert.deepEqual(await shown(), START);

  // The keyboard toggles a box the same way.
  await view.page.focus(`#main input[type=checkbox] >> nth=${switchIndex('exclude')}`);
  await view.page.keyboard.press('Space');
  await view.settle();
  s = await shown();
  assert.deepEqual(s.boxes, flipped('exclude'));
  assert.equal(s.readout, 'Entropy: 104.9 bits \u2022 Pool: 94 \u2022 Strong');
});

test('the number field steps by one within 1 to 512', async () => {
  await typeInto('#len', ['5', '1', '2', 'ArrowUp']);
  assert.equal((await shown()).length, '512');
  await typeInto('#len', ['1', 'ArrowDown']);
  assert.equal((await shown()).length, '1');
  await view.page.keyboard.press('ArrowUp');
  await view.settle();
  assert.equal((await shown()).length, '2');
});

test('the password field is read-only but selectable', async () => {
  await view.page.getByText('\u26A1 Generate & Copy').click();
  await view.settle();
  const password = (await shown()).password;
  const field = view.page.locator('#main .output');
  assert.equal(await field.evaluate((e) => e.readOnly), true);
  await field.click();
  await view.page.keyboard.press('End');
  await view.page.keyboard.type('xyz');
  await view.page.keyboard.press('Backspace');
  assert.equal((await shown()).password, password);
  const selected = await field.evaluate((e) => {
    e.select();
    return e.value.slice(e.selectionStart, e.selectionEnd);
  });
  assert.equal(selected, password);
});

test('a right-click anywhere opens no menu', async () => {
  await view.page.evaluate(() => {
    window.__menus = [];
    window.addEventListener('contextmenu', (e) => window.__menus.push(e.defaultPrevented));
  });
  for (const target of ['#len', '#custom', '#main .output', `text=${switchLabel('symbols')}`,
    'h3 >> nth=0', 'button >> nth=0']) {
    await view.page.click(target, { button: 'right' });
  }
  await view.page.mouse.click(700, 580, { button: 'right' });  // the bare page below the view
  assert.deepEqual(await view.page.evaluate(() => window.__menus), Array(7).fill(true));
  await view.settle();
  assert.deepEqual(await shown(), START);
});

// The host shows its window (or drops its picture of the page) on this report, so the page
// sends it once the frame after the mount has been shown, once, and never before "ready".
test('after the mount the page reports a painted frame once', async () => {
  await view.page.waitForFunction(() => window.__velmoraKinds.includes('painted'));
  await view.page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(done))));
  const kinds = await view.page.evaluate(() => window.__velmoraKinds);
  assert.deepEqual(kinds, ['ready', 'painted']);
});

test('a mount that throws is reported as such, and nothing is painted', async () => {
  await view.page.waitForFunction(() => window.__velmoraKinds.includes('painted'));
  const threw = await view.page.evaluate(() => {
    try {
      window.velmora.mount({ html: '', attrs: [{ path: [5, 5], name: 'onclick', kind: 'event' }], texts: [] });
      return false;
    } catch (error) {
      return true;
    }
  });
  assert.equal(threw, true);
  await view.settle();
  await view.page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(done))));
  const kinds = await view.page.evaluate(() => window.__velmoraKinds);
  assert.deepEqual(kinds, ['ready', 'painted', 'mount-failed']);
});
