#pragma once

namespace tapforge {

// How the game's log lines reach the terminal. Without --log only warnings and errors show, each
// as one line in the program's own voice ("tapforge: audio: ..."); with --log the World's sink
// prints every line itself, so the console logger is quiet and no line shows twice.
void UseConsoleLog(bool echoEveryLine);

}  // namespace tapforge
