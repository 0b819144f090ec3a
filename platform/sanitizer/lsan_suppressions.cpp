// Leaks that belong to system libraries, not to the game: fontconfig, D-Bus, Xlib, the
// PulseAudio client and the GL driver keep some state for the whole process once
// initialised. Read by the leak checker of sanitizer builds; compiled into every program
// of the project, unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libXcursor.so\n"
           "leak:libXi.so\n"
           "leak:libXrandr.so\n"
           "leak:libpulse.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n";
}
