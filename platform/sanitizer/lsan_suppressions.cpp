// Leaks that belong to system libraries, not to the game: fontconfig keeps its
// configuration for the whole process once initialised. Read by the leak checker of
// sanitizer builds; compiled into every program of the project, unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n";
}
