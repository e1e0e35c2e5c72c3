// How the page gets its WebAssembly, and what it says when it cannot start.
//
// Served, the page takes up the compilation index.html started as the
// WebAssembly arrived. Opened from a file (a downloaded zip's index.html),
// Chromium refuses to fetch quillop.wasm (the page's origin is 'null'), but
// still runs scripts beside the page: quillop.wasm.js carries the same
// WebAssembly as base64, and is loaded only then.
(function () {
  var notice = function (text) {
    var element = document.getElementById("quillop-start");
    if (!element) {
      element = document.createElement("p");
      element.id = "quillop-start";
      document.body.prepend(element);
    }
    element.setAttribute("role", "alert");
    element.textContent = text;
  };
  var cannotStart = function (why, what) {
    notice("Quillop could not start: " + why + " " + what);
  };
  var keepFiles = "Keep the page's files together: index.html, quillop.js, quillop.wasm and quillop.wasm.js " +
    "in one folder, as the zip unpacks them.";
  if (typeof WebAssembly !== "object") {
    cannotStart("this browser does not run WebAssembly.",
                "Open the page in a current Firefox, Chromium, Edge or Safari, with WebAssembly allowed.");
    return;
  }
  Module["onAbort"] = function (reason) {
    cannotStart("its program (quillop.wasm) did not load or run (" + reason + ").",
                keepFiles + " A web server must send quillop.wasm as application/wasm. Then reload the page.");
  };
  var abortWith = function (error) {
    Module["onAbort"](String(error));
  };
  // The program made from its bytes, handed to the loader.
  var instantiateBytes = function (bytes, imports, receiveInstance) {
    return WebAssembly.instantiate(bytes, imports).then(function (made) {
      receiveInstance(made["instance"], made["module"]);
    });
  };
  // main is called here rather than by the loader, which leaves it by
  // throwing an exit status to unwind the stack: 3-4 ms of the page's
  // start in Chromium with DevTools attached.
  Module["onRuntimeInitialized"] = function () {
    var argv = stackAlloc(4);
    HEAP32[argv >> 2] = 0; // no arguments, not even the program's name
    _main(0, argv);
  };
  if (location.protocol !== "file:") {
    var compiling = self["quillopCompiling"];
    if (compiling)
      Module["instantiateWasm"] = function (imports, receiveInstance) {
        compiling.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) {
            receiveInstance(instance, module);
          });
        }, function () {
          // Not compiled as it streamed in (a server sending it as another
          // type, say): from its bytes, as the loader would.
          return fetch("quillop.wasm", {credentials: "same-origin"}).then(function (response) {
            if (!response.ok)
              throw new Error("quillop.wasm: " + response.status + " " + response.statusText);
            return response.arrayBuffer();
          }).then(function (bytes) {
            return instantiateBytes(bytes, imports, receiveInstance);
          });
        }).catch(abortWith);
        return {}; // the exports arrive with receiveInstance
      };
    return;
  }
  Module["instantiateWasm"] = function (imports, receiveInstance) {
    var script = document.createElement("script");
    script.src = "quillop.wasm.js";
    script.onerror = function () {
      cannotStart("quillop.wasm.js, which carries the program for a page opened from a file, " +
                  "is not beside index.html.", keepFiles + " Or serve the folder with any web server.");
    };
    script.onload = function () {
      var text = atob(self["quillopWasm"]);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++)
        bytes[i] = text.charCodeAt(i);
      delete self["quillopWasm"];
      instantiateBytes(bytes, imports, receiveInstance).catch(abortWith);
    };
    document.head.appendChild(script);
    return {}; // the exports arrive with receiveInstance
  };
})();
