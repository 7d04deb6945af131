// SPDX-License-Identifier: GPL-2.0-or-later
// The pause: while the page is hidden, frozen or without the focus, or the
// mouse was let go in play, the game's time stands still (see web_host.h), the sound is held and the page
// dims the picture with a notice of its own. A click, a tap, a key or a
// gamepad's button goes on; that press itself does not reach the game.
mergeInto(LibraryManager.library, {
  $WebPause: {
    paused: false,
    // The key that went on, kept from the game until it is let go.
    swallowedCode: null,

    notice: function() { return document.getElementById('pause'); },

    set: function(paused) {
      if (paused == WebPause.paused) return;
      WebPause.paused = paused;
      _web_pause(paused ? 1 : 0);
      var notice = WebPause.notice();
      if (notice) notice.hidden = !paused;
      var sound = WebPage.shared().sound;
      if (paused) {
        if (WebPage.locked()) document.exitPointerLock();
        if (sound && sound.state == 'running') sound.suspend();
      } else {
        WebPage.startSound();
      }
    },

    // Only a page that can be seen goes on.
    goOn: function(event) {
      if (!WebPause.paused || document.visibilityState == 'hidden') return false;
      event.preventDefault();
      event.stopImmediatePropagation();
      WebPause.set(false);
      return true;
    },
    // The browser's own keys (its shortcuts, the function keys, Tab) stay
    // its own while the game stands, and do not go on.
    browsers: function(event) {
      return event.ctrlKey || event.metaKey || event.altKey || /^F\d+$/.test(event.key) || event.key == 'Tab';
    },
    onKey: function(event, down) {
      if (down) {
        if (WebPause.paused && WebPause.browsers(event)) {
          event.stopImmediatePropagation();
          return;
        }
        if (WebPause.goOn(event)) WebPause.swallowedCode = event.code;
      } else if (event.code === WebPause.swallowedCode) {
        WebPause.swallowedCode = null;
        event.stopImmediatePropagation();
      }
    },
    // A click that goes on takes the mouse again, as the window does: a
    // game in play is steered by it at once.
    onPointer: function(event) {
      if (!WebPause.goOn(event)) return;
      if (event.type != 'mousedown') return;
      WebPage.swallowedButtons |= WebPage.buttonBit(event.button);
      var button = event.target && event.target.closest && event.target.closest('button');
      if (WebPage.mouse && !WebTouch.device && !button && !WebPage.locked()) WebPage.screen.requestPointerLock();
    },
    // The mouse let go in play (Esc, Ctrl+F10, another window) stops the
    // game, as it does in the window: nothing steers the paddle meanwhile.
    onLockLost: function() {
      if (WebPage.mouse && !_web_reads_typing()) WebPause.set(true);
    },

    listen: function() {
      var on = WebPage.on;
      var pause = function() { WebPause.set(true); };
      on(document, 'visibilitychange', function() { if (document.visibilityState == 'hidden') pause(); });
      on(document, 'freeze', pause);
      on(window, 'pagehide', pause);
      on(window, 'blur', pause);
      // Ahead of every other handler of the page.
      on(window, 'keydown', function(e) { WebPause.onKey(e, true); }, true);
      on(window, 'keyup', function(e) { WebPause.onKey(e, false); }, true);
      on(window, 'mousedown', WebPause.onPointer, true);
      on(window, 'touchstart', WebPause.onPointer, {capture: true, passive: false});
      if (document.visibilityState == 'hidden') pause();
    },
    stop: function() {
      WebPause.paused = false;
      var notice = WebPause.notice();
      if (notice) notice.hidden = true;
    },
  },

  // Gamepads through the browser's Gamepad API, as the window takes game
  // controllers: the one connected longest steers, its A and B buttons are
  // the joystick's first and second, its left stick the stick, its D-pad
  // pushes the stick all the way, and in play Start pauses and Back (Select)
  // ends the game. Pads come and go at any time; only pads
  // with the standard layout are taken, as only mapped controllers are.
  $WebPads: {
    kFull: 32767,
    // Indices, the longest connected first.
    order: [],
    fed: '0,0,0,0',
    anyBefore: false,
    swallowing: false,
    timer: 0,

    standard: function(pad) { return pad && pad.connected && pad.mapping == 'standard'; },
    pressed: function(pad, i) { return !!(pad.buttons[i] && pad.buttons[i].pressed); },
    // The D-pad outweighs the stick on its axis.
    axis: function(pad, stick, minus, plus) {
      if (WebPads.pressed(pad, minus)) return -WebPads.kFull;
      if (WebPads.pressed(pad, plus)) return WebPads.kFull;
      var value = Math.round((pad.axes[stick] || 0) * WebPads.kFull);
      return Math.max(-WebPads.kFull, Math.min(WebPads.kFull, value));
    },

    steering: function() {
      var pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
      var seen = [];
      pads.forEach(function(pad) { if (WebPads.standard(pad)) seen.push(pad.index); });
      WebPads.order = WebPads.order.filter(function(i) { return seen.indexOf(i) >= 0; });
      seen.forEach(function(i) { if (WebPads.order.indexOf(i) < 0) WebPads.order.push(i); });
      if (WebPads.order.length == 0) return null;
      return pads.find(function(pad) { return pad && pad.index === WebPads.order[0]; });
    },

    // A press that goes on from a pause is kept from the game until every
    // button is let go.
    poll: function() {
      var pad = WebPads.steering();
      var any = !!pad && pad.buttons.some(function(b) { return b.pressed; });
      var fresh = any && !WebPads.anyBefore;
      WebPads.anyBefore = any;
      if (WebPause.paused) {
        if (!fresh || document.visibilityState == 'hidden') return;
        WebPause.set(false);
        WebPads.swallowing = true;
      }
      if (!any) WebPads.swallowing = false;
      var state = [0, 0, 0, 0];
      if (pad) {
        var buttons = WebPads.swallowing ? 0 : (WebPads.pressed(pad, 0) ? 1 : 0) | (WebPads.pressed(pad, 1) ? 2 : 0) |
                                               (WebPads.pressed(pad, 9) ? 4 : 0) | (WebPads.pressed(pad, 8) ? 8 : 0);
        state = [1, buttons, WebPads.axis(pad, 0, 14, 15), WebPads.axis(pad, 1, 12, 13)];
      }
      var text = state.join(',');
      if (text == WebPads.fed) return;
      WebPads.fed = text;
      _web_gamepad(state[0], state[1], state[2], state[3]);
    },

    // The browser tells nothing of a pad's buttons and sticks unasked: they
    // are read several times a refresh.
    start: function() { WebPads.timer = setInterval(WebPads.poll, 8); },
    stop: function() { clearInterval(WebPads.timer); },
  },
});
