'use strict';
// Opens the real start document in headless Chromium, wired to the real session in
// velmora-page-harness the way WebView2 is: the page posts through window.chrome.webview, the
// host runs the returned script in the page.
const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const HARNESS = process.env.VELMORA_PAGE_HARNESS;
const CHROMIUM = process.env.VELMORA_CHROMIUM || '/usr/bin/chromium';
// Served by the test itself; nothing ever leaves the machine.
const ORIGIN = 'https://velmora.test/';

if (!HARNESS) throw new Error('VELMORA_PAGE_HARNESS must name velmora-page-harness');
const START_DOCUMENT = execFileSync(HARNESS, ['--start-document'], { encoding: 'utf8' });
// What every host runs at document start, before the page's own script.
const START_SCRIPT = execFileSync(HARNESS, ['--start-script'], { encoding: 'utf8' });
// The header every host serves the start document with.
const POLICY = execFileSync(HARNESS, ['--content-security-policy'], { encoding: 'utf8' });

// The view as the golden files hold it (the golden test keeps them equal to the code): its
// first render and its switches in document order, each with its name, its state in the first
// render and its label, so the tests read the switches from the view instead of copying them.
const GOLDEN = path.join(__dirname, '..', 'golden');
const FIRST_RENDER = fs.readFileSync(path.join(GOLDEN, 'first_render.html'), 'utf8');
const SWITCHES = fs.readFileSync(path.join(GOLDEN, 'switches.txt'), 'utf8')
  .split('\n').filter((line) => line !== '').map((line) => {
    const [name, state, label] = line.split('\t');
    return { name, on: state === 'on', label };
  });

// The place of the named switch among the view's check boxes.
function switchIndex(name) {
  const index = SWITCHES.findIndex((s) => s.name === name);
  if (index < 0) throw new Error(`no switch ${name} in ${GOLDEN}/switches.txt`);
  return index;
}

function switchLabel(name) {
  return SWITCHES[switchIndex(name)].label;
}

// Chromium makes Unix sockets under its temporary folder, whose paths must fit 107 bytes: a
// build folder deep enough (a scratch copy's) leaves no room, and then the system's is used.
function temporaryFolder() {
  const tmp = os.tmpdir();
  return tmp.length <= 48 ? tmp : fs.realpathSync('/tmp');
}

async function launch() {
  const tmp = temporaryFolder();
  const profile = fs.mkdtempSync(path.join(tmp, 'velmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    env: { ...process.env, TMPDIR: tmp },
    executablePath: CHROMIUM,
    headless: true,
    timeout: 120000,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-dev-shm-usage',
      '--host-resolver-rules=MAP * ~NOTFOUND',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One harness process: one session, one page message per line, one JSON reply per line.
class Harness {
  constructor(args) {
    this.child = spawn(HARNESS, args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.waiting = [];
    let buffered = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.waiting.shift().resolve(JSON.parse(line));
      }
    });
    this.child.on('exit', (code) => {
      for (const w of this.waiting) w.reject(new Error(`harness exited with ${code}`));
      this.waiting = [];
    });
  }

  send(text) {
    return new Promise((resolve, reject) => {
      this.waiting.push({ resolve, reject });
      // Buffer.from turns a lone surrogate into U+FFFD, as every host's UTF-8 conversion does.
      this.child.stdin.write(Buffer.concat([Buffer.from(text, 'utf8'), Buffer.from('\n')]));
    });
  }

  close() {
    this.child.stdin.end();
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page showing the main view. `clipboard` lists what the injected clipboard received.
// Options: `copyFails` (every copy fails), `replyDelay` (ms the host takes for each reply),
// `document` (served instead of the start document, with the same policy).
async function openView(browser, options = {}) {
  const harness = new Harness(options.copyFails ? ['--copy-fails'] : []);
  const page = await browser.context.newPage();
  const view = {
    page, harness, clipboard: [], scripts: [], handled: 0, errors: [], waiters: [], requests: [],
  };
  let chain = Promise.resolve();

  page.on('pageerror', (error) => view.errors.push(error));
  // The host's reply goes back as the binding's result and runs in the page before anything
  // the test evaluates there afterwards; replies keep the order of the messages. It runs inside
  // the DevTools call that delivers that result, so the page's policy does not apply to it, as
  // it does not to the scripts a host runs (the same eval from the page's own timer is refused).
  await page.exposeBinding('__velmoraHost', (_source, text) => {
    const reply = chain.then(async () => {
      const answer = await harness.send(text);
      if (options.replyDelay) await sleep(options.replyDelay);
      view.clipboard.push(...answer.clipboard);
      if (answer.script !== null) view.scripts.push(answer.script);
      return answer.script;
    });
    chain = reply
      .catch((error) => view.errors.push(error))
      .finally(() => {
        view.handled += 1;
        view.waiters = view.waiters.filter((w) => (view.handled >= w.count ? (w.resolve(), false) : true));
      });
    return reply.catch(() => null);
  });
  await page.addInitScript({ content: START_SCRIPT });
  await page.addInitScript(() => {
    // Parses HTML in a document that is never rendered, for reading what it holds.
    window.inert = (html) => {
      const root = document.implementation.createHTMLDocument('').createElement('div');
      root.innerHTML = html;
      return root;
    };
    // What the page's policy refused, by the directive that refused it.
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(e.effectiveDirective));
    window.__velmoraSent = 0;
    window.__velmoraKinds = [];  // the kind of every message the page posted, in order
    window.chrome = window.chrome || {};
    window.chrome.webview = {
      postMessage(text) {
        window.__velmoraSent += 1;
        window.__velmoraKinds.push(JSON.parse(text).kind);
        window.__velmoraHost(text).then((script) => {
          if (script !== null) (0, eval)(script);
        });
      },
    };
  });
  // Every other request is recorded and refused: none may leave the page.
  await page.route('**/*', (route) => {
    if (route.request().url() !== ORIGIN) {
      view.requests.push(route.request().url());
      return route.abort();
    }
    return route.fulfill({
        status: 200,
        contentType: 'text/html',
      headers: { 'Content-Security-Policy': POLICY },
      body: options.document ?? START_DOCUMENT,
    });
  });
  await page.goto(ORIGIN);

  // Waits until the host has answered every message the page has sent so far.
  view.settle = async () => {
    const sent = await page.evaluate(() => window.__velmoraSent);
    const deadline = Date.now() + 30000;
    while (view.handled < sent) {
      if (Date.now() > deadline) throw new Error(`host answered ${view.handled} of ${sent} messages`);
      await chain;
      // The binding call may still be on its way from the page.
      if (view.handled < sent) await sleep(5);
    }
  };
  // Waits until the host has answered the page's first `count` messages.
  view.handledAll = (count) =>
    view.handled >= count ? Promise.resolve() : new Promise((resolve) => view.waiters.push({ count, resolve }));
  // The HTML that the session's current state mounts as: a reloaded page gets the whole state.
  // Call it while no message is on its way.
  view.sessionHtml = async () => {
    const { script } = await harness.send(JSON.stringify({ kind: 'ready' }));
    const prefix = 'window.velmora.mount(';
    if (!script.startsWith(prefix) || !script.endsWith(');')) throw new Error(`not a mount: ${script}`);
    return JSON.parse(script.slice(prefix.length, -2)).html;
  };
  // What the session holds, as a page mounted from it shows it.
  view.sessionState = async () => view.page.evaluate(
    ([html, read]) => (0, eval)(read)(inert(html)), [await view.sessionHtml(), READ_VIEW]);
  view.close = async () => {
    harness.close();
    await page.close();
  };
  await view.settle();
  return view;
}

// Everything the user can see of the view's state under `root` (run in the page).
const READ_VIEW = `(root) => {
  const inputs = [...root.querySelectorAll('input')];
  const muted = root.querySelectorAll('.muted');
  return {
    length: root.querySelector('#len').value,
    boxes: inputs.filter((i) => i.type === 'checkbox').map((i) => i.checked),
    custom: root.querySelector('#custom').value,
    password: root.querySelector('.output').value,
    readout: muted[0].textContent,
    status: muted[1].textContent,
  };
}`;
function readView(page) {
  return page.evaluate(`(${READ_VIEW})(document.getElementById('main'))`);
}

module.exports = {
  launch, openView, readView, READ_VIEW, sleep, START_DOCUMENT, POLICY, ORIGIN, FIRST_RENDER, SWITCHES,
  switchIndex, switchLabel,
};
