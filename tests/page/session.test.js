'use strict';
// A long session through the real session and page script: a seeded storm of events, and typing
// faster than the host answers.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openView, readView, READ_VIEW, SWITCHES } = require('./velmora_page.js');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// mulberry32: small, seedable, the same sequence on every machine.
function generator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return { next, below, pick: (list) => list[below(list.length)] };
}

// Texts a user can put into the fields, including ones that do not parse and huge ones.
const LENGTHS = ['', '0', '1', '3', '4', '16', '+7', '++7', '-5', '12.5', '1e3', '1e', '-', '512',
  '513', '600', '99999999999999999999', ' 8', 'abc'];
const CHARACTERS = ['a', 'Z', '7', '!', ' ', '\u00e9', '\u00df', '\u2013', '\u20ac', '\u{1F600}',
  '\u{1F44D}\u{1F3FD}', '\ud800', '<', '>', '&', '"', "'", '\\', '\u00a0', '\u200b', '\n'];
function text(rng, length) {
  let out = '';
  for (let i = 0; i < length; i++) out += rng.pick(CHARACTERS);
  return out;
}
function lengthText(rng) {
  return rng.next() < 0.6 ? rng.pick(LENGTHS) : String(rng.below(700));
}
function customText(rng) {
  const r = rng.next();
  if (r < 0.01) return text(rng, 2000 + rng.below(18000));  // huge
  if (r < 0.1) return '';
  return text(rng, 1 + rng.below(40));
}

// In one call: what the page shows and what the session's HTML holds, then one event in the
// page as the user's input would cause it. Resolves to both views, what the field holds after
// the event (for typing, else null) and the number of messages the page has sent.
function readThenAct(page, html, event) {
  return page.evaluate(([read, sessionHtml, kind, index, value]) => {
    const readView = (0, eval)(read);
    const views = [readView(document.getElementById('main')), readView(inert(sessionHtml))];
    let typed = null;
    if (kind === 'type') {
      const field = document.getElementById(index === 0 ? 'len' : 'custom');
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      typed = field.value;
    } else {
      const selector = kind === 'switch' ? '#main input[type=checkbox]' : '#main button';
      document.querySelectorAll(selector)[index].click();
    }
    return [...views, typed, window.__velmoraSent];
  }, [READ_VIEW, html, event.kind, event.index, event.value ?? null]);
}

function nextEvent(rng) {
  const r = rng.next();
  if (r < 0.3) return { kind: 'type', index: 1, value: customText(rng) };
  if (r < 0.55) return { kind: 'type', index: 0, value: lengthText(rng) };
  if (r < 0.85) return { kind: 'switch', index: rng.below(SWITCHES.length) };
  return { kind: 'button', index: rng.below(3) };
}

test('a storm of seeded random events: after each one the page shows what the session holds', async () => {
  const seed = Number(process.env.VELMORA_STORM_SEED || 20261216);
  const events = Number(process.env.VELMORA_STORM_EVENTS || 20000);
  const rng = generator(seed);
  const view = await openView(browser);
  let event;
  let i = 0;
  try {
    // A length that does not parse writes nothing, so the field keeps it until the next render.
    let typedLength = null;
    let sent = await view.page.evaluate(() => window.__velmoraSent);
    // Each round checks the state the previous event left, then causes the next event.
    for (; i <= events; i++) {
      const renders = view.scripts.length;
      await view.handledAll(sent);
      const html = await view.sessionHtml();
      const previous = event;
      event = i < events ? nextEvent(rng) : { kind: 'type', index: 1, value: '' };
      const [shown, expected, typed, count] = await readThenAct(view.page, html, event);
      if (typedLength !== null) expected.length = typedLength;
      const where = `seed ${seed}, event ${i}, after ${JSON.stringify(describe(previous))}`;
      assert.deepEqual(shown, expected, where);
      assert.deepEqual(view.errors, [], where);
      await view.handledAll(count);
      if (view.scripts.length > renders) typedLength = null;
      else if (event.kind === 'type' && event.index === 0) typedLength = typed;
      sent = count;
    }
  } catch (error) {
    console.error(`storm failed with VELMORA_STORM_SEED=${seed} at event ${i}`);
    throw error;
  } finally {
    await view.close();
  }
});

// An event as the failure message shows it: huge texts by their length.
function describe(event) {
  if (!event || typeof event.value !== 'string' || event.value.length <= 60) return event;
  return { ...event, value: `${event.value.length} characters` };
}

test('typing faster than the host answers loses and reorders nothing', async () => {
  const view = await openView(browser, { replyDelay: 50 });
  try {
    const custom = 'The quick brown fox jumps 0ver';  // 30 characters
    await view.page.locator('#custom').click();
    await view.page.keyboard.type(custom);
    await view.settle();
    assert.equal((await readView(view.page)).custom, custom);
    assert.equal((await view.sessionState()).custom, custom);

    // Each length replaces the field's text; the field ends as the parse and clamp rule makes it.
    for (const [keys, shown] of [['128', '128'], ['600', '512'], ['0', '1'], ['42', '42'], ['1e', '']]) {
      await view.page.locator('#len').click();
      await view.page.keyboard.press('Control+A');
      await view.page.keyboard.type(keys);
      await view.settle();
      assert.equal((await readView(view.page)).length, shown, `typed ${keys}`);
    }
    const state = await view.sessionState();
    assert.equal(state.length, '1');  // from the 1 of 1e: 1e itself does not parse
    assert.equal(state.custom, custom);
    assert.deepEqual(view.errors, []);
  } finally {
    await view.close();
  }
});
