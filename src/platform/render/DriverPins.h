#pragma once
// Under the address sanitizer: keeps the GL driver modules that the context loaded in memory until
// the process ends. The system's GL library unloads its driver while the process exits, before the
// leak check runs; what the driver's globals held then reads as leaked, from a module that can no
// longer be named (and so cannot be told apart from a leak of ours). Elsewhere it does nothing.

namespace eng {

void KeepGlDriversLoaded();

}  // namespace eng
