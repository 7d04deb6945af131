// The page's side of the browser host: the canvas, the keyboard, the pointer,
// the sound and the stored files. Everything here runs in the browser's
// turns, while the game waits; it calls into the game only through the
// functions web_host.cpp exports, none of which waits.
mergeInto(LibraryManager.library, {
  $WebPage: {
    kWidth: 320,
    kHeight: 200,
    kSampleRate: 48000,
    // The game gives the browser a turn at least every 15 ms, and the node
    // is called only in a turn: 1024 frames (21 ms) is the shortest buffer
    // that a busy game still fills in time.
    kFramesPerCallback: 1024,
    screen: null,
    context: null,
    page: null,
    pageContext: null,
    prescaled: null,
    geometry: null,
    scale: 0,
    mouse: false,
    audio: false,
    sound: null,
    swallowedButtons: 0,
    codeText: 0,
    keyText: 0,
    textSize: 0,
    heldAt: -1,
    holding: false,

    // The largest canvas the window allows, in device pixels, and where the
    // picture lands on it.
    fit: function() {
      var ratio = window.devicePixelRatio || 1;
      var width = Math.max(1, Math.round(window.innerWidth * ratio));
      var height = Math.max(1, Math.round(window.innerHeight * ratio));
      WebPage.screen.width = width;
      WebPage.screen.height = height;
      var numbers = _web_layout(width, height) >> 2;
      var g = HEAP32.subarray(numbers, numbers + 6);
      WebPage.geometry = {x: g[0], y: g[1], w: g[2], h: g[3], px: g[4], py: g[5]};
      WebPage.draw();
    },

    // Sharp: whole-pixel enlargement first, then a smooth stretch, so that
    // every row is equally thick; otherwise the nearest pixel throughout.
    draw: function() {
      var c = WebPage.context;
      var g = WebPage.geometry;
      c.fillStyle = '#000';
      c.fillRect(0, 0, WebPage.screen.width, WebPage.screen.height);
      var source = WebPage.page;
      if (WebPage.scale == 0) {
        var w = WebPage.kWidth * g.px, h = WebPage.kHeight * g.py;
        var p = WebPage.prescaled;
        if (p.width != w || p.height != h) {
          p.width = w;
          p.height = h;
        }
        var pc = p.getContext('2d');
        pc.imageSmoothingEnabled = false;
        pc.drawImage(WebPage.page, 0, 0, w, h);
        source = p;
      }
      c.imageSmoothingEnabled = WebPage.scale == 0;
      c.drawImage(source, g.x, g.y, g.w, g.h);
    },

    // Browsers let a page sound only after a click or a key.
    startSound: function() {
      if (!WebPage.audio) return;
      if (WebPage.sound) {
        if (WebPage.sound.state == 'suspended') WebPage.sound.resume();
        return;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      var sound;
      try {
        sound = new Context({sampleRate: WebPage.kSampleRate, latencyHint: 'interactive'});
      } catch (e) {
        sound = new Context();
      }
      // The speaker's samples come at 48 kHz; a context that runs at
      // another rate takes the nearest one.
      var step = WebPage.kSampleRate / sound.sampleRate;
      var node = sound.createScriptProcessor(WebPage.kFramesPerCallback, 0, 1);
      node.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0);
        var frames = Math.min(4096, Math.ceil(out.length * step));
        var at = _web_audio(frames) >> 1;
        var samples = HEAP16.subarray(at, at + frames);
        for (var i = 0; i < out.length; ++i) out[i] = samples[Math.min(frames - 1, Math.floor(i * step))] / 32768;
      };
      node.connect(sound.destination);
      WebPage.sound = sound;
      WebPage.soundNode = node;
    },

    locked: function() { return document.pointerLockElement === WebPage.screen; },

    onKey: function(event, down) {
      WebPage.startSound();
      if (down && event.ctrlKey && event.code == 'F10') {
        if (WebPage.locked()) document.exitPointerLock();
        event.preventDefault();
        return;
      }
      stringToUTF8(event.code || '', WebPage.codeText, WebPage.textSize);
      stringToUTF8(event.key || '', WebPage.keyText, WebPage.textSize);
      if (_web_key(down ? 1 : 0, event.repeat ? 1 : 0, event.ctrlKey ? 1 : 0, event.metaKey ? 1 : 0)) {
        event.preventDefault();
      }
    },

    buttonBit: function(button) { return button == 0 ? 1 : button == 2 ? 2 : 0; },

    // The click that captures the pointer does not reach the game.
    onButton: function(event, down) {
      WebPage.startSound();
      var bit = WebPage.buttonBit(event.button);
      if (down && WebPage.mouse && !WebPage.locked() && event.target === WebPage.screen) {
        WebPage.screen.requestPointerLock();
        WebPage.swallowedButtons |= bit;
        return;
      }
      if (!down && (WebPage.swallowedButtons & bit)) {
        WebPage.swallowedButtons &= ~bit;
        return;
      }
      if (WebPage.locked() && bit) _web_pointer_button(bit, down ? 1 : 0);
    },

    listen: function() {
      window.addEventListener('keydown', function(e) { WebPage.onKey(e, true); });
      window.addEventListener('keyup', function(e) { WebPage.onKey(e, false); });
      window.addEventListener('blur', function() { _web_keyboard_lost(); });
      window.addEventListener('resize', WebPage.fit);
      document.addEventListener('mousedown', function(e) { WebPage.onButton(e, true); });
      document.addEventListener('mouseup', function(e) { WebPage.onButton(e, false); });
      document.addEventListener('mousemove', function(e) {
        if (!WebPage.locked()) return;
        var ratio = window.devicePixelRatio || 1;
        _web_pointer_motion(e.movementX * ratio, e.movementY * ratio);
      });
      document.addEventListener('pointerlockchange', function() {
        if (!WebPage.locked()) _web_pointer_released();
        WebPage.note();
      });
      WebPage.screen.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    },

    note: function() {
      if (WebPage.mouse && Module.vortelixNote) Module.vortelixNote(!WebPage.locked());
    },

    storageKey: function(name) { return 'vortelix/' + name; },
  },

  web_page_start__deps: ['$WebPage'],
  web_page_start: function(audio, mouse, scale, codeText, keyText, textSize) {
    WebPage.audio = !!audio;
    WebPage.mouse = !!mouse;
    WebPage.scale = scale;
    WebPage.codeText = codeText;
    WebPage.keyText = keyText;
    WebPage.textSize = textSize;
    WebPage.screen = Module.canvas;
    WebPage.context = WebPage.screen.getContext('2d', {alpha: false});
    WebPage.page = document.createElement('canvas');
    WebPage.page.width = WebPage.kWidth;
    WebPage.page.height = WebPage.kHeight;
    WebPage.pageContext = WebPage.page.getContext('2d', {willReadFrequently: true});
    WebPage.prescaled = document.createElement('canvas');
    WebPage.listen();
    WebPage.fit();
    WebPage.note();
    // For tests and the curious: the shown picture, 320 x 200 RGBA, and the
    // holds.
    Module.vortelix = {
      pagePixels: function() {
        return Array.from(WebPage.pageContext.getImageData(0, 0, WebPage.kWidth, WebPage.kHeight).data);
      },
      heldAt: function() { return WebPage.holding ? WebPage.heldAt : -1; },
      // Seconds of sound between the game and the player, where the browser
      // tells: its own processing (baseLatency) and output (outputLatency),
      // and the page's node, which holds two of its buffers.
      soundLatency: function() {
        var sound = WebPage.sound;
        if (!sound) return null;
        return {
          state: sound.state,
          base: sound.baseLatency === undefined ? null : sound.baseLatency,
          output: sound.outputLatency === undefined ? null : sound.outputLatency,
          queue: 2 * WebPage.kFramesPerCallback / sound.sampleRate,
        };
      },
      resume: function() { WebPage.holding = false; },
    };
  },

  // The length of the page address's parameter, or -1 when it has none; the
  // value goes into out when it fits there with its NUL.
  web_page_parameter: function(name, out, size) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    var length = lengthBytesUTF8(value);
    if (length < size) stringToUTF8(value, out, size);
    return length;
  },

  web_page_ended__deps: ['$WebPage'],
  web_page_ended: function(status) {
    WebPage.mouse = false;
    if (WebPage.locked()) document.exitPointerLock();
    if (Module.vortelixEnded) Module.vortelixEnded(status);
  },

  web_page_present__deps: ['$WebPage'],
  web_page_present: function(rgba) {
    var size = WebPage.kWidth * WebPage.kHeight * 4;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, size);
    WebPage.pageContext.putImageData(new ImageData(pixels, WebPage.kWidth, WebPage.kHeight), 0, 0);
    WebPage.draw();
  },

  web_page_hold__deps: ['$WebPage'],
  web_page_hold: function(refresh) {
    WebPage.heldAt = refresh;
    WebPage.holding = true;
  },

  web_page_holding__deps: ['$WebPage'],
  web_page_holding: function() { return WebPage.holding ? 1 : 0; },

  // A stored file lives in localStorage as one character per byte. Without
  // storage (blocked, or full) the game runs on with the file in memory.
  web_store_load__deps: ['$WebPage', '$FS'],
  web_store_load: function(name) {
    name = UTF8ToString(name);
    var text = null;
    try {
      text = window.localStorage.getItem(WebPage.storageKey(name));
    } catch (e) {
    }
    if (text === null) return;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    FS.writeFile(name, bytes);
  },

  web_store_save__deps: ['$WebPage', '$FS'],
  web_store_save: function(name) {
    name = UTF8ToString(name);
    var bytes = FS.readFile(name);
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    try {
      window.localStorage.setItem(WebPage.storageKey(name), text);
    } catch (e) {
      err('vortelix: ' + name + ' could not be stored: ' + e);
    }
  },
});
