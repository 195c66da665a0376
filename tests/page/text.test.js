'use strict';
// Custom text travels page -> host -> page as data, never as markup or script.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openView, FIRST_RENDER, switchLabel } = require('./velmora_page.js');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// How many elements the view's first render has: the view's own, which the page must keep.
function renderedElements(page) {
  return page.evaluate((html) => {
    const render = document.createElement('template');
    render.innerHTML = html;
    return render.content.querySelectorAll('*').length;
  }, FIRST_RENDER);
}

// Built inside the page, so that lone surrogates never pass through the test's own JSON.
function hostileText() {
  const lone = String.fromCharCode(0xD800) + 'x' + String.fromCharCode(0xDFFF);
  const parts = [
    '<img src=x onerror="window.__ran=1">',
    '</div><script>window.__ran=2</script>',
    "'\"`", '\\', '\\u0041', '\\"', '${window.__ran=3}',
    '\u2028', '\u2029', lone, '&amp;&lt;', '\u{1F600}\u00E9',
  ];
  let text = parts.join('');
  for (let i = 0; text.length < 5000; i++) text += String.fromCharCode(0x4E00 + (i % 500));
  return text.slice(0, 5000);
}

test('custom text of markup, quotes, backslashes, U+2028, lone surrogates and 5,000 characters round-trips literally', async () => {
  const view = await openView(browser);
  try {
    await view.page.evaluate(`window.__hostile = (${hostileText})();`);
    await view.page.evaluate(() => {
      const field = document.getElementById('custom');
      field.value = window.__hostile;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await view.settle();

    // What the page sent, lone surrogates already U+FFFD, is what the cell holds and the field
    // shows: the host wrote it back, as a text with U+FFFD may not be what the field holds.
    const result = await view.page.evaluate(() => {
      const expected = window.__hostile.toWellFormed();
      return { expected, afterInput: document.getElementById('custom').value, length: expected.length };
    });
    assert.equal(result.length, 5000);
    assert.equal(result.afterInput, result.expected);
    const patches = view.scripts.length;
    await view.page.getByText(switchLabel('emoji'), { exact: true }).click();
    await view.settle();
    // The field holds the cell's text now: the click's patch does not carry it again.
    assert.equal(view.scripts.length, patches + 1);
    assert.ok(view.scripts[patches].length < result.length, view.scripts[patches].slice(0, 200));

    const state = await view.page.evaluate(() => ({
      custom: document.getElementById('custom').value,
      ran: window.__ran,
      images: document.querySelectorAll('img').length,
      scripts: document.querySelectorAll('#main script').length,
      elements: document.querySelectorAll('#main *').length,
      readout: document.querySelectorAll('#main .muted')[0].textContent,
    }));
    assert.equal(state.custom, result.expected);
    assert.equal(state.ran, undefined);
    assert.equal(state.images, 0);
    assert.equal(state.scripts, 0);
    assert.equal(state.elements, await renderedElements(view.page));  // nothing added
    // The custom characters are in the pool: far more than the 66 + 98 of the sets.
    assert.match(state.readout, /^Entropy: \d+\.\d bits \u2022 Pool: (\d+) \u2022 Excellent$/);
    assert.ok(Number(state.readout.match(/Pool: (\d+)/)[1]) > 66 + 98 + 400);
    assert.deepEqual(view.errors, []);
  } finally {
    await view.close();
  }
});

test('a generated password with markup characters is shown literally', async () => {
  const view = await openView(browser);
  try {
    // Only the symbols: every password is made of characters like < > & " '.
    for (const name of ['digits', 'lowercase', 'uppercase', 'exclude']) {
      await view.page.getByText(switchLabel(name), { exact: true }).click();
      await view.settle();
    }
    await view.page.locator('#len').fill('512');
    await view.settle();
    await view.page.getByRole('button', { name: '\u26A1 Generate & Copy' }).click();
    await view.settle();
    const password = await view.page.evaluate(() => document.querySelector('#main .output').value);
    assert.equal(password.length, 512);
    assert.match(password, /^[!-/:-@[-`{-~]+$/);
    assert.deepEqual(view.clipboard, [password]);
    assert.equal(await view.page.evaluate(() => document.querySelectorAll('#main *').length),
      await renderedElements(view.page));
    assert.deepEqual(view.errors, []);
  } finally {
    await view.close();
  }
});
