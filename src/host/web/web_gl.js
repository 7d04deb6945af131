// SPDX-License-Identifier: GPL-2.0-or-later
// The picture drawn on the graphics card: the 320 x 200 page is a texture,
// of which each picture uploads only the rows that changed, and the card
// scales it onto the canvas. Sharp scaling is two steps, as in the window:
// whole-pixel enlargement (nearest) into a texture of its own, then a smooth
// stretch of that onto the canvas, so that every row is equally thick; the
// other scalings are one nearest step. Where the browser has no WebGL, or
// only one drawn by the CPU, the page draws with the canvas's 2D context
// instead (web_page.js).
mergeInto(LibraryManager.library, {
  $WebGl: {
    kVertex: 'attribute vec2 at; uniform float flip; varying vec2 uv;' +
             'void main() { uv = vec2(at.x + 1.0, flip * at.y + 1.0) * 0.5; gl_Position = vec4(at, 0.0, 1.0); }',
    kFragment: 'precision mediump float; uniform sampler2D picture; varying vec2 uv;' +
               'void main() { gl_FragColor = texture2D(picture, uv); }',
    gl: null,
    program: null,
    flip: null,
    page: null,
    enlarged: null,
    frame: null,
    enlargedSize: [0, 0],
    last: null,
    next: null,

    texture: function(gl, filter) {
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return t;
    },

    shader: function(gl, kind, source) {
      var s = gl.createShader(kind);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      return s;
    },

    // WebGL drawn by the CPU (no graphics card, or one the browser does not
    // trust) is slower than the 2D context, and is not taken.
    kOnTheCpu: 'swiftshader|llvmpipe|softpipe|software',
    onTheCpu: function(gl) {
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      return !!info && new RegExp(WebGl.kOnTheCpu, 'i').test(String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)));
    },

    // Answers whether the canvas draws through WebGL from now on. A canvas
    // keeps the kind of context it gave first, so the card is asked about on
    // a canvas of its own.
    start: function(canvas, width, height) {
      var options = {alpha: false, antialias: false, depth: false, stencil: false, failIfMajorPerformanceCaveat: true};
      var probe = document.createElement('canvas').getContext('webgl', options);
      if (!probe || WebGl.onTheCpu(probe)) return false;
      var lose = probe.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      var gl = canvas.getContext('webgl', options);
      if (!gl) return false;
      var program = gl.createProgram();
      gl.attachShader(program, WebGl.shader(gl, gl.VERTEX_SHADER, WebGl.kVertex));
      gl.attachShader(program, WebGl.shader(gl, gl.FRAGMENT_SHADER, WebGl.kFragment));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      gl.useProgram(program);
      var corners = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, corners);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      var at = gl.getAttribLocation(program, 'at');
      gl.enableVertexAttribArray(at);
      gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
      gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      WebGl.gl = gl;
      WebGl.program = program;
      WebGl.flip = gl.getUniformLocation(program, 'flip');
      WebGl.page = WebGl.texture(gl, gl.NEAREST);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      WebGl.enlarged = WebGl.texture(gl, gl.LINEAR);
      WebGl.frame = gl.createFramebuffer();
      WebGl.enlargedSize = [0, 0];
      // The last picture uploaded, and the next, in words to compare.
      WebGl.last = new Uint32Array(width * height);
      WebGl.next = new Uint8Array(width * height * 4);
      return true;
    },

    stop: function() {
      var gl = WebGl.gl;
      if (!gl) return;
      gl.deleteTexture(WebGl.page);
      gl.deleteTexture(WebGl.enlarged);
      gl.deleteFramebuffer(WebGl.frame);
      gl.deleteProgram(WebGl.program);
      WebGl.gl = null;
    },

    // Uploads the rows of the RGBA picture that differ from the last one.
    upload: function(rgba, width, height) {
      WebGl.next.set(rgba);
      var now = new Uint32Array(WebGl.next.buffer);
      var last = WebGl.last;
      var rowDiffers = function(y) {
        for (var i = y * width, end = i + width; i < end; ++i) {
          if (now[i] !== last[i]) return true;
        }
        return false;
      };
      var top = 0, bottom = height - 1;
      while (top < height && !rowDiffers(top)) ++top;
      if (top == height) return;
      while (!rowDiffers(bottom)) --bottom;
      last.set(now.subarray(top * width, (bottom + 1) * width), top * width);
      var gl = WebGl.gl;
      gl.bindTexture(gl.TEXTURE_2D, WebGl.page);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, top, width, bottom - top + 1, gl.RGBA, gl.UNSIGNED_BYTE,
                       WebGl.next.subarray(top * width * 4, (bottom + 1) * width * 4));
    },

    // The picture into g (x, y, w, h in canvas pixels from the top left, px
    // and py its whole-pixel enlargement when sharp) on a black canvas.
    draw: function(g, sharp, width, height, canvasWidth, canvasHeight) {
      var gl = WebGl.gl;
      var source = WebGl.page;
      if (sharp) {
        var w = width * g.px, h = height * g.py;
        gl.bindTexture(gl.TEXTURE_2D, WebGl.enlarged);
        if (WebGl.enlargedSize[0] != w || WebGl.enlargedSize[1] != h) {
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
          gl.bindFramebuffer(gl.FRAMEBUFFER, WebGl.frame);
          gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, WebGl.enlarged, 0);
          WebGl.enlargedSize = [w, h];
        }
        gl.bindFramebuffer(gl.FRAMEBUFFER, WebGl.frame);
        gl.viewport(0, 0, w, h);
        gl.bindTexture(gl.TEXTURE_2D, WebGl.page);
        // The texture's first row is the bottom of what is drawn into it, so
        // the page goes in upside down and comes out the right way.
        gl.uniform1f(WebGl.flip, 1);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        source = WebGl.enlarged;
      }
      gl.viewport(0, 0, canvasWidth, canvasHeight);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.viewport(g.x, canvasHeight - g.y - g.h, g.w, g.h);
      gl.bindTexture(gl.TEXTURE_2D, source);
      gl.uniform1f(WebGl.flip, -1);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  },
});
