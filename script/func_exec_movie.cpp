// Game function 15: which sound setting the movies' volume follows.
#include "app/game_system_getter.h"
#include "media/movie_volume.h"
#include "script/func_exec.h"

void CFuncExec::ExecuteMovieVolume() {
    const int32_t op = PopInt();
    if (op != 0 && op != 1) return;
    int32_t kind = CMovieVolume::TYPE_NONE, value = -1;
    if (op == 0) {
        kind = PopInt();
        value = PopInt();
    }
    // Op 1 only forgets the setting: the players keep the volume they have.
    if (CMovieVolume* volume = FindMovieVolume()) volume->Set(kind, value);
}
