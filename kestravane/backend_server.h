// The backend process: start-up in order, the serving loop and the clean
// stop. serve() removes a stale predecessor, runs the self-check, binds
// 127.0.0.1, builds the facade, draws the token, writes server.json, prints
// the banner and serves until SIGINT, SIGTERM or POST /api/__shutdown__;
// then it deletes server.json and returns 0. A port that cannot be bound
// gives 1 with the error on standard error.
// Thread-safety: call once, from the main thread.
#pragma once

namespace kestravane {

int serve(unsigned short port, bool quiet);

}  // namespace kestravane
