// SPDX-License-Identifier: GPL-2.0-or-later
// Touch screens. A finger anywhere on the screen but the bar's buttons is the
// mouse, relative as the captured mouse is: its motion moves the mouse by as
// many page pixels as it would cross on the picture, so a drag the width of
// the picture crosses the whole playfield wherever it is made (an upright
// phone's thumb steers below the picture), and a short tap is the left
// button, aimed where it lands: a menu chooses the entry tapped. In play a
// second finger down while the first steers holds the left button for as
// long as it stays (sticky balls ride the paddle while the button is held);
// in a menu it does nothing, so a pinch chooses nothing. The bar beside the
// picture, shown on touch devices only, holds the keys play needs (Esc, P, S) and a
// button that brings up the device's own keyboard through a text field,
// whose typing reaches the game as typed keys: what a composing keyboard
// commits, its Backspace, and Enter or Esc, which in a menu or the name
// entry also put the keyboard away.
mergeInto(LibraryManager.library, {
  $WebTouch: {
    // A touch that ends within this many CSS pixels of where it began, and
    // this soon, is a tap.
    kTapReach: 12,
    kTapMs: 400,
    // A bar key is held at least this long, so that the game, which tests
    // held keys once a refresh, sees it.
    kShortestPressMs: 60,
    device: false,
    finger: null,
    holder: null,

    // Touch devices, and any device once it is touched.
    detect: function() {
      var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      WebTouch.device = !!coarse || (navigator.maxTouchPoints || 0) > 0;
      document.body.classList.toggle('touch', WebTouch.device);
    },

    field: function() { return document.getElementById('typing'); },
    // The field holds this one character ahead of what is being typed, so
    // that the device's keyboard has something to delete: its Backspace
    // comes as that deletion.
    kStop: ' ',
    // A composing keyboard (predictions, accents, syllables) shows its
    // guess in the field until it commits; only what it commits is typed.
    composingText: false,

    // The text field's own key events when the device's keyboard composes:
    // what it typed comes with the input event instead.
    composing: function(event) {
      return event.target === WebTouch.field() && (event.isComposing || event.keyCode == 229 ||
                                                   event.key == 'Unidentified' || event.key == 'Process');
    },
    typing: function(event) { return event.target === WebTouch.field(); },

    // A typed character as a key of the PC keyboard where it has one.
    codeOf: function(character) {
      if (/^[a-z]$/i.test(character)) return 'Key' + character.toUpperCase();
      if (/^[0-9]$/.test(character)) return 'Digit' + character;
      if (character == ' ') return 'Space';
      return '';
    },
    type: function(code, key) {
      WebTouch.ending(code);
      WebPage.sendKey(code, key, true, false, false, false);
      WebPage.sendKey(code, key, false, false, false, false);
    },
    // Enter or Esc ends what the game was reading typed keys for (the name,
    // a menu): the device's keyboard goes away with it.
    ending: function(code) {
      var field = WebTouch.field();
      if ((code == 'Enter' || code == 'Escape') && document.activeElement === field && _web_reads_typing()) {
        setTimeout(function() { field.blur(); }, 0);
      }
    },

    clear: function() {
      var field = WebTouch.field();
      field.value = WebTouch.kStop;
      field.setSelectionRange(field.value.length, field.value.length);
    },
    // Types what the field holds beyond its stop, unless the keyboard is
    // still composing it.
    flush: function() {
      var field = WebTouch.field();
      if (WebTouch.composingText) return;
      var text = field.value.startsWith(WebTouch.kStop) ? field.value.slice(WebTouch.kStop.length) : field.value;
      Array.from(text).forEach(function(c) { WebTouch.type(WebTouch.codeOf(c), c); });
      WebTouch.clear();
    },
    onInput: function(event) {
      if (event.isComposing || event.inputType == 'insertCompositionText') return;
      if (event.inputType == 'deleteContentBackward') {
        WebTouch.type('Backspace', 'Backspace');
        WebTouch.clear();
      } else if (event.inputType == 'insertLineBreak') {
        WebTouch.type('Enter', 'Enter');
        WebTouch.clear();
      } else {
        WebTouch.flush();
      }
    },
    onComposition: function(event) {
      WebTouch.composingText = event.type != 'compositionend';
      if (!WebTouch.composingText) WebTouch.flush();
    },

    // The page pixel under a point of the window, in CSS pixels; off the
    // picture it lies off the page.
    pagePixel: function(x, y) {
      var g = WebPage.geometry, ratio = window.devicePixelRatio || 1;
      return [Math.floor((x * ratio - g.x) * WebPage.kWidth / g.w), Math.floor((y * ratio - g.y) * WebPage.kHeight / g.h)];
    },

    // Which finger is the mouse: the first down, until it lifts.
    touchOf: function(event) {
      var f = WebTouch.finger;
      if (!f) return null;
      for (var i = 0; i < event.changedTouches.length; ++i) {
        if (event.changedTouches[i].identifier === f.id) return event.changedTouches[i];
      }
      return null;
    },
    onStart: function(event) {
      event.preventDefault();
      WebPage.startSound();
      if (!WebTouch.device) {
        WebTouch.device = true;
        document.body.classList.add('touch');
        WebPage.fit();
      }
      Array.from(event.changedTouches).forEach(function(t) {
        // With another finger down the first one's touch is no tap.
        if (WebTouch.finger) WebTouch.finger.joined = true;
        if (!WebTouch.finger) {
          WebTouch.finger = {id: t.identifier, x: t.clientX, y: t.clientY, startX: t.clientX, startY: t.clientY,
                             reach: 0, at: performance.now()};
        } else if (!WebTouch.holder && WebPage.mouse && !_web_reads_typing()) {
          WebTouch.holder = {id: t.identifier, at: performance.now()};
          _web_pointer_button(1, 1);
        }
      });
    },
    onMove: function(event) {
      event.preventDefault();
      var t = WebTouch.touchOf(event);
      if (!t || !WebPage.mouse) return;
      var f = WebTouch.finger;
      var ratio = window.devicePixelRatio || 1;
      _web_pointer_motion((t.clientX - f.x) * ratio, (t.clientY - f.y) * ratio);
      f.x = t.clientX;
      f.y = t.clientY;
      f.reach = Math.max(f.reach, Math.hypot(t.clientX - f.startX, t.clientY - f.startY));
    },
    onEnd: function(event) {
      event.preventDefault();
      var h = WebTouch.holder;
      if (h && Array.from(event.changedTouches).some(function(t) { return t.identifier === h.id; })) {
        WebTouch.holder = null;
        var left = WebTouch.kShortestPressMs - (performance.now() - h.at);
        if (left > 0) {
          setTimeout(function() { _web_pointer_button(1, 0); }, left);
        } else {
          _web_pointer_button(1, 0);
        }
      }
      var t = WebTouch.touchOf(event);
      if (!t) return;
      var f = WebTouch.finger;
      WebTouch.finger = null;
      var reach = Math.max(f.reach, Math.hypot(t.clientX - f.startX, t.clientY - f.startY));
      if (event.type == 'touchend' && WebPage.mouse && !f.joined && reach <= WebTouch.kTapReach &&
          performance.now() - f.at <= WebTouch.kTapMs) {
        var at = WebTouch.pagePixel(f.startX, f.startY);
        _web_pointer_tap(at[0], at[1]);
      }
    },

    // A bar key goes down with the finger (or the mouse) and up with it,
    // without taking the focus from the text field.
    pressKey: function(button, event) {
      event.preventDefault();
      WebPage.startSound();
      if (button.downAt !== undefined) return;
      button.downAt = performance.now();
      button.classList.add('down');
      WebTouch.ending(button.dataset.code);
      WebPage.sendKey(button.dataset.code, button.dataset.key, true, false, false, false);
    },
    releaseKey: function(button, event) {
      event.preventDefault();
      if (button.downAt === undefined) return;
      var left = WebTouch.kShortestPressMs - (performance.now() - button.downAt);
      button.downAt = undefined;
      setTimeout(function() {
        button.classList.remove('down');
        WebPage.sendKey(button.dataset.code, button.dataset.key, false, false, false, false);
      }, Math.max(0, left));
    },
    // The device shows its keyboard only for a focus given in a tap.
    toggleKeyboard: function(event) {
      event.preventDefault();
      var field = WebTouch.field();
      if (document.activeElement === field) {
        field.blur();
      } else {
        field.focus();
      }
    },

    listen: function() {
      WebTouch.detect();
      var on = WebPage.on;
      var active = {passive: false};
      on(WebPage.screen, 'touchstart', WebTouch.onStart, active);
      on(WebPage.screen, 'touchmove', WebTouch.onMove, active);
      on(WebPage.screen, 'touchend', WebTouch.onEnd, active);
      on(WebPage.screen, 'touchcancel', WebTouch.onEnd, active);
      document.querySelectorAll('#bar button[data-code]').forEach(function(button) {
        var press = function(e) { WebTouch.pressKey(button, e); };
        var release = function(e) { WebTouch.releaseKey(button, e); };
        on(button, 'touchstart', press, active);
        on(button, 'touchend', release, active);
        on(button, 'touchcancel', release, active);
        on(button, 'mousedown', press);
        on(button, 'mouseup', release);
        on(button, 'mouseleave', release);
      });
      var keyboard = document.getElementById('keyboard');
      if (keyboard) {
        on(keyboard, 'touchend', WebTouch.toggleKeyboard, active);
        on(keyboard, 'click', WebTouch.toggleKeyboard);
        on(keyboard, 'mousedown', function(e) { e.preventDefault(); });
      }
      var field = WebTouch.field();
      if (field) {
        WebTouch.clear();
        on(field, 'input', WebTouch.onInput);
        on(field, 'compositionstart', WebTouch.onComposition);
        on(field, 'compositionend', WebTouch.onComposition);
        on(field, 'focus', WebTouch.clear);
        on(field, 'blur', function() { WebTouch.composingText = false; });
      }
    },
  },
});
