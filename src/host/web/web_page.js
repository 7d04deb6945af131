// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the browser host: the canvas and where the picture
// lands on it, the keyboard, the mouse, the sound and the stored files.
// Everything here runs in the browser's turns, while the game waits; it calls
// into the game only through the functions web_host.cpp exports, none of
// which waits. Touch, gamepads and the pause have files of their own.
//
// One page runs one game after another (the shell starts the next when one
// ends), each in an instance of its own; what an instance hooks into the
// page it takes out again when its game ends.
mergeInto(LibraryManager.library, {
  $WebPage__deps: ['$WebTouch', '$WebPause', '$WebPads', '$WebGl'],
  $WebPage: {
    kWidth: 320,
    kHeight: 200,
    kSampleRate: 48000,
    // The game gives the browser a turn at least every 15 ms, and the node
    // is called only in a turn: 1024 frames (21 ms) is the shortest buffer
    // that a busy game still fills in time.
    kFramesPerCallback: 1024,
    // The bar of the page's own texts and buttons: across the side of a
    // wide window, or under the picture, in CSS pixels.
    kTouchBar: 72,
    kNoteSide: 160,
    kNoteStrip: 28,
    kMouseNote: 'Click the picture to play with the mouse; Ctrl+F10 lets it go.',
    kTouchNote: 'Drag to move the paddle; tap to launch and to choose. \u2328 types your name.',
    screen: null,
    context: null,
    page: null,
    pageContext: null,
    prescaled: null,
    geometry: null,
    scale: 0,
    mouse: false,
    audio: false,
    webgl: false,
    soundNode: null,
    soundStarting: false,
    soundStopped: false,
    swallowedButtons: 0,
    codeText: 0,
    keyText: 0,
    textSize: 0,
    heldAt: -1,
    holding: false,
    frames: 0,
    firstPictureMs: -1,
    hooks: [],

    element: function(id) { return document.getElementById(id); },
    shared: function() { return Module.vortelixShared || (Module.vortelixShared = {}); },

    // Every listener goes through here, so that the game's end takes all of
    // them out again.
    on: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      WebPage.hooks.push([target, type, handler, options]);
    },
    unhook: function() {
      WebPage.hooks.forEach(function(h) { h[0].removeEventListener(h[1], h[2], h[3]); });
      WebPage.hooks = [];
    },

    // Where the picture goes in a window of width x height CSS pixels, and
    // the bar beside it or under it: at the side when the picture keeps
    // its full height there, else under the picture at the top.
    arrange: function(width, height) {
      var touch = WebTouch.device;
      var side = touch ? WebPage.kTouchBar : WebPage.kNoteSide;
      var strip = touch ? WebPage.kTouchBar : WebPage.kNoteStrip;
      var spare = width - height * 4 / 3;
      if (spare >= 2 * side) {
        var right = (width + height * 4 / 3) / 2;
        return {area: [0, 0, width, height], bar: [right, 0, width - right, height], side: true};
      }
      if (spare >= side) return {area: [0, 0, width - side, height], bar: [width - side, 0, side, height], side: true};
      var tall = Math.max(1, Math.min(height - strip, Math.floor(width * 3 / 4)));
      return {area: [0, 0, width, tall], bar: [0, tall, width, Math.max(strip, height - tall)], side: false};
    },

    place: function(element, box) {
      var s = element.style;
      s.left = box[0] + 'px';
      s.top = box[1] + 'px';
      s.width = box[2] + 'px';
      s.height = box[3] + 'px';
    },

    // The largest canvas the window allows, in device pixels, and where the
    // picture lands on it.
    fit: function() {
      var ratio = window.devicePixelRatio || 1;
      var width = Math.max(1, window.innerWidth), height = Math.max(1, window.innerHeight);
      var plan = WebPage.arrange(width, height);
      WebPage.screen.width = Math.round(width * ratio);
      WebPage.screen.height = Math.round(height * ratio);
      WebPage.screen.style.width = width + 'px';
      WebPage.screen.style.height = height + 'px';
      var a = plan.area;
      var numbers = _web_layout(Math.round(a[2] * ratio), Math.round(a[3] * ratio)) >> 2;
      var g = HEAP32.subarray(numbers, numbers + 6);
      WebPage.geometry = {x: g[0] + Math.round(a[0] * ratio), y: g[1] + Math.round(a[1] * ratio), w: g[2], h: g[3],
                          px: g[4], py: g[5]};
      var bar = WebPage.element('bar');
      if (bar) {
        WebPage.place(bar, plan.bar);
        bar.className = (plan.side ? 'side' : 'under') + (WebTouch.device ? ' touch' : '');
      }
      var shown = WebPage.element('pause');
      if (shown) {
        var p = WebPage.geometry;
        WebPage.place(shown, [p.x / ratio, p.y / ratio, p.w / ratio, p.h / ratio]);
      }
      WebPage.draw();
    },

    // Sharp: whole-pixel enlargement first, then a smooth stretch, so that
    // every row is equally thick; otherwise the nearest pixel throughout.
    draw: function() {
      var g = WebPage.geometry;
      if (WebPage.webgl) {
        WebGl.draw(g, WebPage.scale == 0, WebPage.kWidth, WebPage.kHeight, WebPage.screen.width, WebPage.screen.height);
        return;
      }
      var c = WebPage.context;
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

    // Browsers let a page sound only after a click or a key. The context
    // outlives the game, so that the next one sounds without asking again.
    startSound: function() {
      if (!WebPage.audio || WebPause.paused) return;
      var shared = WebPage.shared();
      var sound = shared.sound;
      if (!sound) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
          sound = new Context({sampleRate: WebPage.kSampleRate, latencyHint: 'interactive'});
        } catch (e) {
          sound = new Context();
        }
        shared.sound = sound;
      }
      if (sound.state == 'suspended') sound.resume();
      if (WebPage.soundNode || WebPage.soundStarting) return;
      // The speaker's samples come at 48 kHz; a context that runs at
      // another rate takes the nearest one.
      var step = WebPage.kSampleRate / sound.sampleRate;
      // An AudioWorklet needs a secure page (https, or this machine); a page
      // served plainly to a phone on the network sounds through the older
      // ScriptProcessorNode.
      if (!sound.audioWorklet || !window.AudioWorkletNode) {
        WebPage.connect(WebPage.scriptNode(sound, step));
        return;
      }
      WebPage.soundStarting = true;
      if (!shared.speaker) {
        var code = URL.createObjectURL(new Blob([WebPage.speakerCode], {type: 'text/javascript'}));
        shared.speaker = sound.audioWorklet.addModule(code);
      }
      shared.speaker.then(function() {
        WebPage.soundStarting = false;
        if (!WebPage.soundStopped) WebPage.connect(WebPage.workletNode(sound, step));
      }, function(e) {
        WebPage.soundStarting = false;
        console.warn('vortelix: sound through the older node: ' + e);
        if (!WebPage.soundStopped) WebPage.connect(WebPage.scriptNode(sound, step));
      });
    },
    connect: function(node) {
      node.connect(WebPage.shared().sound.destination);
      WebPage.soundNode = node;
    },
    // `frames` samples at the context's rate, from the game's at 48 kHz.
    samples: function(frames, step, out) {
      var asked = Math.min(4096, Math.ceil(frames * step));
      var at = _web_audio(asked) >> 1;
      var samples = HEAP16.subarray(at, at + asked);
      for (var i = 0; i < frames; ++i) out[i] = samples[Math.min(asked - 1, Math.floor(i * step))] / 32768;
      return out;
    },
    scriptNode: function(sound, step) {
      var node = sound.createScriptProcessor(WebPage.kFramesPerCallback, 0, 1);
      node.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0);
        WebPage.samples(out.length, step, out);
      };
      return node;
    },
    // The worklet plays what the page sends it and asks for more while it
    // holds less than two of the older node's buffers, as much sound as
    // that node kept queued.
    workletNode: function(sound, step) {
      var node = new AudioWorkletNode(sound, 'vortelix-speaker', {
        numberOfInputs: 0, outputChannelCount: [1],
        processorOptions: {queue: 2 * WebPage.kFramesPerCallback, least: WebPage.kFramesPerCallback / 2},
      });
      node.port.onmessage = function(event) {
        var out = WebPage.samples(event.data, step, new Float32Array(event.data));
        node.port.postMessage(out, [out.buffer]);
      };
      return node;
    },
    speakerCode: [
      'class Speaker extends AudioWorkletProcessor {',
      '  constructor(options) {',
      '    super();',
      '    this.queue = options.processorOptions.queue;',
      '    this.least = options.processorOptions.least;',
      '    this.chunks = [];',
      '    this.at = 0;',
      '    this.kept = 0;',
      '    this.asked = 0;',
      '    this.port.onmessage = event => {',
      '      this.chunks.push(event.data);',
      '      this.kept += event.data.length;',
      '      this.asked -= event.data.length;',
      '    };',
      '  }',
      // Short of samples, it sounds silence rather than wait.
      '  process(inputs, outputs) {',
      '    const out = outputs[0][0];',
      '    let i = 0;',
      '    while (i < out.length && this.chunks.length) {',
      '      const chunk = this.chunks[0];',
      '      const n = Math.min(out.length - i, chunk.length - this.at);',
      '      out.set(chunk.subarray(this.at, this.at + n), i);',
      '      i += n;',
      '      this.at += n;',
      '      this.kept -= n;',
      '      if (this.at === chunk.length) {',
      '        this.chunks.shift();',
      '        this.at = 0;',
      '      }',
      '    }',
      '    out.fill(0, i);',
      '    const short = this.queue - this.kept - this.asked;',
      '    if (short >= this.least) {',
      '      this.asked += short;',
      '      this.port.postMessage(short);',
      '    }',
      '    return true;',
      '  }',
      '}',
      "registerProcessor('vortelix-speaker', Speaker);",
    ].join('\n'),
    stopSound: function() {
      WebPage.soundStopped = true;
      if (WebPage.soundNode) WebPage.soundNode.disconnect();
      WebPage.soundNode = null;
    },

    locked: function() { return document.pointerLockElement === WebPage.screen; },

    // A key as the game takes it; answers whether the game reads it.
    sendKey: function(code, key, down, repeat, ctrl, meta) {
      stringToUTF8(code || '', WebPage.codeText, WebPage.textSize);
      stringToUTF8(key || '', WebPage.keyText, WebPage.textSize);
      return _web_key(down ? 1 : 0, repeat ? 1 : 0, ctrl ? 1 : 0, meta ? 1 : 0);
    },

    onKey: function(event, down) {
      if (WebTouch.composing(event)) return;
      WebPage.startSound();
      if (down && event.ctrlKey && event.code == 'F10') {
        if (WebPage.locked()) document.exitPointerLock();
        event.preventDefault();
        return;
      }
      if (down && WebTouch.typing(event)) WebTouch.ending(event.code);
      var game = WebPage.sendKey(event.code, event.key, down, event.repeat, event.ctrlKey, event.metaKey);
      if (game || WebTouch.typing(event)) event.preventDefault();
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
      var on = WebPage.on;
      on(window, 'keydown', function(e) { WebPage.onKey(e, true); });
      on(window, 'keyup', function(e) { WebPage.onKey(e, false); });
      on(window, 'blur', function() { _web_keyboard_lost(); });
      on(window, 'resize', WebPage.fit);
      on(document, 'mousedown', function(e) { WebPage.onButton(e, true); });
      on(document, 'mouseup', function(e) { WebPage.onButton(e, false); });
      on(document, 'mousemove', function(e) {
        if (!WebPage.locked()) return;
        var ratio = window.devicePixelRatio || 1;
        _web_pointer_motion(e.movementX * ratio, e.movementY * ratio);
      });
      on(document, 'pointerlockchange', function() {
        if (!WebPage.locked()) {
          _web_pointer_released();
          WebPause.onLockLost();
        }
        WebPage.note();
      });
      on(WebPage.screen, 'contextmenu', function(e) { e.preventDefault(); });
      on(window, 'storage', WebPage.onStored);
    },

    // Another page of the site stored a file: the game takes it as stored.
    onStored: function(event) {
      var prefix = WebPage.storageKey('');
      if (event.storageArea !== window.localStorage || event.newValue === null || !event.key ||
          event.key.indexOf(prefix) != 0) {
        return;
      }
      var name = event.key.slice(prefix.length);
      if (lengthBytesUTF8(name) >= WebPage.textSize) return;
      stringToUTF8(name, WebPage.codeText, WebPage.textSize);
      _web_stored();
    },

    // Shown for a while whenever the mouse is free to be taken, and on a
    // touch screen as the game starts.
    note: function() {
      var note = WebPage.element('note');
      if (!note) return;
      var offer = WebPage.mouse && !WebTouch.device && !WebPage.locked();
      note.textContent = WebTouch.device ? WebPage.kTouchNote : offer ? WebPage.kMouseNote : '';
      clearTimeout(WebPage.shared().noteTimer);
      WebPage.shared().noteTimer = setTimeout(function() { note.textContent = ''; }, 8000);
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
    WebPage.webgl = WebGl.start(WebPage.screen, WebPage.kWidth, WebPage.kHeight);
    if (!WebPage.webgl) WebPage.context = WebPage.screen.getContext('2d', {alpha: false});
    WebPage.page = document.createElement('canvas');
    WebPage.page.width = WebPage.kWidth;
    WebPage.page.height = WebPage.kHeight;
    WebPage.pageContext = WebPage.page.getContext('2d', {willReadFrequently: true});
    WebPage.prescaled = document.createElement('canvas');
    WebPause.listen();
    WebPage.listen();
    WebTouch.listen();
    WebPads.start();
    WebPage.fit();
    WebPage.note();
    if (WebPage.audio && WebPage.shared().sound) WebPage.startSound();
    // For tests and the curious: the shown picture, 320 x 200 RGBA, the
    // holds, the pictures shown so far, the refresh the game stands at and
    // what the page tells the game of the steering gamepad.
    Module.vortelix = {
      pagePixels: function() {
        return Array.from(WebPage.pageContext.getImageData(0, 0, WebPage.kWidth, WebPage.kHeight).data);
      },
      heldAt: function() { return WebPage.holding ? WebPage.heldAt : -1; },
      drawing: function() { return WebPage.webgl ? 'webgl' : '2d'; },
      // Seconds of sound between the game and the player, where the browser
      // tells: its own processing (baseLatency) and output (outputLatency),
      // and the page's node (an AudioWorklet, or the older script node),
      // which holds two of the older node's buffers.
      soundLatency: function() {
        var sound = WebPage.shared().sound;
        if (!sound) return null;
        return {
          state: sound.state,
          base: sound.baseLatency === undefined ? null : sound.baseLatency,
          output: sound.outputLatency === undefined ? null : sound.outputLatency,
          queue: 2 * WebPage.kFramesPerCallback / sound.sampleRate,
          node: !WebPage.soundNode ? null : window.AudioWorkletNode && WebPage.soundNode instanceof AudioWorkletNode ?
              'worklet' : 'script',
        };
      },
      resume: function() { WebPage.holding = false; },
      frames: function() { return WebPage.frames; },
      firstPictureMs: function() { return WebPage.firstPictureMs; },
      refresh: function() { return _web_refresh(); },
      paused: function() { return WebPause.paused; },
      gamepad: function() { return WebPads.fed; },
      // The picture's place on the page, in CSS pixels.
      picture: function() {
        var g = WebPage.geometry, ratio = window.devicePixelRatio || 1;
        return {x: g.x / ratio, y: g.y / ratio, w: g.w / ratio, h: g.h / ratio};
      },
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
    WebPage.unhook();
    WebPads.stop();
    WebPause.stop();
    WebPage.stopSound();
    WebGl.stop();
    if (Module.vortelixEnded) Module.vortelixEnded(status);
  },

  web_page_present__deps: ['$WebPage'],
  web_page_present: function(rgba) {
    var size = WebPage.kWidth * WebPage.kHeight * 4;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, size);
    WebPage.pageContext.putImageData(new ImageData(pixels, WebPage.kWidth, WebPage.kHeight), 0, 0);
    if (WebPage.webgl) WebGl.upload(pixels, WebPage.kWidth, WebPage.kHeight);
    WebPage.draw();
    if (WebPage.frames++ == 0) {
      WebPage.firstPictureMs = performance.now();
      if (Module.vortelixShown) Module.vortelixShown();
    }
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
