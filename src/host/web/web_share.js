// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings shared with the page. One dropped on the page, chosen with its
// button, or named in its address (#play=URL, of this site only) is watched
// as the window watches one with --play: the game checks it and refuses one
// that holds anything but a recording. The page's own recording (record=on)
// can be downloaded as a .vxrec file, which the window watches too.
//
// What is to be watched waits in what the page's games share; a game that
// runs is ended so that the next one plays it. The listeners are the page's,
// set once, and reach the game that runs through window.Module.
mergeInto(LibraryManager.library, {
  $WebShare: {
    kStored: 'vortelix/game.rec',
    kType: 'application/x-vortelix-recording',

    shared: function() { return Module.vortelixShared || (Module.vortelixShared = {}); },

    // Hands the recording to the next game, ending the one that runs.
    watch: function(bytes) {
      var shared = WebShare.shared();
      shared.watch = bytes;
      var game = window.Module;
      if (shared.running && game && game._web_quit) {
        game._web_quit();
      } else if (window.vortelixPlay) {
        var message = document.getElementById('message');
        if (message) message.textContent = '';
        window.vortelixPlay();
      }
    },

    watchFile: function(file) {
      if (!file) return;
      file.arrayBuffer().then(function(buffer) { WebShare.watch(new Uint8Array(buffer)); }, function(e) {
        out('vortelix: ' + file.name + ' could not be read: ' + e);
      });
    },

    // #play=URL: fetched for the first game, from this site only, without
    // following a redirection to another.
    fromAddress: function() {
      var shared = WebShare.shared();
      var found = /(?:^#|&)play=([^&]*)/.exec(window.location.hash);
      if (!found) return;
      var url = null;
      try {
        url = new URL(decodeURIComponent(found[1]), window.location.href);
      } catch (e) {
      }
      if (!url || url.origin !== window.location.origin) {
        shared.watchFailed = 'the page watches recordings of its own site only, not ' + JSON.stringify(found[1]);
        return;
      }
      shared.fetching = true;
      fetch(url.href, {mode: 'same-origin', credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error('the site answers ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        shared.watch = new Uint8Array(buffer);
        shared.fetching = false;
      }, function(e) {
        shared.watchFailed = url.pathname + ' could not be fetched: ' + e.message;
        shared.fetching = false;
      });
    },

    download: function() {
      var text = null;
      try {
        text = window.localStorage.getItem(WebShare.kStored);
      } catch (e) {
      }
      if (text === null) return;
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: WebShare.kType}));
      var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      link.download = 'vortelix-' + stamp + '.vxrec';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    },

    button: function(id, text, act) {
      var button = document.createElement('button');
      button.type = 'button';
      button.id = id;
      button.textContent = text;
      button.style.cssText = 'display: block; width: auto; height: auto; padding: 4px 8px; font: 12px monospace;';
      button.addEventListener('click', act);
      return button;
    },

    // The buttons, the file chooser and the drop, once a page.
    listen: function() {
      var bar = document.getElementById('bar');
      var chooser = document.createElement('input');
      chooser.type = 'file';
      chooser.id = 'watch-file';
      chooser.accept = '.vxrec,' + WebShare.kType;
      chooser.hidden = true;
      chooser.addEventListener('change', function() {
        WebShare.watchFile(chooser.files[0]);
        chooser.value = '';
      });
      document.body.appendChild(chooser);
      if (bar) {
        bar.appendChild(WebShare.button('watch', 'Watch a recording', function() { chooser.click(); }));
        bar.appendChild(WebShare.button('download', 'Download the recording', WebShare.download));
      }
      document.addEventListener('dragover', function(e) { e.preventDefault(); });
      document.addEventListener('drop', function(e) {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files.length) WebShare.watchFile(e.dataTransfer.files[0]);
      });
    },
  },

  web_share_start__deps: ['$WebShare'],
  web_share_start: function() {
    var shared = WebShare.shared();
    if (!shared.shareListening) {
      shared.shareListening = true;
      WebShare.listen();
      WebShare.fromAddress();
    }
    shared.running = true;
    var stored = null;
    try {
      stored = window.localStorage.getItem(WebShare.kStored);
    } catch (e) {
    }
    var download = document.getElementById('download');
    if (download) download.hidden = stored === null;
  },

  web_share_ended__deps: ['$WebShare'],
  web_share_ended: function() { WebShare.shared().running = false; },

  web_share_fetching__deps: ['$WebShare'],
  web_share_fetching: function() { return WebShare.shared().fetching ? 1 : 0; },

  // 1: the recording to watch is in the file system as `name`; 0: there is
  // none; -1: the one the address named could not be had (said on the page).
  web_share_take__deps: ['$WebShare', '$FS'],
  web_share_take: function(name) {
    var shared = WebShare.shared();
    if (shared.watchFailed) {
      out('vortelix: ' + shared.watchFailed);
      shared.watchFailed = null;
      return -1;
    }
    if (!shared.watch) return 0;
    FS.writeFile(UTF8ToString(name), shared.watch);
    shared.watch = null;
    return 1;
  },
});
