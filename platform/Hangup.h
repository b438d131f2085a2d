// The hang-up signal (SIGHUP: the terminal that started the program was
// closed) as a close request, like SIGINT and SIGTERM, which SDL turns into
// a quit event. The handler only notes the signal; the frame loop asks for
// it and answers it as it answers a close of the window.
#pragma once

namespace plat {

// Installs the handler, unless the signal is ignored (as under nohup),
// which is kept. Nested calls are counted.
void InstallHangupHandler();
// Takes back one installation; the last one restores what was there before.
void RemoveHangupHandler();
// True once for every hang-up received since the last call.
bool TakeHangup();

}  // namespace plat
