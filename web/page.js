// The page around the game: its command line from the address, its status line, what it tells
// tests, the save copy when the page is hidden or closed, and one open game per browser.
(function() {
  'use strict';
  var status = document.getElementById('status');
  var params = new URLSearchParams(location.search);

  // The address's options, as the game's command line. Only these reach it.
  function commandLine() {
    var args = ['--save-dir', '/save'];
    if (params.get('bot') === '1') {
      args.push('--bot');
      if (/^[1-9][0-9]*$/.test(params.get('attempts') || '')) args.push('--attempts', params.get('attempts'));
    }
    if (/^[0-9]+$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
    if (/^[a-z0-9:.,]+$/.test(params.get('ads') || '')) args.push('--ads', params.get('ads'));
    if (params.get('offline') === '1') args.push('--offline');
    return args;
  }

  function show(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // What a test or a curious player can read: the game's printed lines, when the first frame
  // was drawn (milliseconds since the page was asked for), the time each frame took, and the
  // frame itself (capture).
  var pendingCaptures = [];
  var page = window.pitmaw = {
    lines: [],
    firstFrame: null,
    frames: 0,
    frameWork: new Float64Array(600),  // milliseconds of game work of the last 600 frames
    frameGap: new Float64Array(600),   // milliseconds between the last 600 frames
    ended: null,
    savesSettled: function() { return !!(Module.pitmawSavesSettled && Module.pitmawSavesSettled()); },
    // The next frame as the game drew it, every `step`-th pixel of every `step`-th row, top row
    // first: {width, height, rgba}. Read inside the frame, before the browser shows and clears it.
    capture: function(step) {
      return new Promise(function(resolve) { pendingCaptures.push({step: step || 1, resolve: resolve}); });
    },
    // What the game says of one of its objects (see pitmaw_probe in app/WebLoop.cpp).
    probe: function(name) {
      return JSON.parse(Module.ccall('pitmaw_probe', 'string', ['string'], [name]));
    },
  };

  function readFrame(request) {
    var gl = Module.canvas.getContext('webgl2');
    var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    var all = new Uint8Array(w * h * 4);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, all);
    var step = request.step, cw = Math.floor(w / step), ch = Math.floor(h / step);
    var out = new Uint8Array(cw * ch * 4);
    for (var y = 0; y < ch; y++) {
      var row = (h - 1 - y * step) * w;  // GL rows start at the bottom
      for (var x = 0; x < cw; x++) {
        var from = (row + x * step) * 4, to = (y * cw + x) * 4;
        out[to] = all[from]; out[to + 1] = all[from + 1]; out[to + 2] = all[from + 2]; out[to + 3] = 255;
      }
    }
    request.resolve({width: cw, height: ch, rgba: Array.from(out)});
  }
  var lastFrame = 0;

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: commandLine(),
    print: function(text) {
      page.lines.push(text);
      console.log(text);
    },
    printErr: function(text) {
      page.lines.push(text);
      console.warn(text);
    },
    setStatus: function(text) {
      // "Downloading data... (a/b)" while the data loads.
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      show(m ? 'Loading ' + Math.round(100 * m[1] / Math.max(1, m[2])) + ' %' : '');
    },
    monitorRunDependencies: function() {},
    pitmawOnFrame: function(workMs) {
      var now = performance.now();
      if (page.firstFrame === null) {
        page.firstFrame = now;
        show('');
      }
      while (pendingCaptures.length) readFrame(pendingCaptures.shift());
      page.frameWork[page.frames % 600] = workMs;
      page.frameGap[page.frames % 600] = lastFrame ? now - lastFrame : 0;
      lastFrame = now;
      page.frames++;
    },
    pitmawEnded: function(code) {
      page.ended = code;
      show(code === 0 ? 'The game has ended. Reload the page to play again.'
                      : 'The game has stopped (code ' + code + '). Reload the page to start it again.');
    },
    onAbort: function(what) { show('The game has stopped: ' + what + '. Reload the page to start it again.'); },
  };

  // A hidden page may be closed or frozen without another word: what was saved goes to the
  // database now.
  function flush() {
    if (Module.pitmawFlushSaves) Module.pitmawFlushSaves();
  }
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  if (!document.createElement('canvas').getContext('webgl2')) {
    show('This browser cannot show the game: it needs WebGL 2.');
    return;
  }

  // One game per save: a second tab of the same page would overwrite the first one's progress
  // with its own, so it waits until the first is closed.
  function load() {
    var script = document.createElement('script');
    script.src = 'pitmaw.js';
    script.async = true;
    document.body.appendChild(script);
  }
  show('Loading');
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('pitmaw-save', {ifAvailable: true}, function(lock) {
      if (!lock) {
        show('The game is already open in another tab. Close it there, then reload this page.');
        return undefined;
      }
      load();
      return new Promise(function() {});  // held while the page lives
    });
  } else {
    load();
  }
})();
