// Keeps the plug-in's library mapped until the process ends, however often
// the host unloads and reloads it. A host thread that rendered may outlive
// an unload; whatever the runtimes linked into the library left with it
// (thread-local storage and its destructors) then still finds the library's
// code in place, and a reload finds the library already initialised.
#pragma once

namespace brimvale {

// Best effort: a library that cannot be pinned stays as the host loaded it.
void pinModule();

}  // namespace brimvale
