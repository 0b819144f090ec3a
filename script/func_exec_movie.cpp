// Game function 15: which sound setting the movies' volume follows.
#include "script/func_exec.h"
#include "script/game_status.h"
#include "script/movie_volume.h"
#include "script/script_host.h"

void CFuncExec::ExecuteMovieVolume() {
    const int32_t op = PopInt();
    if (op != 0 && op != 1) return;
    int32_t kind = CMovieVolume::TYPE_NONE, value = -1;
    if (op == 0) {
        kind = PopInt();
        value = PopInt();
    }
    // Op 1 only forgets the setting: the players keep the volume they have.
    if (CMovieVolume* volume = ScriptHost().FindMovieVolume()) volume->Set(kind, value);
}
