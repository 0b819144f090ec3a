// The system hub is not part of the program yet: until it is, there is none, and the
// screen parts that keep its pointer keep null. The hub's own file replaces this one.
#include "app/game_system_getter.h"

CGameSystem* GetGameSystem() { return nullptr; }
