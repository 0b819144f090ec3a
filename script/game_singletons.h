// The game's singletons below the application object, deleted together.
#pragma once

// Deletes the singletons that exist, in the order exit deletes them: the document (and
// the system hub with it), the main window, the input devices and the Direct3D
// application. The application object's exit and the tests' tear-downs call it.
void DeleteGameSingletons();
