// Runs in every host before any script of the page: no context menu anywhere, text fields
// included; files dropped on the view reach the page as events, but the engine's own action for
// them (pasting their address into a field, opening them) never happens.
(function () {
  function carriesFiles(event) {
    var types = event.dataTransfer ? event.dataTransfer.types : null;
    for (var i = 0; types && i < types.length; i++) {
      if (types[i] === 'Files' || types[i] === 'text/uri-list') return true;
    }
    return false;
  }
  function keepFilesOut(event) {
    if (carriesFiles(event)) event.preventDefault();
  }
  if (document.addEventListener) {
    document.addEventListener('contextmenu', function (e) { e.preventDefault(); }, true);
    document.addEventListener('dragover', keepFilesOut, true);
    document.addEventListener('drop', keepFilesOut, true);
  } else {
    document.oncontextmenu = function () { window.event.returnValue = false; };
  }
})();
