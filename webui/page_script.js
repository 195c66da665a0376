// Connects the page to its host: reports that the page is ready, mounts the first render into
// #main, applies the patches of later renders and sends the page's events to the host.
// Kept ASCII-only and free of the closing script tag: it is inlined into the start document.
(function () {
  'use strict';

  // Every event is numbered; a patch names the event it answers. A field the user has typed
  // into since then keeps its text: the reply to the newer input brings the host's value.
  var sent = 0;
  var typedAt = new Map();  // field -> number of the last input sent for it

  function post(message) {
    if (message.kind === 'input' || message.kind === 'click' || message.kind === 'copy') {
      message.seq = ++sent;
    }
    var text = JSON.stringify(message);
    if (window.chrome && window.chrome.webview) {
      window.chrome.webview.postMessage(text);
    } else {
      window.webkit.messageHandlers.velmora.postMessage(text);
    }
  }

  // A lone surrogate in a field would become a "\ud800" escape that no UTF-8 host can take;
  // the encoder replaces it with U+FFFD as every other UTF-8 conversion does.
  var encoder = new TextEncoder();
  var decoder = new TextDecoder();
  function wellFormed(text) { return decoder.decode(encoder.encode(text)); }

  var attrSlots = [];
  var textSlots = [];

  function find(root, path) {
    var element = root;
    for (var i = 0; i < path.length; i++) element = element.children[path[i]];
    return element;
  }

  // The web view's own copy would put the text on the clipboard past the host's writer, which
  // marks it for clipboard managers; cancelled, it leaves the clipboard alone, and the host
  // copies instead.
  function takeCopies(element, slot) {
    function copy(event) {
      event.preventDefault();
      if (element.selectionStart !== element.selectionEnd) post({ kind: 'copy', slot: slot });
    }
    element.addEventListener('copy', copy);
    element.addEventListener('cut', copy);
  }

  function listen(element, slot, name) {
    var type = name.slice(2);  // "oninput" -> "input"
    if (type === 'copy') return takeCopies(element, slot);
    element.addEventListener(type, function () {
      if (type === 'input') {
        post({ kind: 'input', slot: slot, value: wellFormed(element.value) });
        typedAt.set(element, sent);
      } else {
        post({ kind: 'click', slot: slot });
      }
    });
  }

  function apply(place, value, answered) {
    if (place.name === 'value' && answered !== undefined && typedAt.get(place.element) > answered) {
      return;
    }
    if (place.kind === 'property') {
      place.element[place.name] = value;
    } else if (typeof value === 'boolean') {
      place.element.toggleAttribute(place.name, value);
    } else {
      place.element.setAttribute(place.name, value);
    }
  }

  function mount(view) {
    try {
      var root = document.getElementById('main');
      root.innerHTML = view.html;
      attrSlots = view.attrs.map(function (slot, index) {
        var element = find(root, slot.path);
        if (slot.kind === 'event') listen(element, index, slot.name);
        return { element: element, name: slot.name, kind: slot.kind };
      });
      textSlots = view.texts.map(function (slot) { return find(root, slot.path); });
    } catch (error) {
      post({ kind: 'mount-failed' });
      throw error;
    }
    // The second frame starts once the first, which holds the render, has been shown. A hidden
    // view may run no frame at all: the host does not wait for this alone.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { post({ kind: 'painted' }); });
    });
  }

  function patch(changes) {
    changes.attrs.forEach(function (change) { apply(attrSlots[change[0]], change[1], changes.seq); });
    changes.texts.forEach(function (change) { textSlots[change[0]].textContent = change[1]; });
  }

  Object.defineProperty(window, 'velmora', {
    value: Object.freeze({ mount: mount, patch: patch }),
    writable: false,
    configurable: false
  });

  // Straight from the script: a hidden window may never run an animation frame.
  post({ kind: 'ready' });
})();
