// The page around the game: the command line from the address, the loading
// bar, the message when the browser cannot run it, log lines to the
// console. (SDL starts the sound at the first touch; the data folder is
// engine/base/data_folder.js.)
// Runs before the program (emscripten's pre-js).

var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var overlay = document.getElementById('overlay');
  var message = document.getElementById('message');
  var bar = document.querySelector('#bar > div');

  function showProblem(text) {
    overlay.className = 'problem';
    message.textContent = text;
    document.getElementById('bar').style.display = 'none';
  }
  Module.showProblem = showProblem;
  // The run ended (--frames, --seconds, a quit): the page stays, the game does not.
  Module.showEnded = function () {
    if (overlay.className !== 'problem') showProblem('The game has ended. Reload the page to play again.');
  };

  // "?autoplay&seed=3&list=levels" is "--autoplay --seed 3 --list levels":
  // the program's own parser checks them and names a bad one.
  function argumentsFromAddress(search) {
    var args = [];
    new URLSearchParams(search).forEach(function (value, key) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    });
    return args;
  }
  Module.arguments = argumentsFromAddress(window.location.search);
  // The program at the top of the page's file system: its content, preloaded
  // at /assets, is then found beside it as on the desktop.
  Module.thisProgram = '/zolvey';
  Module.canvas = document.getElementById('canvas');

  // The desktop's log lines, as they are, one console line each.
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    console.error(text);
    // The program's own complaint (a bad option, missing content) ends it:
    // the page says what it was (the first; the usage text follows it).
    if (/^zolvey: /.test(text) && overlay.className !== 'problem') {
      showProblem(text + '\n\nThe address takes the program\'s options: ?autoplay, ?seed=N, ?list=NAME, ' +
                  '?scene=NAME, ?fps, ?timings');
    }
  };

  // "Downloading data... (123/456)" while the content comes in.
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) {
      bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
      return;
    }
    if (!text && overlay.className !== 'problem') overlay.className = 'hidden';
  };
  Module.onAbort = function (what) {
    showProblem('The game stopped: ' + what + '\nReload the page to start again.');
  };
  window.addEventListener('error', function (e) {
    if (overlay.className !== 'problem') showProblem('The game stopped: ' + e.message);
  });

  // WebGL 2 or nothing: say so instead of leaving a black page.
  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    showProblem('This browser cannot show Zolvey: it needs WebGL 2, which is off or missing here.\n' +
                'Try a current Chrome, Firefox, Safari or Edge, with hardware acceleration on.');
    Module.noInitialRun = true;
  }
})();
